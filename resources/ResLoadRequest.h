#pragma once
// One entry of the loader's request table, keyed by MD5 name.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "resources/BaseLoadedResource.h"
#include "resources/ResourceType.h"

namespace OvyraExtend::Game::ResourceLoader {

class ResLoadRequest : public OvyraEngine::Object {
 public:
  int32_t m_ReferencedCount = 1;
  std::string m_MD5Name;
  OvyraEngine::Ref<BaseLoadedResource> m_Resource;  // none until loaded
  ResourceType m_RequestType = ResourceType::AssetBundle;
  std::optional<std::string> m_ErrorString;  // none while there is no error
};

}  // namespace OvyraExtend::Game::ResourceLoader
