// Render layers, per-actor character materials, and showing and hiding the actor.
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr std::string_view kCharacterShaders = "Ombervale/Character";

// Sets the layer on each renderer's object, whatever its shader, but collects only materials whose
// shader name starts with the prefix. It appends to out and does not clear it.
void CollectMaterials(CustomActor& actor, GameObject* model, std::vector<Ref<Material>>& out) {
  if (!Alive(model)) return;
  for (auto& r : model->GetComponentsInChildren<Renderer>()) {
    actor.setLayer(r->gameObject());
    Material* shared = r->sharedMaterial();
    if (shared && shared->shader() && shared->shader()->name().starts_with(kCharacterShaders))
      out.emplace_back(r->material());
  }
}
}  // namespace

// Clearing first resets the old body's materials while the list still names them, and keeps the
// new ones from being added to the old.
void CustomActor::setMaterial(GameObject* m) {
  clearMaterial();
  CollectMaterials(*this, m, charLightMaterials);
}

void CustomActor::setMountMaterial(GameObject* m) { CollectMaterials(*this, m, mountLightMaterials); }

void CustomActor::clearMaterial() {
  clearCharMaterialHighLight();
  clearCharMaterialDissolve();
  charLightMaterials.clear();
}

void CustomActor::clearMountMaterial() {
  clearMountMaterialHighLight();
  mountLightMaterials.clear();
}

void CustomActor::clearCharMaterialHighLight() {
  for (auto& m : charLightMaterials)
    if (m) m->SetFloat("_HighLight", 0);
}

void CustomActor::clearMountMaterialHighLight() {
  for (auto& m : mountLightMaterials)
    if (m) m->SetFloat("_HighLight", 0);
}

// dissolveObj doubles as the flag that a dissolve is active, so a second call does nothing. It
// needs charLightMaterials still filled, which is why clearMaterial empties the list last.
void CustomActor::clearCharMaterialDissolve() {
  if (!dissolveObj) return;
  if (putPoolObject)
    putPoolObject(kDissolvePath, "dissolve", dissolveObj.Get(), 20);
  else if (Alive(dissolveObj))
    EngineObject::Destroy(dissolveObj.Get());
  dissolve = -1;
  for (auto& m : charLightMaterials) {
    if (!m) continue;
    m->SetFloat("_Dissolve", 0);
    m->DisableKeyword("DISSOLVE_ON");
  }
  dissolveObj = nullptr;
}

void CustomActor::ApplyQuality(uint32_t id, GameObject* obj) { ActorMgr::ApplyQuality(id, obj); }

// An actor whose object is not alive counts as visible.
bool CustomActor::IsVisible() { return !Alive(gameObject) || gameObject->activeSelf(); }

// The flag must be set first, because setModelId only stores the id while it is false. If model 12
// was requested while hidden, showing loads 12 here; passing true gets past the same-id check.
bool CustomActor::SetVisibleWithDeferredModel(bool show) {
  SetbInitVisible(show);
  if (show && nDirtyModelId != 0) {
    const uint16_t id = nDirtyModelId;
    nDirtyModelId = 0;
    setModelId(id, true);
  }
  return CustomActor::SetVisible(show);
}

// Returns true only when visibility really changed. Either change also drops the selection if this
// actor was the selected target.
bool CustomActor::SetVisible(bool show) {
  if (!Alive(gameObject) || show == IsVisible()) return false;
  gameObject->SetActive(show);
  ShowHeadInfo(show);
  destorySelectedEffect();
  if (ActorMgr::SelectedTarget == globalId_ && globalId_ != 0) ActorMgr::SetCurrentSelectTarget(static_cast<uint32_t>(0));
  // The fly-back model hangs under FlyRoot, not under this actor, so switching the actor's object
  // does not reach it.
  if (Alive(flyBackModel)) flyBackModel->SetActive(show);
  SetEnableAnimation(m_ActorAnimation.Get(), show);
  SetEnableAnimation(m_MountAnimation.Get(), show);
  if (show) RefreshAction();
  return true;
}

// bHidePet wins over the owner's setting. Without an owner the actor is shown.
void CustomActor::CheckInitVisibility() {
  bool show = true;
  if (ActorMgr::bHidePet) {
    show = false;
  } else if (CustomActor* owner = ActorMgr::GetActor(ownGlobalId)) {
    show = owner->bInitVisible();
  }
  SetVisible(show);
}

void CustomActor::SetAnimationCullingType(AnimationCullingType t) {
  if (Alive(m_ActorAnimation)) m_ActorAnimation->cullingType = t;
}

}  // namespace OvyraExtend
