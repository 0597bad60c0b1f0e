/*
 * Clips particle effects to the UI mask above them by swapping their materials for copies whose
 * shader takes the mask's rectangle as `_Mask`. EnableStep records the renderers' own materials,
 * finds the mask and fetches a copy for each renderer through Add; with no mask it puts the
 * recorded materials back. The copies live in one list shared by all components and are counted
 * per mask and base material, so each Add that returns a copy must be matched by one Remove.
 * ResetMask rewrites the rectangle in existing copies after a mask has moved or changed size.
 */
#include "fx/UIParticle.h"

#include <functional>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "scene/ShaderManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UIParticle, Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {

// The masked shader for a particle shader; "" for shaders that already are the UI-particle
// ones; null for any other shader, which keeps its material.
const char* MaskedShaderFor(const std::string& base) {
  struct Row {
    const char* base;
    const char* masked;
  };
  static const Row rows[] = {{"Particles/Additive", "Ombervale/UIParticlesAdditive"},
                             {"Particles/Alpha Blended", "Ombervale/UIParticlesAlphaBlend"},
                             {"Ombervale/XuLieAddDefault", "Ombervale/XuLieAdd"},
                             {"Ombervale/XuLieAlphaDefault", "Ombervale/XuLieAlpha"},
                             {"Ombervale/UIParticlesAdditive", ""},
                             {"Ombervale/UIParticlesAlphaBlend", ""}};
  for (const Row& r : rows)
    if (base == r.base) return r.masked;
  return nullptr;
}

Ref<Shader> FindShader(const std::string& name) {
  // The shader table of the running client decides; without one the engine's built-ins do.
  auto* shaders = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  // A shader the table does not list counts as missing, even if Shader::Find could supply it.
  if (shaders && !shaders->HasShader(name)) return nullptr;
  return Shader::Find(name);
}

Mask* FindMask(GameObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    GameObject* g = t->gameObject();
    // The search starts at the object itself and ends at the nearest Canvas. The Canvas test comes
    // first, so a Mask on the same object as that Canvas is not used.
    if (g->GetComponent<Canvas>()) return nullptr;
    if (auto m = g->GetComponent<Mask>()) return m.Get();
  }
  return nullptr;
}

}  // namespace

std::vector<UIParticle::MatEntry>& UIParticle::m_List() {
  // Allocated once and not deleted, so the list stays usable while other statics are being
  // destroyed at exit.
  static auto* list = new std::vector<MatEntry>();
  return *list;
}

int UIParticle::GetMaskIdForShader() {
  static int nShaderMaskId = -99;
  // Clearing the top bit keeps the id non-negative, so it can't equal the -99 that marks it as not
  // yet computed.
  if (nShaderMaskId == -99) nShaderMaskId = static_cast<int>(std::hash<std::string>{}("_Mask") & 0x7fffffff);
  return nShaderMaskId;
}

Vector4 UIParticle::MaskArea(Mask* mask) {
  Camera* cam = uiCamera();
  auto* rt = mask ? dynamic_cast<RectTransform*>(mask->transform()) : nullptr;
  if (!cam || !rt) return Vector4();
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  Vector3 bl = cam->WorldToViewportPoint(corners[0]);
  Vector3 tr = cam->WorldToViewportPoint(corners[2]);
  // Viewport coordinates run from 0 to 1 and are stretched to -1 to 1. A mask from 0.25 to 0.75 on
  // both axes gives (-0.5, -0.5, 0.5, 0.5).
  return Vector4(2 * bl.x - 1, 2 * bl.y - 1, 2 * tr.x - 1, 2 * tr.y - 1);
}

Material* UIParticle::Add(Material* baseMat, Mask* mask, Vector4 maskArea) {
  if (!mask || !baseMat) return baseMat;
  const char* masked = MaskedShaderFor(baseMat->shader() ? baseMat->shader()->name() : std::string());
  if (!masked) return baseMat;
  auto& list = m_List();
  for (MatEntry& e : list)
    if (e.id == mask->GetInstanceID() && e.baseMat.Get() == baseMat) {
      // Two renderers with the same base material under one mask share one copy with a count of 2.
      // A reused copy keeps the `_Mask` it has; `maskArea` is only written to a new one.
      ++e.count;
      return e.customMat.Get();
    }
  if (!*masked) {
    Debug::LogError(Format(
        "can use ShaderUIParticlesAdditive or ShaderUIParticlesAlphaBlend on UIParticle , shader name = {0}",
        baseMat->name()));
    return baseMat;
  }
  Ref<Material> copy(new Material(*baseMat));
  // If the shader isn't found, the copy keeps the base shader but is still listed and counted, so
  // Remove treats it like the others.
  if (Ref<Shader> s = FindShader(masked))
    copy->SetShader(s.Get());
  else
    Debug::LogError(Format("can find shader on UIParticle , shader path = {0}", masked));
  copy->SetVector("_Mask", maskArea);
  list.push_back({copy, Ref<Material>(baseMat), 1, mask->GetInstanceID()});
  return copy.Get();
}

// Gives back one use of a copy. A base material that Add returned unchanged matches no entry, so
// passing it here does nothing.
void UIParticle::Remove(Material* customMat) {
  if (!customMat) return;
  auto& list = m_List();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->customMat.Get() != customMat) continue;
    if (--it->count <= 0) {
      // Held locally because erasing the entry may drop the last reference before the copy is
      // destroyed.
      Ref<Material> gone = it->customMat;
      list.erase(it);
      EngineObject::DestroyImmediate(gone.Get());
    }
    return;
  }
}

void UIParticle::ResetMask(GameObject* obj) {
  // Without a camera MaskArea returns zeros, which would overwrite good rectangles.
  if (!Alive(obj) || !uiCamera()) return;
  for (auto& mask : obj->GetComponentsInChildren<Mask>(true)) {
    Vector4 area = MaskArea(mask.Get());
    for (MatEntry& e : m_List())
      if (e.id == mask->GetInstanceID() && Alive(e.customMat)) e.customMat->SetVector("_Mask", area);
  }
}

void UIParticle::EnableStep() {
  GameObject* go = gameObject();
  if (!go) return;
  if (!collected_) {
    // Collected once, before any copy is assigned; a later pass would record masked copies as the
    // defaults. `defaults` and `renders` share their indexes.
    collected_ = true;
    renders = go->GetComponentsInChildren<Renderer>(true);
    for (auto& r : renders) defaults.emplace_back(r->sharedMaterial());
  }
  Mask* mask = FindMask(go);
  if (!mask) {
    ResetDefaultMat();
    return;
  }
  curMatIsDefault_ = false;
  if (!uiCamera()) return;
  // The old uses are given back first, so a repeated call doesn't raise the counts, and a copy
  // nobody else uses is rebuilt with the current area.
  ReleaseMasked();
  Vector4 area = MaskArea(mask);
  for (size_t i = 0; i < renders.size(); ++i) {
    Material* m = Add(defaults[i].Get(), mask, area);
    m_MaskMaterials.emplace_back(m);
    if (Alive(renders[i])) renders[i]->SetSharedMaterial(m);
  }
}

void UIParticle::ReleaseMasked() {
  for (size_t i = m_MaskMaterials.size(); i-- > 0;) Remove(m_MaskMaterials[i].Get());
  m_MaskMaterials.clear();
}

void UIParticle::ResetDefaultMat() {
  if (curMatIsDefault_) return;
  // The renderers get their own materials back before the copies are released, so none is left
  // pointing at a destroyed copy.
  for (size_t i = 0; i < renders.size() && i < defaults.size(); ++i)
    if (Alive(renders[i])) renders[i]->SetSharedMaterial(defaults[i].Get());
  curMatIsDefault_ = true;
  ReleaseMasked();
}

void UIParticle::OnDestroy() { ReleaseMasked(); }

void UIParticle::DropReferences() {
  renders.clear();
  defaults.clear();
  m_MaskMaterials.clear();
}


// The masked copies and the UI camera belong to the scene a reset ends.
static const bool kUIParticleResetRegistered = ProcessState::OnReset("ui particle masks", ProcessState::Layer::World, [] {
  // A component that outlives the reset finds no entry for its copies, and its Remove calls then
  // do nothing.
  UIParticle::m_List().clear();
  UIParticle::SetUICamera(nullptr);
});

}  // namespace OvyraExtend
