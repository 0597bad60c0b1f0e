/*
 * Passes seed and data unchanged to the framework's Crc32 and returns its result.
 */
#include "net/rpc/CRC32.h"

#include "framework/Crc32.h"

namespace OvyraExtend::Game::Utility {

uint32_t CRC32::hash(uint32_t seed, std::string_view data) { return Crc32::hash(seed, data); }

}  // namespace OvyraExtend::Game::Utility
