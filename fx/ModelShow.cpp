/*
 * Helpers for owners that show a model: finding a bone, returning models and parts to the shared
 * cache, and running one effect on a bone. They keep no state of their own; the owner passes in
 * its fields, and some helpers update or clear them. An effect request passes through TakeEffect,
 * which records it, then one of the play functions, and ends in ClearEffect.
 */
#include "fx/ModelShow.h"

#include "actors/ActorShowTables.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "fx/EffectManager.h"

namespace OvyraExtend::ModelShow {

using namespace OvyraEngine;

namespace {

Transform* FindDescendant(Transform* t, const std::string& name) {
  for (Transform* c : t->children()) {
    if (c->gameObject()->name() == name) return c;
    if (Transform* found = FindDescendant(c, name)) return found;
  }
  return nullptr;
}

}  // namespace

Transform* FindChild(GameObject* go, const std::string& name) {
  if (!go) return nullptr;
  for (Transform* c : go->transform()->children())
    if (c->gameObject()->name() == name) return c;
  return nullptr;
}

Transform* FindBone(GameObject* model, const std::string& bone) {
  if (!Alive(model)) return nullptr;
  if (!bone.empty())
    if (Transform* t = FindDescendant(model->transform(), bone)) return t;
  return model->transform();
}

void Detach(GameObject* m) {
  // The scale is set after unparenting, so it overwrites any change that leaving the parent makes
  // to the local scale.
  m->transform()->SetParent(nullptr, true);
  m->transform()->SetLocalScale(Vector3(1, 1, 1));
}

void ReleaseParts(const ActorMgr::PartObjects& parts, const ActorMgr::PartRows& rows) {
  ActorMgr* m = ActorMgr::Instance();
  // Parts are unhung from the last down to index 1, before anything is released, so that no part
  // is still attached to another when that one goes back. Index 0 is not unhung; with three parts
  // the loop visits 2, then 1, and with none it does not run.
  for (size_t i = parts.size(); i-- > 1;)
    if (Alive(parts[i])) parts[i]->transform()->SetParent(nullptr, true);
  for (size_t i = 0; i < parts.size() && i < rows.size(); ++i)
    if (Alive(parts[i]) && rows[i]) m->ReleaseCommonModel(rows[i]->AssetBundle, rows[i]->Mesh, parts[i]);
}

void ReleaseShownParts(std::vector<Ref<GameObject>>& showObj, std::vector<const ActorShowData*>& dataInfo) {
  std::vector<GameObject*> parts;
  for (auto& p : showObj) parts.push_back(p.Get());
  ReleaseParts(parts, dataInfo);
  // The references are dropped only after the release, so the raw pointers collected above stay
  // valid during it.
  showObj.clear();
  dataInfo.clear();
}

void ReleaseSharedModel(int32_t type, uint16_t id, GameObject* m, const char* owner) {
  try {
    ActorMgr::ReleaseCommonModel(static_cast<CommonModelType>(type), id, m);
  } catch (const std::exception& e) {
    Debug::LogError(Format("{0}: shared model {1} of kind {2}: {3}", owner, id, type, e.what()));
    // A refused model has no cache to return to, so it is destroyed rather than left in the scene.
    EngineObject::Destroy(m);
  }
}

bool TakeEffect(uint32_t& effectId, std::string& boneName, uint32_t id, const std::optional<std::string>& bone) {
  // Only the id is compared: the same id with another bone name changes nothing. For a new id
  // without a bone, the previous name stays.
  if (id == effectId) return false;
  effectId = id;
  if (bone) boneName = *bone;
  return true;
}

Ref<EffectInstance> PlayEffect(uint32_t id, Transform* bone, EffectInstance::LoadFunction finish) {
  auto* m = AppFacade::LiveManager<EffectManager>(ManagerName::Effect);
  // Without a manager, finish is not called either.
  if (!m) return nullptr;
  return m->PlayEffect(id, bone, true, Vector3(0, 0, 0), std::move(finish), 1.0f, Vector3(0, 0, 0),
                       static_cast<int>(QualityLevels::None), false, Vector3(0, 0, 0), false);
}

Ref<EffectInstance> PlayEffectOnLayer(uint32_t id, Transform* bone, int32_t layer) {
  // The layer is applied in the callback because the effect's object may not exist yet when the
  // play call returns.
  return PlayEffect(id, bone, [layer](EffectInstance* e) {
    if (e && Alive(e->obj)) Util::SetLayerRecursively(e->obj.Get(), layer);
  });
}

void ClearEffect(Ref<EffectInstance>& effect, int32_t layer) {
  if (!effect) return;
  // The layer is set while the effect still has its object. Resetting the caller's reference
  // afterwards makes a second call do nothing.
  if (Alive(effect->obj)) Util::SetLayerRecursively(effect->obj.Get(), layer);
  effect->Destory();
  effect = nullptr;
}

}  // namespace OvyraExtend::ModelShow
