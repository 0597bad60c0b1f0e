#include "fx/SoundManager.h"

#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void SoundManager::InitPrefabs() {
  if (!prefabSource) return;
  for (auto [name, slot] : {std::pair{"2DSound", &sound2D_}, std::pair{"3DSound", &sound3D_}}) {
    Ref<GameObject> go = prefabSource("Sound/Prefab", name);
    if (!go) {
      // The preload table is expected to cache both; sounds stay silent without them.
      Debug::LogWarning(Format("SoundManager: the template {0} of Sound/Prefab was not preloaded", name));
      continue;
    }
    go->transform()->SetParent(transform(), false);
    *slot = go;
  }
}

OVYRA_TYPE_IMPL(SoundManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
