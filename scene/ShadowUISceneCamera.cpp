/*
 * Setting up a stage runs in a fixed order: OnInitDone builds the camera and its texture, collects
 * the receivers, then lets OnQualityChangedShadow hand the textures to their materials. From then
 * on OnProjectorUpdate publishes the camera's matrix while the object is active. The matrix and
 * the keyword "SHADOW_ON" are global to all shaders, so keywordHeld_ records whether this stage
 * still owes the keyword back; disabling or destroying the component returns it.
 */
#include "scene/ShadowUISceneCamera.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/UIElements.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ShadowUISceneCamera, ScriptBehaviour, "", kGameModule, kTypeNone)

Shader* ShadowUISceneCamera::Find(const std::string& name) {
  AppFacade* f = AppFacade::Instance();
  Ref<ShaderManager> sm = f ? f->GetManager<ShaderManager>(ManagerName::Shader) : nullptr;
  if (Alive(sm)) return sm->FindShader(name);
  Ref<Shader> s = Shader::Find(name);
  if (!s) Debug::LogError(Format("FindShader can not find {0}", name));
  return s.Get();
}

void ShadowUISceneCamera::OnInitDone() {
  // A second set-up would take a second texture and hold every receiver twice.
  if (initDone_) {
    Debug::LogError("ShadowUISceneCamera.OnInitDone: already set up on " + gameObject()->name());
    return;
  }
  // Set before the work, so a call that fails on a missing SceneRoot still counts and cannot be
  // repeated.
  initDone_ = true;
  rt_ = RenderTexture::GetTemporary(1024, 1024, 0, RenderTextureFormat::RGB565);
  mCamera = gameObject()->GetComponent<Camera>();
  if (!mCamera) mCamera = gameObject()->AddComponent<Camera>();
  mCamera->orthographic = true;
  // Cameras draw in rising depth, so -2 fills the texture before cameras of higher depth sample
  // it.
  mCamera->depth = -2;
  mCamera->clearFlags = CameraClearFlags::SolidColor;
  mCamera->backgroundColor = Color(0, 0, 0, 0);
  mCamera->cullingMask = 1 << 24;
  mCamera->targetTexture = rt_;
  mCamera->SetReplacementShader(Find(ShaderManager::ShaderCharacterShadowCast), "RenderType");

  if (!Alive(SceneRoot)) throw NullReferenceException("ShadowUISceneCamera.OnInitDone: SceneRoot is not set");
  for (Transform* c : SceneRoot->children())
    if (c->gameObject()->name() == "Map") {
      FindShadowRecievers(c->gameObject(), mShadowMats, nullptr);
      break;
    }
  // Must be settled before OnQualityChangedShadow writes it into the materials; a texture assigned
  // beforehand wins over the prefab's.
  if (!Alive(ShadowFadeTexture) && ShadowCamera::templateInstance) {
    if (Ref<GameObject> fade = ShadowCamera::templateInstance("Props/Prefabs/Scene/_Common", "ShadowFade"); Alive(fade))
      if (Ref<RawImage> img = fade->GetComponentInChildren<RawImage>(true); img && Alive(img->texture))
        ShadowFadeTexture = img->texture;
  }
  OnQualityChangedShadow();
}

void ShadowUISceneCamera::OnQualityChangedShadow() {
  // Remember the earlier state on the first hold only: with the keyword off before, a second call
  // would otherwise store this stage's own "on" as the state to return to.
  if (!keywordHeld_) {
    keywordBefore_ = Shader::IsKeywordEnabled("SHADOW_ON");
    keywordHeld_ = true;
  }
  Shader::EnableKeyword("SHADOW_ON");
  if (Alive(mCamera)) mCamera->gameObject()->SetActive(true);
  for (auto& [key, g] : mShadowMats) OnQualityChangeReplaceSceneMaterial(*g, true);
}

void ShadowUISceneCamera::OnQualityChangeReplaceSceneMaterial(ReplaceMaterial& rm, bool isHigh) {
  const std::string& want = isHigh ? rm.shaderNew : rm.shaderOld;
  Shader* shader = nullptr;
  bool looked = false;
  RenderTexture* target = Alive(mCamera) ? mCamera->targetTexture.Get() : nullptr;
  for (MaterialHolder& h : rm.mats) {
    Material* m = h.material.Get();
    if (!m) continue;
    // The lookup runs at most once per group, even if it yields null; materials already on the
    // wanted shader skip it but still get the values below.
    if (!m->shader() || m->shader()->fullName() != want) {
      if (!looked) {
        shader = Find(want);
        looked = true;
      }
      m->SetShader(shader);
    }
    if (isHigh) {
      m->SetTexture("_ShadowFade", ShadowFadeTexture.Get());
      m->SetTexture("_Shadow", target);
      m->SetFloat("_ShadowStrength", mShadowStrength);
      m->SetColor("_ShadowColor", ShadowColor);
    }
  }
}

void ShadowUISceneCamera::OnProjectorUpdate() {
  if (!Alive(mCamera)) return;
  Shader::SetGlobalMatrix("shadow_projector", mCamera->projectionMatrix() * mCamera->worldToCameraMatrix());
}

void ShadowUISceneCamera::GiveBackKeyword() {
  if (!keywordHeld_) return;
  keywordHeld_ = false;
  bool on = keywordBefore_;
  AppFacade* f = AppFacade::Instance();
  Ref<QualityManager> q = f ? f->GetManager<QualityManager>(ManagerName::Quality) : nullptr;
  // The current level decides, since it may have changed while the keyword was held; the
  // remembered state serves only without a live manager or level info.
  if (Alive(q))
    if (const QualityInfo* info = QualityManager::InfoOf(q->level())) on = info->sceneUseShadow;
  if (on)
    Shader::EnableKeyword("SHADOW_ON");
  else
    Shader::DisableKeyword("SHADOW_ON");
}

void ShadowUISceneCamera::OnEnable() {
  // Back on after a pause: the stage shows its shadows again.
  if (initDone_ && !keywordHeld_) {
    keywordBefore_ = Shader::IsKeywordEnabled("SHADOW_ON");
    keywordHeld_ = true;
    Shader::EnableKeyword("SHADOW_ON");
  }
}

void ShadowUISceneCamera::OnDisable() { GiveBackKeyword(); }

void ShadowUISceneCamera::OnDestroy() {
  GiveBackKeyword();
  if (rt_) {
    // Detach first: a released texture goes back to the pool, and this camera must not draw into
    // one handed to another user.
    if (Alive(mCamera) && mCamera->targetTexture == rt_) mCamera->targetTexture = nullptr;
    RenderTexture::ReleaseTemporary(rt_.Get());
    rt_ = nullptr;
  }
}

void ShadowUISceneCamera::DropReferences() {
  mShadowMats.clear();
  mCamera = nullptr;
  SceneRoot = nullptr;
  ShadowFadeTexture = nullptr;
}

}  // namespace OvyraExtend
