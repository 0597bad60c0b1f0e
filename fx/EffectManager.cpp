#include "fx/EffectManager.h"

#include <map>
#include <memory>

#include "app/framework/DataManager.h"
#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void EffectInstance::PreLoad(bool bNoClip) {
  preloaded = true;
  noClip = bNoClip;
  if (isUIEffect && Alive(gameObject)) gameObject->AddComponent<RectTransform>();
}

void EffectInstance::Destory() {
  if (Alive(gameObject)) EngineObject::Destroy(gameObject.Get());
  gameObject.Reset();
}

namespace {

struct EffectRow {
  uint32_t nId = 0;
  std::string sAssetBundle;
  std::string sAssetName;
  bool bUIEffect = false;
  static const CSVFieldTable<EffectRow>& CSVFields() {
    static const CSVFieldTable<EffectRow> t{{"nId", &EffectRow::nId},
                                            {"sAssetBundle", &EffectRow::sAssetBundle},
                                            {"sAssetName", &EffectRow::sAssetName},
                                            {"bUIEffect", &EffectRow::bUIEffect}};
    return t;
  }
};

std::unique_ptr<std::map<uint32_t, EffectInfo>>& Table() {
  static std::unique_ptr<std::map<uint32_t, EffectInfo>> t;
  return t;
}

}  // namespace

void EffectManager::Init() {
  if (DataManager::globalDataProvider)
    if (const GlobalInfo* g = DataManager::globalDataProvider->GetGlobalInfo("nAndroidMaxEffectCount"))
      MaxCacheSize = g->IntegerValue;
}

const EffectInfo* EffectManager::GetEffectInfo(uint32_t effectId) {
  auto& t = Table();
  if (!t) {
    t = std::make_unique<std::map<uint32_t, EffectInfo>>();
    if (auto doc = DataManager::GetCSVLoader("configs/effect/effect.csv", true)) {
      try {
        for (const EffectRow& r : ReadCSVRows<EffectRow>(doc))
          t->emplace(r.nId, EffectInfo{r.nId, r.sAssetBundle, r.sAssetName, r.bUIEffect});
      } catch (const Exception& e) {
        Debug::LogError(Format("effect.csv: {0}", e.Text()));
      }
    }
  }
  auto it = t->find(effectId);
  return it == t->end() ? nullptr : &it->second;
}

void EffectManager::ResetTable() { Table().reset(); }
static const bool kResetRegistered =
    ProcessState::OnReset("effect table", ProcessState::Layer::World, &EffectManager::ResetTable);

Ref<EffectInstance> EffectManager::PlayEffect(const EffectInfo& info, Transform* parent, bool unmanaged, Vector3 offset,
                                              LoadCallback onLoad, float, Vector3, int, bool, Vector3 initPos) {
  Ref<EffectInstance> inst = MakeRef<EffectInstance>();
  inst->effectId = info.nId;
  inst->isUIEffect = info.bUIEffect;
  auto* rm = get_ResManager();
  if (!rm) {
    if (onLoad) onLoad(nullptr);
    return unmanaged ? inst : nullptr;
  }
  Ref<Transform> keepParent(parent);
  rm->LoadPrefab(info.sBundle, std::optional<std::string>(info.sAsset),
                 [inst, onLoad, keepParent, offset, initPos](const ResourceManager::Objects& objs) {
                   Ref<GameObject> tpl;
                   if (objs && objs->Length() > 0) tpl = DynamicRefCast<GameObject>(objs->items[0]);
                   if (!tpl) {
                     Debug::LogError(Format("PlayEffect {0}: its template did not load", inst->effectId));
                     if (onLoad) onLoad(nullptr);
                     return;
                   }
                   inst->gameObject = EngineObject::Instantiate(tpl.Get());
                   if (inst->gameObject) {
                     if (Alive(keepParent)) inst->gameObject->transform()->SetParent(keepParent.Get(), false);
                     inst->gameObject->transform()->SetLocalPosition(initPos + offset);
                   }
                   if (onLoad) onLoad(inst.Get());
                 });
  return unmanaged ? inst : nullptr;
}

Ref<EffectInstance> EffectManager::PlayEffect(uint32_t effectId, Transform* parent, bool unmanaged, Vector3 offset,
                                              LoadCallback onLoad, float speed, Vector3 direction, int qualityLevel,
                                              bool ignoreQuality, Vector3 initPos, bool) {
  const EffectInfo* info = GetEffectInfo(effectId);
  if (!info) return nullptr;
  return PlayEffect(*info, parent, unmanaged, offset, std::move(onLoad), speed, direction, qualityLevel, ignoreQuality,
                    initPos);
}

void EffectManager::PreLoad(uint32_t effectId) {
  const EffectInfo* info = GetEffectInfo(effectId);
  if (!info) {
    Debug::LogError(Format("EffectManager.PreLoad: effect {0} has no row", effectId));
    return;
  }
  if (auto* rm = get_ResManager()) rm->LoadPrefab(info->sBundle, std::optional<std::string>(info->sAsset), ResourceManager::ArrayAction());
}

OVYRA_TYPE_IMPL(EffectManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
