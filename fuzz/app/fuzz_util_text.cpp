// Version texts, colour texts and protocol names as the server and the tables send them:
// any bytes give a value or one of the documented errors, never a crash.
#include <cstdint>
#include <string_view>

#include "framework/Crc32.h"
#include "framework/Util.h"
#include "engine/core/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using OvyraExtend::Util;
  try {
    Util::IpToLong(text);
  } catch (const OvyraEngine::Exception&) {
  }
  try {
    Util::HexToColor(text);
  } catch (const OvyraEngine::Exception&) {
  }
  uint32_t whole = OvyraExtend::Crc32::hash(0, text);
  // Chaining must agree with one pass wherever the text splits between characters.
  size_t half = text.size() / 2;
  while (half > 0 && (static_cast<uint8_t>(text[half]) & 0xC0) == 0x80) --half;
  if (OvyraExtend::Crc32::hash(OvyraExtend::Crc32::hash(0, text.substr(0, half)), text.substr(half)) != whole)
    __builtin_trap();
  Util::Uid(text);
  Util::GetMD5Str(text);
  return 0;
}
