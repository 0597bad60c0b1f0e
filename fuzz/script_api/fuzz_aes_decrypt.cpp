// Random Base64 text and keys through DecryptAes: no crash, and every failure is an
// exception with a text (what the bound function turns into false and the text).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Exception.h"
#include "script_api/Export2Lua.h"

using OvyraExtend::Export2Lua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte splits the input into key and text.
  if (size == 0) return 0;
  const size_t cut = std::min<size_t>(data[0], size - 1);
  const std::string key(reinterpret_cast<const char*>(data + 1), cut);
  const std::string text(reinterpret_cast<const char*>(data + 1 + cut), size - 1 - cut);
  try {
    const std::string plain = Export2Lua::DecryptAes(text, key);
    // What decrypts encrypts back to the same text, when there is any.
    if (!plain.empty() && Export2Lua::DecryptAes(Export2Lua::EncryptAes(plain, key), key) != plain) __builtin_trap();
  } catch (const std::exception& e) {
    if (OvyraEngine::ExceptionText(e).empty()) __builtin_trap();
  }
  return 0;
}
