// The registry's creation and removal side, selection, visibility overrides, actor events,
// model locations and the scene triggers of the current map.
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/CollectionObj.h"
#include "actors/DropObj.h"
#include "actors/EcsortObject.h"
#include "actors/Wujiang.h"
#include "app/framework/DataManager.h"
#include "app/framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// A pooled monster of the same table id is preferred.
class SameMonster final : public IPoolExBestCachedFilter<Monster> {
 public:
  explicit SameMonster(uint16_t id) : id_(id) {}
  bool matchBest(Monster* m) override { return m->configId == id_; }

 private:
  uint16_t id_;
};

class SameDrop final : public IPoolExBestCachedFilter<DropObj> {
 public:
  explicit SameDrop(uint16_t id) : id_(id) {}
  bool matchBest(DropObj* d) override { return d->configId == id_; }

 private:
  uint16_t id_;
};

Ref<CustomActor> MakeActor(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId) {
  switch (type) {
    case ActorType::ePlayer:
      if (globalId == ActorMgr::localPlayerId) return MakeRef<LocalPlayer>();
      return MakeRef<Player>();
    case ActorType::eFunNpc:
      return MakeRef<NPC>();
    case ActorType::eMonster: {
      if (ActorMgr::monsterPool) {
        const MonsterInfo* info =
            DataManager::monsterDataProvider ? DataManager::monsterDataProvider->GetMonsterInfo(configId) : nullptr;
        if (!info || !info->bBoss) {
          SameMonster filter(configId);
          Ref<Monster> m = ActorMgr::monsterPool->Get(&filter);
          // A reused monster is shown again before it is initialised anew.
          if (m && m->configId != 0) m->SetVisible(true);
          return m;
        }
      }
      return MakeRef<Monster>();
    }
    case ActorType::ePet:
      return MakeRef<Pet>();
    case ActorType::eSceneObj:
      switch (static_cast<SceneObjType>(subType)) {
        case SceneObjType::eGate:
          return MakeRef<GateObj>();
        case SceneObjType::eBonFire:
          return MakeRef<BonFire>();
        case SceneObjType::eFamilyRoast:
          return MakeRef<FamilyRoast>();
        case SceneObjType::eFish:
          return MakeRef<FishObj>();
        case SceneObjType::eShowModel:
          return MakeRef<SceneShowObj>();
        case SceneObjType::eDrop:
          if (ActorMgr::dropPool) {
            SameDrop filter(configId);
            if (Ref<DropObj> d = ActorMgr::dropPool->Get(&filter)) {
              d->ResetCacheData();
              d->SetVisible(true);
              return d;
            }
          }
          return MakeRef<DropObj>();
        case SceneObjType::eCollect:
          return MakeRef<CollectionObj>();
        default:
          return nullptr;
      }
    case ActorType::eTotom:
      return MakeRef<Totem>();
    case ActorType::eWujiang:
      return MakeRef<Wujiang>();
    case ActorType::eEscort:
      return MakeRef<EcsortObject>();
    case ActorType::eTaskNpc:
      return MakeRef<TaskNpc>();
    case ActorType::eArenaRobot:
      return MakeRef<ArenaRobot>();
    case ActorType::eActorWeddingObj:
      return MakeRef<PlayerWeddingObj>();
    case ActorType::eActorOffLinePlayer:
      return MakeRef<OffLinePlayer>();
    default:
      return nullptr;
  }
}
}  // namespace

CustomActor* ActorMgr::CreateActor(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId,
                                   uint8_t configType, uint32_t itemId, uint32_t extra) {
  if (HoldBack(type, subType, globalId, configId, extra)) return nullptr;
  Ref<CustomActor> a = MakeActor(type, subType, globalId, configId);
  if (!a) return nullptr;
  if (type == ActorType::eSceneObj) a->sceneObjType = static_cast<SceneObjType>(subType);
  if (auto* drop = dynamic_cast<DropObj*>(a.Get())) drop->ConfigBigId = itemId;
  bool ok = false;
  try {
    ok = a->Init(type, globalId, configId, configType);
  } catch (const std::exception& e) {
    // A half-made actor is taken down like one whose Init refused.
    Debug::LogError(Format("ActorMgr::CreateActor {0} of kind {1}: {2}", globalId, static_cast<int>(type), e.what()));
  }
  if (!ok) {
    a->OnDestroy();
    a->DestroyGameObject();
    return nullptr;
  }
  if (auto lp = dynamic_cast<LocalPlayer*>(a.Get())) {
    localPlayer = Ref<LocalPlayer>(lp);
  } else {
    AddActor(a.Get());
  }
  a->OnAddToManager();
  return a.Get();
}

void ActorMgr::AddActor(CustomActor* actor) {
  if (!actor) return;
  actor->SelectTargetTurns = CurrentSelectTurns;
  _dictActors[actor->globalId()] = Ref<CustomActor>(actor);
  if (actor->actorType == ActorType::eFunNpc || actor->actorType == ActorType::eTaskNpc)
    dictNpcs[actor->configId] = actor;
  if (actor->sceneObjType == SceneObjType::eGate) dictGates[actor->configId] = actor;
}

bool ActorMgr::RemoveActor(uint32_t globalId, bool destroyGameObject) {
  auto it = _dictActors.find(globalId);
  if (it == _dictActors.end()) {
    // A held-back actor exists only as its record.
    DestroyDelayCreateActor(globalId);
    return false;
  }
  Ref<CustomActor> a = it->second;
  if (!a->BeforeDestroy()) return true;
  // Out of the map first, so that a removal reached from the actor's own tear-down finds
  // nothing to do.
  _dictActors.erase(it);
  if (a->actorType == ActorType::ePlayer && a->IsVisible()) bFroceUpdatePlayerVisible = true;
  std::erase_if(dictNpcs, [&](const auto& p) { return p.second == a.Get(); });
  std::erase_if(dictGates, [&](const auto& p) { return p.second == a.Get(); });
  auto* mon = dynamic_cast<Monster*>(a.Get());
  auto* drop = dynamic_cast<DropObj*>(a.Get());
  if (drop && dropPool) {
    drop->Reset();
    dropPool->Put(Ref<DropObj>(drop));
    drop->SetVisible(false);
  } else if (mon && monsterPool && !mon->IsBoss()) {
    mon->Reset();
    monsterPool->Put(Ref<Monster>(mon));
    mon->SetVisible(false);
  } else {
    a->OnRemoveFromManager();
    a->OnDestroy();
    if (destroyGameObject) a->DestroyGameObject();
  }
  DestroyDelayCreateActor(globalId);
  if (SelectedTarget == globalId) SetCurrentSelectTarget(static_cast<CustomActor*>(nullptr));
  return true;
}

void ActorMgr::Clear() {
  auto all = std::move(_dictActors);
  _dictActors.clear();
  for (auto& [id, a] : all) {
    a->OnRemoveFromManager();
    a->OnDestroy();
    a->DestroyGameObject();
  }
  dictNpcs.clear();
  dictGates.clear();
  ClearDelayCreateActors();
  SetCurrentSelectTarget(static_cast<CustomActor*>(nullptr));
}

void ActorMgr::ClearMemoryProc() {
  if (monsterPool) {
    monsterPool->set_minReserveCount(monsterPool->Count());
    monsterPool->set_minReserveCount(0);
  }
  if (dropPool) {
    dropPool->set_minReserveCount(dropPool->Count());
    dropPool->set_minReserveCount(0);
  }
  if (_instance && _instance->IsAlive()) _instance->CheckUnusedCommonModel(Time::time(), true);
}

void ActorMgr::SetCurrentSelectTarget(CustomActor* actor, bool) {
  uint32_t old = SelectedTarget;
  if (actor && actor != localPlayer.Get()) {
    actor->SelectTargetTurns = CurrentSelectTurns++;
    SelectedTarget = actor->globalId();
  } else {
    SelectedTarget = 0;
  }
  if (old != SelectedTarget) {
    if (CustomActor* o = GetActor(old)) o->RefreshHeadOnSelectState(false);
    if (actor && SelectedTarget) actor->RefreshHeadOnSelectState(true);
  }
}

void ActorMgr::SetCurrentSelectTarget(uint32_t globalId) {
  SetCurrentSelectTarget(globalId ? GetActor(globalId) : nullptr);
}

CustomActor* ActorMgr::GetCurrentTarget() { return SelectedTarget ? GetActor(SelectedTarget) : nullptr; }

void ActorMgr::SetVisibleGlobalId(uint32_t globalId, bool visible) {
  if (visible)
    visibleGlobalIdInfos.erase(globalId);
  else
    visibleGlobalIdInfos[globalId] = false;
  if (CustomActor* a = GetActor(globalId)) a->SetVisible(visible);
}

bool ActorMgr::GetVisibleInfo(uint32_t globalId) { return visibleGlobalIdInfos.find(globalId) == visibleGlobalIdInfos.end(); }

void ActorMgr::ApplyShadow(CustomActor* a) {
  bool on = staticShadowOn ? staticShadowOn() : true;
  auto child = [](const Ref<GameObject>& g) -> GameObject* {
    if (!Alive(g)) return nullptr;
    for (Transform* c : g->transform()->children())
      if (c->gameObject()->name() == "shadow") return c->gameObject();
    return nullptr;
  };
  if (a->mountShowed && Alive(a->mountModel)) {
    if (GameObject* s = child(a->mountModel)) s->SetActive(on);
    if (Alive(a->modelShadow)) a->modelShadow->SetActive(false);
  } else if (Alive(a->modelShadow)) {
    a->modelShadow->SetActive(on);
  }
}

void ActorMgr::ApplyQuality(uint32_t globalId, GameObject* obj) {
  if (applyActorQuality) applyActorQuality(globalId, obj);
}

namespace {
uint64_t EventKey(uint32_t globalId, int32_t type) {
  return static_cast<uint64_t>(globalId) * 1000u + static_cast<uint64_t>(static_cast<uint32_t>(type));
}
size_t nextEventId = 1;
}  // namespace

size_t ActorMgr::AddActorEvent(uint32_t globalId, int32_t type, OnActorEvent cb) {
  size_t id = nextEventId++;
  actorEvents[EventKey(globalId, type)].emplace_back(id, std::move(cb));
  return id;
}

void ActorMgr::RemoveActorEvent(uint32_t globalId, int32_t type, size_t id) {
  auto it = actorEvents.find(EventKey(globalId, type));
  if (it == actorEvents.end()) return;
  std::erase_if(it->second, [&](const auto& p) { return p.first == id; });
  if (it->second.empty()) actorEvents.erase(it);
}

void ActorMgr::FireActorEvent(CustomActor* actor, int32_t type) {
  if (!actor) return;
  auto it = actorEvents.find(EventKey(actor->globalId(), type));
  if (it == actorEvents.end()) return;
  auto copy = it->second;
  for (auto& [id, cb] : copy)
    if (cb) cb(actor);
}

std::string ActorMgr::GetCommonModelAssetLocation(CommonModelType type, uint16_t modelId, std::string& assetName) {
  assetName = Format("{0:00000}", modelId);
  auto row = [&]() -> const ActorModelData* {
    auto* p = DataManager::actorModelDataProvider;
    return p ? p->GetActorModelData(modelId) : nullptr;
  };
  switch (type) {
    case CommonModelType::Monster:
    case CommonModelType::NPC:
      return Format("Props/Prefabs/Character/Monster/{0}.prefab", assetName);
    case CommonModelType::Other:
      return Format("Props/Prefabs/Character/Other/{0}.prefab", assetName);
    case CommonModelType::Ride:
      return Format("Props/Prefabs/Character/Ride/{0}.prefab", assetName);
    case CommonModelType::Treasure:
      return Format("Props/Prefabs/Character/YiBao/{0}.prefab", assetName);
    case CommonModelType::FlyBack: {
      const ActorModelData* r = row();
      if (!r) {
        Debug::LogError(Format("flyback {0} is null", modelId));
        assetName.clear();
        return std::string();
      }
      unsigned n = 0;
      try {
        size_t used = 0;
        n = static_cast<unsigned>(std::stoul(r->AssetName, &used));
        if (used != r->AssetName.size() || n > 0xffff) n = 0;
      } catch (const std::exception&) {
        n = 0;
      }
      if (n == 0) {
        assetName.clear();
        return std::string();
      }
      assetName = Format("{0:00000}", n);
      return Format("Props/Prefabs/Other/Mirror/{0}.prefab", assetName);
    }
    case CommonModelType::JianQi:
    case CommonModelType::eActorModel: {
      const ActorModelData* r = row();
      if (!r) {
        Debug::LogError(type == CommonModelType::JianQi ? Format("JianQiData {0} is null", modelId)
                                                        : Format("Common Actor Model Data {0} is null", modelId));
        assetName.clear();
        return std::string();
      }
      try {
        size_t used = 0;
        unsigned long n = std::stoul(r->AssetName, &used);
        assetName = used == r->AssetName.size() ? Format("{0:00000}", n)
                                                : (type == CommonModelType::JianQi ? "00000" : r->AssetName);
      } catch (const std::exception&) {
        assetName = type == CommonModelType::JianQi ? "00000" : r->AssetName;
      }
      return r->AssetBundleName;
    }
    case CommonModelType::Weapon:
    case CommonModelType::Back:
    case CommonModelType::Wing:
    case CommonModelType::Shenbin:
    case CommonModelType::Shouhu:
    case CommonModelType::Effect:
    case CommonModelType::ChangeShow: {
      static const char* const names[] = {"", "", "", "", "WeaponShowData {0} is null", "back {0} is null", "", "WingsShowData {0} is null",
                                          "", "Shenbin {0} is null", "Shouhu {0} is null", "", "", "ChangeShow {0} is null"};
      const char* msg = names[static_cast<int>(type)];
      if (*msg) Debug::LogError(Format(msg, modelId));
      assetName.clear();
      return std::string();
    }
    default:
      throw Exception("unknown CommonModelType");
  }
}

std::string ActorMgr::GetCommonHeadIconPath(CommonModelType type, uint16_t modelId, std::string& iconName) {
  iconName = Format("{0:00000}", modelId);
  switch (type) {
    case CommonModelType::Monster:
      return Format("icons/HeadIcon/Monster/{0}.png", iconName);
    case CommonModelType::NPC:
      return Format("icons/HeadIcon/NPC/{0}.prefab", iconName);
    case CommonModelType::Other:
      return Format("icons/HeadIcon/Other/{0}.prefab", iconName);
    default:
      throw Exception("unknown CommonModelType");
  }
}

void ActorMgr::LoadSceneTriggers(int32_t sceneId) {
  sceneTriggers.emplace();
  if (auto* p = DataManager::npcDataProvider)
    if (const auto* rows = p->GetSceneTriggers(sceneId))
      for (const TriggerInfo& r : *rows) sceneTriggers->emplace_back(r);
  lastTriggerId = -1;
}

void ActorMgr::DestroySceneTriggers() {
  sceneTriggers.reset();
  lastTriggerId = -1;
}

void ActorMgr::OnFireTrigger(const TriggerInfo& info) {
  auto value = [&](size_t i) -> int32_t {
    if (i >= info.datas.size()) return 0;
    try {
      return std::stoi(info.datas[i]);
    } catch (const std::exception&) {
      return 0;
    }
  };
  auto call = [](const char* fn, std::vector<int32_t> args) {
    Util::ScriptArgs a;
    for (int32_t v : args) a.push_back(Box(v));
    Util::PCallMethod("", fn, a);
  };
  switch (info.dataType) {
    case 1:
      if (turnCamera) turnCamera(info);
      break;
    case 2:
      if (value(0) >= 1) call("SceneTriggerGuide", {value(0)});
      break;
    case 3:
      if (value(0) >= 1) call("SceneTriggerEvent", {value(0)});
      break;
    case 4:
      if (bigJump && localPlayer) bigJump(localPlayer.Get());
      break;
    case 5:
      if (value(0) >= 1) call("SceneTriggerBuff", {value(0), value(1)});
      break;
    default:
      break;
  }
}

}  // namespace OvyraExtend
