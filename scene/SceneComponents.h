#pragma once
// Small components that scene objects and templates carry, each doing one thing when its
// object comes to life or each frame.
#include <array>
#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraExtend {

// A scene's baked lighting, uploaded to the global shader values.
class SceneLightingParam final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(SceneLightingParam)
 public:
  SceneLightingParam();
  // 16 floats, element i at row i mod 4 and column i div 4.
  static OvyraEngine::Matrix4x4 FA2M4x4(const std::array<float, 16>& a);
  void SetupParams();

  OvyraEngine::Matrix4x4 envSHR, envSHG, envSHB;
  OvyraEngine::Vector3 envRotation{0, 0, 0};
  OvyraEngine::Vector3 shadowLightParam{1.8f, 1.665f, 1.573f};
  // Euler angles turning the forward axis to (0.995565, 0, 0.0940723).
  OvyraEngine::Vector3 shadowLightDir;
  // Shared, not copied, by a blend: the sets hold the same array object.
  std::shared_ptr<std::vector<OvyraEngine::Vector4>> shadowLightAttr;

 protected:
  void Start() override { SetupParams(); }
};

// Hides the object's meshes while it is scaled to nothing (x at most 0.01).
class MeshScaleVisible final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(MeshScaleVisible)
 public:
  bool meshEnable = true;
  // Every active mesh renderer under the object.
  void SetMeshEnable(bool enable);

 protected:
  void Update() override;
};

// Gives the object's mesh a private material with the calm-water shader.
class WaterHack final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(WaterHack)
 public:
  static constexpr const char* kWaterShader = "CalmWater/Calm Water [Single Sided]";

 protected:
  void Start() override;
};

// Asks the object's camera for a depth texture.
class CameraDepth final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(CameraDepth)
 protected:
  void Start() override { Apply(); }
  void OnEnable() override { Apply(); }

 private:
  void Apply();
};

// A scene's ambient sound: its source comes under the sound manager's scene-sound mute and
// volume while the component lives, and plays while the component is enabled.
class SceneSound final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(SceneSound)
 public:
  OvyraEngine::Ref<OvyraEngine::AudioClip> Clip;
  OvyraEngine::Ref<OvyraEngine::AudioSource> source;
  // 0 while not registered (no sound manager at creation).
  uint32_t handle = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// Lets templates name the scene components (and the cover scaler and radial blur).
void RegisterSceneTemplateComponents();

}  // namespace OvyraExtend
