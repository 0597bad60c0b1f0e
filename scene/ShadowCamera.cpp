#include "scene/ShadowCamera.h"

#include "engine/GameObject.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(ShadowCamera, ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void ShadowCamera::UpdateOnce() {
  pending_ = false;
  if (gameObject()->activeSelf()) ++updates_;
}

}  // namespace OvyraExtend
