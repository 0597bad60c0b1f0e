#pragma once
// Loaded-resource records the loader keeps in its request table: an open bundle, or a
// loose file turned into an engine object (audio clip, texture, text or bytes).
#include <string>

#include "engine/bundle/AssetBundle.h"
#include "resources/BaseLoadedResource.h"
#include "resources/ResourceType.h"

namespace OvyraExtend::Game::ResourceLoader {

class LoadedAssetBundle : public BaseLoadedResource {
 public:
  LoadedAssetBundle(OvyraEngine::Ref<OvyraEngine::AssetBundle> bundle, std::string md5Name)
      : BaseLoadedResource(std::move(md5Name)), m_AssetBundle(std::move(bundle)) {}
  // isThorough also destroys every asset loaded from the bundle.
  void OnUnload(bool isThorough) override {
    if (m_AssetBundle) m_AssetBundle->Unload(isThorough);
  }

  OvyraEngine::Ref<OvyraEngine::AssetBundle> m_AssetBundle;
};

class LoadedCustomResource : public BaseLoadedResource {
 public:
  LoadedCustomResource(ResourceType type, OvyraEngine::Ref<OvyraEngine::EngineObject> resource, std::string md5Name)
      : BaseLoadedResource(std::move(md5Name)), m_Resource(std::move(resource)), m_Type(type) {}
  // Audio clips and textures are destroyed; texts and bytes are only let go. Throws
  // InvalidCastException when the object is not of the kind the type says.
  void OnUnload(bool isThorough) override;

  OvyraEngine::Ref<OvyraEngine::EngineObject> m_Resource;
  ResourceType m_Type;
};

// The enumerator name of a type, or its number when it has none.
std::string ResourceTypeName(ResourceType t);

}  // namespace OvyraExtend::Game::ResourceLoader
