/*
 * Converts UTF-8 to code points by reading each sequence's length from its lead byte, and back by
 * appending one to four bytes per code point.
 */
#include "engine/core/Utf8.h"

namespace OvyraEngine {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t c = b;
    if (len > 1 && i + static_cast<size_t>(len) <= s.size()) {
      // The shift leaves the lead byte's payload bits: for length 3, 0x7F >> 3 is 0x0F, so E2 82
      // AC starts from 2 and ends as 0x20AC.
      c = b & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((n & 0xC0) != 0x80) {
          // A byte that does not continue the sequence breaks it: only the lead is consumed, and
          // the bytes after it are read afresh.
          len = 1;
          c = b;
          break;
        }
        c = (c << 6) | (n & 0x3F);
      }
    } else {
      len = 1;
    }
    out.push_back(c);
    i += static_cast<size_t>(len);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x110000) {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Values past 0x10FFFF become the replacement character, which takes the three-byte branch, so
    // the recursion is one level deep.
    AppendUtf8(out, 0xFFFD);
  }
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

}  // namespace OvyraEngine
