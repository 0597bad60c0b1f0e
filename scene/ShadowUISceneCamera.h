#pragma once
// Projector shadows for the small 3D stages shown inside the UI: the stage's own camera
// renders its shadow casters (layer 24) into a render texture that the receivers of the
// stage's "Map" project, at every quality level.
#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/RenderTexture.h"
#include "engine/bundle/Assets.h"
#include "scene/ShadowCamera.h"

namespace OvyraExtend {

class ShaderManager;

class ShadowUISceneCamera final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ShadowUISceneCamera)
 public:
  // The world shadow camera's group and holder types: same fields, same keys.
  using ReplaceMaterial = ShadowCamera::ReplaceMaterial;
  using MaterialHolder = ShadowCamera::MaterialHolder;
  using Groups = ShadowCamera::Groups;
  using Queue = ShadowCamera::Queue;

  OvyraEngine::Ref<OvyraEngine::Transform> SceneRoot;
  float mShadowStrength = 0.4f;
  OvyraEngine::Ref<OvyraEngine::Texture2D> ShadowFadeTexture;
  OvyraEngine::Color ShadowColor{0, 0, 0, 1};

  OvyraEngine::Camera* camera() const { return mCamera.Get(); }
  OvyraEngine::RenderTexture* rt() const { return rt_.Get(); }
  const Groups& shadowMats() const { return mShadowMats; }
  bool initDone() const { return initDone_; }

  // The set-up scripts call once the stage is in place; a second call is refused. Without
  // a SceneRoot the camera is set up and the call then fails: no receivers are taken.
  void OnInitDone();
  // The engine's per-frame step, which scripts may also call.
  void Update() override {
    if (gameObject()->activeSelf()) OnProjectorUpdate();
  }
  void OnQualityChangedShadow();
  void OnQualityChangeReplaceSceneMaterial(ReplaceMaterial& rm, bool isHigh);
  void OnProjectorUpdate();
  void OnCameraUpdate() { OnProjectorUpdate(); }
  static void FindShadowRecievers(OvyraEngine::GameObject* obj, Groups& infos, Queue* container) {
    ShadowCamera::FindShadowRecievers(obj, infos, container);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DropReferences() override;

 private:
  OvyraEngine::Shader* Find(const std::string& name);
  // The keyword as the world's shadow camera leaves it: the current level's scene shadows.
  void GiveBackKeyword();

  OvyraEngine::Ref<OvyraEngine::Camera> mCamera;
  OvyraEngine::Ref<OvyraEngine::RenderTexture> rt_;
  Groups mShadowMats;
  bool initDone_ = false;
  bool keywordHeld_ = false;  // this stage turned "SHADOW_ON" on and has not given it back
  bool keywordBefore_ = false;
};

}  // namespace OvyraExtend
