#pragma once
// Shrinks a UI effect's particle systems on screens narrower than the 1334:750 the effects
// were made for.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace OvyraExtend {

class UIParticleScale final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(UIParticleScale)
 public:
  static constexpr float kDesignAspect = 1334.0f / 750.0f;
  struct ScaleData {
    OvyraEngine::Ref<OvyraEngine::Transform> transform;
    OvyraEngine::Vector3 beginScale{1, 1, 1};
  };
  std::vector<ScaleData> scaleDatas;

 protected:
  void Awake() override;
  void Start() override;
  void DropReferences() override { scaleDatas.clear(); }
};

}  // namespace OvyraExtend
