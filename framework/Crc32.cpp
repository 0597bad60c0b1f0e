#include "framework/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace OvyraExtend {

namespace {

// Low bytes of the UTF-16 units of UTF-8 text. A malformed sequence reads as one U+FFFD for
// each longest start of a valid sequence (else for each byte), as the server's UTF-16
// decoder makes it, so both sides hash the same units.
std::string LowBytesOfUtf16(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    size_t extra = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    }
    if (extra > 0) {
      uint32_t c = b & (0x3Fu >> extra);
      size_t k = 1;
      for (; k <= extra && i + k < s.size(); ++k) {
        uint8_t x = static_cast<uint8_t>(s[i + k]);
        if (x < (k == 1 ? lo : 0x80) || x > (k == 1 ? hi : 0xBF)) break;
        c = (c << 6) | (x & 0x3Fu);
      }
      len = k;
      if (k == extra + 1) cp = c;
    }
    if (cp >= 0x10000) {
      uint32_t v = cp - 0x10000;
      out.push_back(static_cast<char>((0xD800 + (v >> 10)) & 0xFF));
      out.push_back(static_cast<char>((0xDC00 + (v & 0x3FF)) & 0xFF));
    } else {
      out.push_back(static_cast<char>(cp & 0xFF));
    }
    i += len;
  }
  return out;
}

uint32_t Continue(uint32_t seed, std::string_view bytes) {
  uLong c = seed;
  while (!bytes.empty()) {
    uInt n = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
    c = crc32(c, reinterpret_cast<const Bytef*>(bytes.data()), n);
    bytes.remove_prefix(n);
  }
  return static_cast<uint32_t>(c);
}

}  // namespace

uint32_t Crc32::hash(uint32_t seed, std::string_view text) {
  if (text.empty()) return seed;
  bool ascii = std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<uint8_t>(ch) < 0x80; });
  if (ascii) return Continue(seed, text);
  return Continue(seed, LowBytesOfUtf16(text));
}

}  // namespace OvyraExtend
