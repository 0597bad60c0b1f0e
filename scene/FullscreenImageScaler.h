#pragma once
// Scales a picture uniformly so that it covers the root canvas.
#include "engine/Component.h"

namespace OvyraExtend {

class FullscreenImageScaler final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FullscreenImageScaler)
 public:
  // The object's UI graphic, found when the scaler first runs.
  OvyraEngine::Ref<OvyraEngine::Behaviour> mTarget;

 protected:
  void Start() override;
};

}  // namespace OvyraExtend
