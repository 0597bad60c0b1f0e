#pragma once
// A scene's lighting set (environment lighting coefficients, environment rotation and the
// shadow light) and the component that blends one set into another over time. The scenes
// shown behind the UI carry them.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraExtend {

class SceneLightingParam final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(SceneLightingParam)
 public:
  OvyraEngine::Matrix4x4 envSHR{}, envSHG{}, envSHB{};
  OvyraEngine::Vector3 envRotation{};   // Euler degrees
  OvyraEngine::Vector3 shadowLightParam{};
  OvyraEngine::Vector3 shadowLightDir{};  // Euler degrees
  // Shared, not copied, by a blend: the sets hold the same array object.
  std::shared_ptr<std::vector<OvyraEngine::Vector4>> shadowLightAttr = std::make_shared<std::vector<OvyraEngine::Vector4>>();

  // Pushes the set into the renderer's globals: "_EnvSHR", "_EnvSHG", "_EnvSHB" (matrices),
  // "_EnvRotation" and "_ShadowLightDir" (the rotations' forward directions),
  // "_ShadowLightParam" (vector) and "_ShadowLightAttr" (vector array).
  void SetupParams() const;
};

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
