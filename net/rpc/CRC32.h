#pragma once
// CRC-32 of IEEE 802.3 (as zlib computes it) over the text of protocol names.
#include <cstdint>
#include <string_view>

namespace OvyraExtend::Game::Utility {

class CRC32 {
 public:
  // The CRC of data continued from seed. data is UTF-8; the bytes hashed are the low
  // 8 bits of each of its UTF-16 code units, so that the server, which hashes UTF-16
  // text that way, gets the same value. The same function as the framework's Crc32.
  static uint32_t hash(uint32_t seed, std::string_view data);
};

}  // namespace OvyraExtend::Game::Utility
