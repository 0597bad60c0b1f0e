#pragma once
// One entry of the version list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OvyraExtend::Game::ResourceLoader {

struct ResourceInfo {
  std::string Name;  // MD5 name
  uint32_t CRCValue = 0;
  uint32_t Size = 0;
  uint8_t DepsCount = 0;
  std::vector<std::string> Deps;  // empty when DepsCount is 0
};

using ResourceInfoPtr = std::shared_ptr<const ResourceInfo>;

}  // namespace OvyraExtend::Game::ResourceLoader
