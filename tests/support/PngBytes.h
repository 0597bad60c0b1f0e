#pragma once
// The signature and header chunk of a PNG of the given size: enough for the engine's image
// reader to take it as a picture.
#include <cstdint>
#include <string>

namespace test_support {

inline std::string PngBytes(uint32_t w, uint32_t h) {
  std::string b = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<char>(v >> (8 * i)));
  for (char v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
  return b;
}

}  // namespace test_support
