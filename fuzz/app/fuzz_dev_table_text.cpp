// Development tables as GB2312 bytes: any input converts to valid UTF-8, each invalid
// sequence replaced, never a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/DataManager.h"

namespace {

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t invalid = 0;
  std::string out = OvyraExtend::DataManager::GB2312ToUTF8(in, &invalid);
  if (!ValidUtf8(out) || invalid > size) __builtin_trap();
  return 0;
}
