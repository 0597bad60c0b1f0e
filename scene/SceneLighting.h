#pragma once
// A scene's lighting set (environment lighting coefficients, environment rotation and the
// shadow light) and the component that blends one set into another over time. The scenes
// shown behind the UI carry them.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "scene/SceneComponents.h"
#include "engine/Math.h"

namespace OvyraExtend {

class LerpLightParm final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(LerpLightParm)
 public:
  // Blends go1's set into go's over time seconds, towards go2's. A missing object keeps the
  // set it gave before.
  void SetLerp(OvyraEngine::GameObject* go, OvyraEngine::GameObject* go1, OvyraEngine::GameObject* go2, float time);
  // The scripts' form: go gets the component when it has none.
  static void SetUISceneLightParmLerp(OvyraEngine::GameObject* go, OvyraEngine::GameObject* go1,
                                      OvyraEngine::GameObject* go2, float time);

  OvyraEngine::Ref<SceneLightingParam> slp, slp1, slp2;
  float nLerpValue = 0;
  float nAnimTime = 1.5f;
  bool bStop = true;

 protected:
  void Update() override;
};

}  // namespace OvyraExtend
