/*
 * Continues a zlib CRC-32 over text, counting one byte for each UTF-16 unit and not the UTF-8
 * bytes. Pure ASCII is identical in both forms and goes straight to the checksum; other text is
 * converted first. Passing an earlier result as the seed chains whole pieces of text.
 */
#include "app/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace OvyraExtend {

namespace {

// Low bytes of the UTF-16 units of UTF-8 text; malformed bytes count as U+FFFD.
std::string LowBytesOfUtf16(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<uint8_t>(s[i + k]) & 0xC0) == 0x80; };
  while (i < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b < 0xE0 && cont(1)) {
      // Bytes C3 A9 give 0xE9, so two input bytes add the single byte E9.
      cp = ((b & 0x1Fu) << 6) | (static_cast<uint8_t>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
      uint32_t c = ((b & 0x0Fu) << 12) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<uint8_t>(s[i + 2]) & 0x3Fu);
      // Overlong forms and surrogates are refused. Only one byte is then consumed, so ED A0 80
      // yields three FD bytes.
      if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        cp = c;
        len = 3;
      }
    } else if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
      uint32_t c = ((b & 0x07u) << 18) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 12) |
                   ((static_cast<uint8_t>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<uint8_t>(s[i + 3]) & 0x3Fu);
      if (c >= 0x10000 && c <= 0x10FFFF) {
        cp = c;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, the pair D83D DE00, and adds the bytes 3D 00.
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
    // zlib takes a 32-bit length, so longer input goes in pieces of at most 1 GiB.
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
