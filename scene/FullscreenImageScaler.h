#pragma once
// Scales a picture uniformly so that it covers the root canvas.
#include "engine/Component.h"

namespace OvyraExtend {

class FullscreenImageScaler final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FullscreenImageScaler)
 protected:
  void Start() override;
};

}  // namespace OvyraExtend
