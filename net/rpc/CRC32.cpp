#include "net/rpc/CRC32.h"

#include <array>

namespace OvyraExtend::Game::Utility {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

inline uint32_t Step(uint32_t reg, uint8_t b) { return kTable[(reg ^ b) & 0xFF] ^ (reg >> 8); }

// Next code point of UTF-8 text; an invalid byte stands for U+FFFD, as a UTF-16 decoder
// on the other side would make it.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = (b0 >= 0xC2 && b0 <= 0xDF) ? 1 : (b0 >= 0xE0 && b0 <= 0xEF) ? 2 : (b0 >= 0xF0 && b0 <= 0xF4) ? 3 : 0;
  if (extra == 0) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      i += k;  // the bytes so far make one bad sequence
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  i += extra + 1;
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

uint32_t CRC32::hashBytes(uint32_t seed, const uint8_t* data, size_t size) {
  uint32_t reg = ~seed;
  for (size_t i = 0; i < size; ++i) reg = Step(reg, data[i]);
  return ~reg;
}

uint32_t CRC32::hash(uint32_t seed, std::string_view data) {
  if (data.empty()) return seed;
  uint32_t reg = ~seed;
  for (size_t i = 0; i < data.size();) {
    uint32_t cp = NextCodePoint(data, i);
    if (cp < 0x10000) {
      reg = Step(reg, static_cast<uint8_t>(cp));
    } else {
      uint32_t v = cp - 0x10000;
      reg = Step(reg, static_cast<uint8_t>(0xD800 + (v >> 10)));
      reg = Step(reg, static_cast<uint8_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return ~reg;
}

}  // namespace OvyraExtend::Game::Utility
