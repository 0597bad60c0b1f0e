#pragma once
// Writes the version-list format: used by the version-list builder, tests and benchmarks.
#include <cstdint>
#include <string>
#include <vector>

namespace OvyraExtend::Game::ResourceLoader {

struct VersionEntry {
  std::string Name;  // MD5 name, written into exactly 32 bytes
  uint32_t CRCValue = 0;
  uint32_t Size = 0;
  std::vector<uint32_t> DepIndexes;  // at most 255
};

// firstEnd/bytesEnd: the F and B range ends of the header.
std::vector<uint8_t> WriteVersionInfo(const std::vector<VersionEntry>& entries, uint32_t firstEnd, uint32_t bytesEnd,
                                      uint32_t headerWord = 0);

}  // namespace OvyraExtend::Game::ResourceLoader
