#pragma once
// Reflected CRC-32 (IEEE 802.3) of a text; the protocol fingerprints use it.
#include <cstdint>
#include <string_view>

namespace OvyraExtend {

class Crc32 {
 public:
  // Continues the CRC `seed` over the text's UTF-16 units, the low byte of each (so an ASCII
  // text gives the standard CRC-32 of its bytes); an empty text returns seed.
  // hash(hash(0, a), b) == hash(0, a + b).
  static uint32_t hash(uint32_t seed, std::string_view text);
};

}  // namespace OvyraExtend
