// The registry's creation and removal side, selection, visibility overrides, actor events,
// model locations and the scene triggers of the current map.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "actors/ActorKinds.h"
#include "net/LogicManager.h"
#include "control/AttachCamera.h"
#include "framework/ManagerName.h"
#include "framework/Facade.h"
#include "scene/QualityManager.h"
#include "scene/ShadowCamera.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/BestCacheFilters.h"
#include "actors/GateObj.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "actors/CollectionObj.h"
#include "actors/DropObj.h"
#include "actors/EcsortObject.h"
#include "actors/Wujiang.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Picks the class and gives a bare object, new or pooled; CreateActor still has to initialise and
// file it. Null means the kind or subtype has no class here.
Ref<CustomActor> MakeActor(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId) {
  switch (type) {
    case ActorType::ePlayer:
      // The local player is recognised by id alone, so localPlayerId must be set before its
      // announcement arrives; otherwise a plain Player is made and filed with the others.
      if (globalId == ActorMgr::localPlayerId) return MakeRef<LocalPlayer>();
      return MakeRef<Player>();
    case ActorType::eFunNpc:
      return MakeRef<NPC>();
    case ActorType::eMonster: {
      // A boss too is made from a pooled monster; it is never put back (RemoveActor).
      if (ActorMgr::monsterPool) {
        // The filter carries the wanted table id into the pool's choice. The pool may still answer
        // null, in which case a new monster is made.
        MonBestCacheFilter filter(configId);
        Ref<Monster> m = ActorMgr::monsterPool->Get(&filter);
        if (!m) return MakeRef<Monster>();
        // A reused monster is shown again before it is initialised anew.
        if (m->configId != 0) m->SetVisible(true);
        return m;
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
            DropBestCacheFilter filter(configId);
            if (Ref<DropObj> d = ActorMgr::dropPool->Get(&filter)) {
              // RemoveActor hid this drop when it went to the pool, so it has to be cleared of its
              // former use and shown again.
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

namespace {
// The class an announcement made, for the log.
const char* KindName(CustomActor* a) {
  // dynamic_cast also succeeds for derived classes, so a more specific class has to be asked
  // before its base, or the log would name the base instead.
  if (dynamic_cast<LocalPlayer*>(a)) return "LocalPlayer";
  if (dynamic_cast<ArenaRobot*>(a)) return "ArenaRobot";
  if (dynamic_cast<OffLinePlayer*>(a)) return "OffLinePlayer";
  if (dynamic_cast<PlayerWeddingObj*>(a)) return "PlayerWeddingObj";
  if (dynamic_cast<Player*>(a)) return "Player";
  if (auto* m = dynamic_cast<Monster*>(a)) return m->IsBoss() ? "Monster (boss)" : "Monster";
  if (dynamic_cast<TaskNpc*>(a)) return "TaskNpc";
  if (dynamic_cast<NPC*>(a)) return "NPC";
  if (dynamic_cast<Pet*>(a)) return "Pet";
  if (dynamic_cast<GateObj*>(a)) return "GateObj";
  if (dynamic_cast<BonFire*>(a)) return "BonFire";
  if (dynamic_cast<FamilyRoast*>(a)) return "FamilyRoast";
  if (dynamic_cast<FishObj*>(a)) return "FishObj";
  if (dynamic_cast<SceneShowObj*>(a)) return "SceneShowObj";
  if (dynamic_cast<Totem*>(a)) return "Totem";
  if (dynamic_cast<DropObj*>(a)) return "DropObj";
  if (dynamic_cast<CollectionObj*>(a)) return "CollectionObj";
  if (dynamic_cast<Wujiang*>(a)) return "Wujiang";
  if (dynamic_cast<EcsortObject*>(a)) return "EcsortObject";
  return "CustomActor";
}
}  // namespace

// Runs in a fixed order: hold back, make, clear an earlier holder of the id, initialise, file,
// then OnAddToManager. Null means that the actor was held back, has no class or failed its Init;
// in none of these cases is the new actor filed.
CustomActor* ActorMgr::CreateActor(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId,
                                   uint8_t configType, uint32_t configBidId, uint16_t nExParam) {
  // For a held-back actor nothing is made now; the filed record lets CreateDelayCreateActor make
  // it later.
  if (HoldBack(type, subType, globalId, configId, nExParam)) return nullptr;
  Ref<CustomActor> a = MakeActor(type, subType, globalId, configId);
  if (!a) return nullptr;
  // A second announcement of a live id would overwrite the first actor's entry and leave it
  // in the scene with nobody to remove it.
  if (globalId != localPlayerId && _dictActors.count(globalId)) {
    Debug::LogError(Format("ActorMgr.CreateActor: {0} is announced again; the earlier actor is removed", globalId));
    RemoveActor(globalId, true);
    // RemoveActor can leave the entry in place, when BeforeDestroy refuses or when a removal of
    // this id is already under way. The id is needed for the new actor, so the old one is then
    // taken out by hand, without asking.
    if (_dictActors.count(globalId)) {
      auto it = _dictActors.find(globalId);
      // This reference keeps the old actor alive once its table entry is gone, until the tear-down
      // calls below have run.
      Ref<CustomActor> old = it->second;
      KeepWalked(it->second);
      _dictActors.erase(it);
      ++registryVersion;
      Unlink(old.Get());
      old->OnRemoveFromManager();
      old->OnDestroy();
      old->DestroyGameObject();
    }
  }
  // Has to be set before filing, because Link reads sceneObjType to decide whether the actor
  // belongs in the gate table.
  if (type == ActorType::eSceneObj) a->sceneObjType = static_cast<SceneObjType>(subType);
  // The extra values are handed over before Init, so that Init can already use them.
  if (auto* w = dynamic_cast<PlayerWeddingObj*>(a.Get())) w->PreInit(nExParam);
  if (auto* drop = dynamic_cast<DropObj*>(a.Get())) drop->ConfigBigId = configBidId;
  // Stays false when Init throws, so that an exception and a plain refusal take the same way out.
  bool ok = false;
  try {
    ok = a->Init(type, globalId, configId, configType);
  } catch (const std::exception& e) {
    // A half-made actor is taken down like one whose Init refused.
    Debug::LogError(Format("ActorMgr::CreateActor {0} of kind {1}: {2}", globalId, static_cast<int>(type), e.what()));
  }
  // The actor is not in any table yet, so there is nothing to unlink and OnRemoveFromManager is
  // not called.
  if (!ok) {
    a->OnDestroy();
    a->DestroyGameObject();
    return nullptr;
  }
  // The local player is held by its own reference and not filed in _dictActors. GetActor finds it
  // by id, while Count and walks over the table pass it by.
  if (auto lp = dynamic_cast<LocalPlayer*>(a.Get())) {
    if (localPlayer && localPlayer.Get() != lp) {
      // The earlier local player would stay in the scene with nobody holding it.
      Debug::LogError(Format("ActorMgr.CreateActor: the local player {0} is announced again; the earlier one is removed",
                             globalId));
      localPlayer->OnDestroy();
      localPlayer->DestroyGameObject();
    }
    localPlayer = Ref<LocalPlayer>(lp);
  } else {
    AddActor(a.Get());
  }
  Debug::Log(Format("ActorMgr: made {0} {1} (table id {2})", KindName(a.Get()), globalId, configId));
  // Comes after filing, so a lookup by id made from within this call already finds the actor.
  a->OnAddToManager();
  return a.Get();
}

// The actor must already have its global id, table id and type, since the main table and the side
// tables are keyed by them.
void ActorMgr::AddActor(CustomActor* actor) {
  if (!actor) return;
  actor->SelectTargetTurns = CurrentSelectTurns;
  // For a new id this creates an empty slot, which is why the slot is tested for null below.
  Ref<CustomActor>& slot = _dictActors[actor->globalId()];
  // An actor filed over another of the same id must not leave the other in the kind tables.
  if (slot && slot.Get() != actor) {
    Unlink(slot.Get());
    KeepWalked(slot);
  }
  slot = Ref<CustomActor>(actor);
  // LiveActors remakes its flat list when this number has changed; a filing without the bump would
  // leave the new actor out of it.
  ++registryVersion;
  Link(actor);
}

// The side tables hold plain pointers and own nothing; the reference is in _dictActors. Whatever
// is entered here must therefore be taken out by Unlink before the actor is freed.
void ActorMgr::Link(CustomActor* a) {
  // A later NPC or gate of the same table id takes the side-table entry.
  if (a->actorType == ActorType::eFunNpc) dictNpcs[a->configId] = a;
  if (a->actorType == ActorType::eSceneObj && a->sceneObjType == SceneObjType::eGate) dictGates[a->configId] = a;
  if (auto* drop = dynamic_cast<DropObj*>(a)) _dictDrops[a->globalId()] = drop;
  // The point is filed under the task it shows at this moment, and a task seen for the first time
  // gets its table here.
  if (auto* point = dynamic_cast<CollectionObj*>(a)) _dictCollections[point->GetShowTaskId()][a->globalId()] = point;
}

// Entries are compared by pointer as well as by key. If NPCs A and B both have table id 7 and B
// came later, dictNpcs[7] is B, and removing A leaves it alone.
void ActorMgr::Unlink(CustomActor* a) {
  auto npc = dictNpcs.find(a->configId);
  if (npc != dictNpcs.end() && npc->second == a) dictNpcs.erase(npc);
  auto gate = dictGates.find(a->configId);
  if (gate != dictGates.end() && gate->second == a) dictGates.erase(gate);
  UnlinkKind(a);
}

void ActorMgr::UnlinkKind(CustomActor* a) {
  auto drop = _dictDrops.find(a->globalId());
  if (drop != _dictDrops.end() && drop->second == a) _dictDrops.erase(drop);
  // Every task is looked at: a table entry left behind would point at a freed actor.
  for (auto task = _dictCollections.begin(); task != _dictCollections.end();) {
    auto point = task->second.find(a->globalId());
    if (point != task->second.end() && point->second == a) task->second.erase(point);
    // An emptied task is dropped, so GetCollectionDic answers null for it instead of an empty
    // table. Erasing gives the next position, which keeps the loop valid.
    task = task->second.empty() ? _dictCollections.erase(task) : std::next(task);
  }
}

// True means that the id was filed or is already being removed, not that the actor is gone, as
// BeforeDestroy may refuse. The local player is not in the table, so its id gives false.
bool ActorMgr::RemoveActor(uint32_t globalId, bool destroyGameObject) {
  // A removal reached again from the actor's own tear-down (its scripts) does nothing more.
  if (std::find(removing_.begin(), removing_.end(), globalId) != removing_.end()) return true;
  auto it = _dictActors.find(globalId);
  bool found = it != _dictActors.end();
  if (found) {
    // Marks the id for the length of this removal. The guard below takes the mark off on every way
    // out, early returns and exceptions included; a mark left behind would block later removals of
    // the id.
    removing_.push_back(globalId);
    struct Done {
      uint32_t id;
      ~Done() { std::erase(removing_, id); }
    } done{globalId};
    // Holds the actor through the whole tear-down, since erasing the table entry may drop the last
    // other reference.
    Ref<CustomActor> a = it->second;
    // A refusal leaves the actor filed, and the delayed record and the selection untouched as
    // well.
    if (!a->BeforeDestroy()) return true;
    // Out of the table first, so that a removal reached from the actor's own tear-down
    // finds nothing to do.
    it = _dictActors.find(globalId);
    // BeforeDestroy may itself have changed the table, so the earlier iterator is not used again.
    // If the id is gone or now belongs to another actor, nothing is left to do here.
    if (it == _dictActors.end() || it->second != a) return true;
    KeepWalked(it->second);
    _dictActors.erase(it);
    ++registryVersion;
    // Drop and point searches reached from the events below see the registry as it is.
    UnlinkKind(a.Get());
    if (a->actorType == ActorType::ePlayer && a->IsVisible()) bFroceUpdatePlayerVisible = true;
    // Lines to this actor let go of its bones before its model goes back to the cache.
    FireActorEvent(a.Get(), 2);
    // The NPC and gate entries last until here, so a listener of the event above can still reach
    // the actor through GetNpc or GetGate. The drop and point tables were already cleared, and
    // looking at them again changes nothing.
    Unlink(a.Get());
    auto* mon = dynamic_cast<Monster*>(a.Get());
    auto* drop = dynamic_cast<DropObj*>(a.Get());
    // A pooled actor is reset and hidden but not destroyed: OnRemoveFromManager and OnDestroy are
    // not called, and destroyGameObject has no effect on it.
    if (drop && dropPool) {
      drop->Reset();
      dropPool->Put(Ref<DropObj>(drop));
      drop->SetVisible(false);
    } else if (mon && monsterPool && !mon->IsBoss()) {
      mon->Reset();
      monsterPool->Put(Ref<Monster>(mon));
      mon->SetVisible(false);
      Debug::Log(Format("ActorMgr: monster {0} ({1}) goes back to the pool", globalId, mon->configId));
    } else {
      a->OnRemoveFromManager();
      a->OnDestroy();
      // With false the actor is torn down but its game object is left standing for the caller to
      // deal with.
      if (destroyGameObject) a->DestroyGameObject();
    }
  }
  // Runs for an unfiled id too: an actor that was held back exists as a record only, and this is
  // how its removal reaches it.
  DestroyDelayCreateActor(globalId);
  if (SelectedTarget == globalId) ClearSelectedTarget();
  return found;
}

// Takes down the filed actors without asking BeforeDestroy, calling OnRemoveFromManager or using
// the pools. The local player is not in this table and stays.
void ActorMgr::Clear() {
  // The table is moved out first, so that code reached from an actor's OnDestroy sees an empty
  // registry and cannot disturb the loop below.
  auto all = std::move(_dictActors);
  // A moved-from container is valid but its content is unspecified; clearing it makes it certainly
  // empty.
  _dictActors.clear();
  ++registryVersion;
  // The side tables hold plain pointers, so they are emptied before the actors behind them are
  // destroyed.
  dictNpcs.clear();
  dictGates.clear();
  _dictDrops.clear();
  _dictCollections.clear();
  for (auto& [id, a] : all) {
    a->OnDestroy();
    a->DestroyGameObject();
    KeepWalked(a);
  }
  ClearDelayCreateActors();
  ClearSelectedTarget();
  // The emptied flat list lets go of the roots that kept its positions.
  LiveActors();
}

void ActorMgr::ForEachActorExceptLocal(const ForEachActorDelegate& fn) {
  // The copy holds references, so a visit may file or remove actors without breaking the walk.
  // Actors filed during the walk are not visited.
  std::vector<Ref<CustomActor>> snapshot;
  snapshot.reserve(_dictActors.size());
  for (auto& [id, a] : _dictActors) snapshot.push_back(a);
  for (auto& a : snapshot) {
    // The pointer comparison also skips an actor whose id has meanwhile passed to another one.
    if (GetActor(a->globalId()) != a.Get()) continue;  // removed by an earlier visit
    if (fn(a.Get())) return;
  }
}

// Lists players in table order, without the local player. The test on actorType leaves out kinds
// announced under another type, even where their class is a Player.
std::vector<Player*> ActorMgr::GetAllPlayer() {
  std::vector<Player*> out;
  for (auto& [id, a] : _dictActors)
    if (a->actorType == ActorType::ePlayer && !a->IsDestroyed())
      if (auto* p = dynamic_cast<Player*>(a.Get())) out.push_back(p);
  return out;
}

// Takes the table id, not the global id; with several NPCs of one table id the latest filed is
// answered.
CustomActor* ActorMgr::GetNpc(uint32_t npcId) {
  auto it = dictNpcs.find(npcId);
  return it == dictNpcs.end() ? nullptr : it->second;
}

GateObj* ActorMgr::GetGate(uint32_t gateId) {
  auto it = dictGates.find(gateId);
  return it == dictGates.end() ? nullptr : dynamic_cast<GateObj*>(it->second);
}

// Walks the main table, since monsters have no side table; the cost grows with the number of filed
// actors.
Monster* ActorMgr::GetMonster(uint16_t configId) {
  for (auto& [id, a] : _dictActors)
    if (a->actorType == ActorType::eMonster && a->configId == configId) return dynamic_cast<Monster*>(a.Get());
  return nullptr;
}

void ActorMgr::SetIsWorldFlagAndUpdatePlayName(bool isWorld) {
  bIsWorld = isWorld;
  if (localPlayer) localPlayer->UpdateNameByIsWorldStatusChange(isWorld);
}

void ActorMgr::ClearMemoryProc() {
  // Raising the reserve to the count and dropping it to 0 frees every held object.
  if (monsterPool) {
    monsterPool->set_minReserveCount(monsterPool->Count());
    monsterPool->set_minReserveCount(0);
  }
  if (dropPool) {
    dropPool->set_minReserveCount(dropPool->Count());
    dropPool->set_minReserveCount(0);
  }
  // The pools are class-level, but the model cache belongs to the component, so without a living
  // instance there is no cache to sweep.
  if (_instance && _instance->IsAlive()) _instance->CheckUnusedCommonModel(Time::time(), true);
}

// The map records hidden ids only. Hiding id 5 adds an entry and showing it erases the entry
// again. The actor need not exist yet: the entry is kept, and GetVisibleInfo reports it.
void ActorMgr::SetVisibleGlobalId(uint32_t globalId, bool visible) {
  if (visible)
    visibleGlobalIdInfos.erase(globalId);
  else
    visibleGlobalIdInfos[globalId] = false;
  if (CustomActor* a = GetActor(globalId)) a->SetVisible(visible);
}

// Presence alone decides: an id without an entry counts as visible, and the stored value is not
// read.
bool ActorMgr::GetVisibleInfo(uint32_t globalId) { return visibleGlobalIdInfos.find(globalId) == visibleGlobalIdInfos.end(); }

namespace {
// Looks at direct children only and takes the first one named "shadow"; null when the model is
// gone or has none.
GameObject* ShadowChild(GameObject* g) {
  if (!Alive(g)) return nullptr;
  for (Transform* c : g->transform()->children())
    if (c->gameObject()->name() == "shadow") return c->gameObject();
  return nullptr;
}
// Both switches must be on: the registry's own flag and the shadow camera's.
bool ShadowOn() { return ActorMgr::showStaticShadow && ShadowCamera::StaticShadowShown(); }
}  // namespace

void ActorMgr::ShowStaticShadow(bool show) {
  // Set before the loop, because ApplyShadow reads the flag through ShadowOn. The local player
  // needs its own call below, being outside the table.
  showStaticShadow = show;
  for (auto& [id, a] : _dictActors) ApplyShadow(a.Get());
  if (localPlayer) ApplyShadow(localPlayer.Get());
}

void ActorMgr::ApplyShadow(CustomActor* a) {
  if (!a) return;
  bool on = ShadowOn();
  // While a mount is shown, its shadow stands in for the rider's, which is switched off even when
  // shadows are on; otherwise two would show at once. Without a mount the actor's own shadow
  // follows the switch.
  if (a->mountShowed && Alive(a->mountModel)) {
    if (GameObject* s = ShadowChild(a->mountModel.Get())) s->SetActive(on);
    if (Alive(a->model) && Alive(a->modelShadow)) a->modelShadow->SetActive(false);
  } else if (Alive(a->modelShadow)) {
    a->modelShadow->SetActive(on);
  }
}

// For a bare model with no actor behind it, so there is no mount to consider.
void ActorMgr::ApplyShadow(GameObject* model) {
  if (GameObject* s = ShadowChild(model)) s->SetActive(ShadowOn());
}

void ActorMgr::ApplyQuality(uint32_t globalId, GameObject* obj) {
  if (QualityManager* q = AppFacade::LiveManager<QualityManager>(ManagerName::Quality)) q->ApplyActorQuality(globalId, obj);
}

void ActorMgr::TurnCamera(const TriggerInfo& t) {
  if (!Alive(LogicManager::cameraRoot)) return;
  Ref<AttachCamera> follow = LogicManager::cameraRoot->GetComponent<AttachCamera>();
  if (!follow) return;
  auto value = [&](size_t i) -> std::optional<float> {
    if (i >= t.datas.size()) return std::nullopt;
    try {
      return std::stof(t.datas[i]);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  // Missing angles become 0, while a missing time becomes NaN, which keeps "no time given" apart
  // from a given 0. Values "30" and "90" alone give the rotation (30, 90, 0) and NaN.
  follow->SetTargetRot(Vector3(value(0).value_or(0), value(1).value_or(0), 0),
                       value(2).value_or(std::numeric_limits<float>::quiet_NaN()));
}

namespace {
// One counter serves all keys and starts at 1, so an id is not shared between two actors' events.
// It is outside State, so putting the defaults back does not restart it.
size_t nextEventId = 1;
}  // namespace

// Keep the answered id, as RemoveActorEvent needs it together with the same actor and type. The
// key is globalId * 1000 + type, so (7, 2) gives 7002; types must stay below 1000, or (7, 1002)
// would meet (8, 2) at 8002.
size_t ActorMgr::AddActorEvent(uint32_t globalId, uint32_t type, OnActorEvent cb) {
  size_t id = nextEventId++;
  actorEvents[ActorEventKey(globalId, type)].emplace_back(id, std::move(cb));
  return id;
}

void ActorMgr::RemoveActorEvent(uint32_t globalId, uint32_t type, size_t id) {
  auto it = actorEvents.find(ActorEventKey(globalId, type));
  if (it == actorEvents.end()) return;
  std::erase_if(it->second, [&](const auto& p) { return p.first == id; });
  // Emptied lists are dropped, so the map does not keep a key for each actor that once had a
  // listener.
  if (it->second.empty()) actorEvents.erase(it);
}

void ActorMgr::FireActorEvent(CustomActor* actor, uint32_t type) {
  if (!actor) return;
  auto it = actorEvents.find(ActorEventKey(actor->globalId(), type));
  if (it == actorEvents.end()) return;
  // Callbacks may add or remove events, which would upset a walk over the live list. With the
  // copy, one removed during the firing is still called this time, and one added waits for the
  // next.
  auto copy = it->second;
  for (auto& [id, cb] : copy)
    if (cb) cb(actor);
}

// Answers the bundle path and sets assetName to the asset inside it. When the table row is missing
// both come back empty, so callers have to test for that.
std::string ActorMgr::GetCommonModelAssetLocation(CommonModelType type, uint16_t modelId, std::string& assetName) {
  // Pads the id to five digits, so 42 becomes "00042". The kinds that build their path from the id
  // use this as it is; the others replace it from their row.
  assetName = Format("{0:00000}", modelId);
  // Looked up only by the kinds that need it; null stands for a missing table as well as a missing
  // row.
  auto row = [&]() -> const ActorModelData* {
    auto* p = DataManager::actorModelDataProvider;
    return p ? p->GetActorModelInfo(modelId) : nullptr;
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
        // The whole text must be a number from 1 to 65535. "12" gives 12 and then "00012", while
        // "12a" stops after two of three characters and counts as 0, which leads to the empty
        // answer below.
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
        // A wholly numeric name is padded, so "7" becomes "00007". Any other name, such as "7b",
        // is kept for eActorModel but becomes "00000" for JianQi, as in the handler below.
        assetName = used == r->AssetName.size() ? Format("{0:00000}", n)
                                                : (type == CommonModelType::JianQi ? "00000" : r->AssetName);
      } catch (const std::exception&) {
        assetName = type == CommonModelType::JianQi ? "00000" : r->AssetName;
      }
      return r->AssetBundleName;
    }
    case CommonModelType::Shenbin:
    case CommonModelType::Shouhu:
    case CommonModelType::ChangeShow: {
      const ActorModelData* r = row();
      if (!r) {
        const char* msg = type == CommonModelType::Shenbin  ? "Shenbin {0} is null"
                          : type == CommonModelType::Shouhu ? "Shouhu {0} is null"
                                                            : "ChangeShow {0} is null";
        Debug::LogError(Format(msg, modelId));
        assetName.clear();
        return std::string();
      }
      // These kinds take the name exactly as the row has it, without padding.
      assetName = r->AssetName;
      return r->AssetBundleName;
    }
    case CommonModelType::Weapon:
    case CommonModelType::Back:
    case CommonModelType::Wing: {
      struct Kind {
        const char* path;
        const char* missing;
      };
      const Kind kind = type == CommonModelType::Weapon
                            ? Kind{"Props/Prefabs/Character/Weapon/{0}.prefab", "WeaponShowData {0} is null"}
                        : type == CommonModelType::Back
                            ? Kind{"Props/Prefabs/Character/Back/{0}.prefab", "back {0} is null"}
                            : Kind{"Props/Prefabs/Character/Wing/{0}.prefab", "WingsShowData {0} is null"};
      auto* p = DataManager::actorShowDataProvider;
      // Weapon, back and wing ids are all looked up through this one call; the kinds differ only
      // in folder and log text.
      const WeaponShowData* w = p ? p->GetWeaponShowData(modelId) : nullptr;
      if (!w) {
        Debug::LogError(Format(kind.missing, modelId));
        assetName.clear();
        return std::string();
      }
      // The row's bundle name serves twice, as the asset name and as the file name within the
      // kind's folder.
      assetName = w->AssetBundle;
      return Format(kind.path, assetName);
    }
    case CommonModelType::Effect: {
      const EffectDataProvider* table = DataManager::effectDataProvider;
      const CommonEffectData* e = table ? table->GetEffectInfo(modelId) : nullptr;
      // A missing effect row gives the empty answer without a log entry, unlike the model kinds
      // above.
      if (!e) {
        assetName.clear();
        return std::string();
      }
      assetName = e->AssetName;
      return e->AssetBundleName;
    }
    default:
      throw Exception("unknown CommonModelType");
  }
}

// Built from the id alone, with no table lookup, so a path is answered whether or not such an icon
// exists. Monsters use .png files, the other two kinds prefabs.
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
  DestroySceneTriggers();
  // The list is made even when the scene has no rows, so a loaded map without triggers has an
  // empty list and not an absent one.
  sceneTriggers.emplace();
  if (auto* p = DataManager::npcDataProvider)
    if (const auto* rows = p->GetSceneTriggers(sceneId))
      for (const TriggerInfo& r : *rows) sceneTriggers->emplace_back(r).Init();
  lastTriggerId = -1;
}

// The models have to be given back one by one before the list is dropped, including those still
// loading. Calling it with no list does no harm.
void ActorMgr::DestroySceneTriggers() {
  if (sceneTriggers)
    for (TriggerObject& t : *sceneTriggers) t.Destroy();
  sceneTriggers.reset();
  lastTriggerId = -1;
}

// Acts on the row's dataType; the meaning of its data texts depends on that type, and an unlisted
// type does nothing.
void ActorMgr::OnFireTrigger(const TriggerInfo& info) {
  // A value that is not wholly a number, or is out of range, reads as 0.
  auto value = [&](size_t i) -> int32_t {
    if (i >= info.datas.size()) return 0;
    std::string_view t = info.datas[i];
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    // std::from_chars takes neither leading blanks nor a plus sign, so both are stripped first: "
    // +12 " reads as 12, while "12x" reads as 0 because the end is not reached.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? v : 0;
  };
  // Boxes the numbers in the given order, which is the order the script function receives them in.
  auto call = [](const char* fn, std::vector<int32_t> args) {
    Util::ScriptArgs a;
    for (int32_t v : args) a.push_back(Box(v));
    Util::PCallMethod("", fn, a);
  };
  switch (info.dataType) {
    case 1:
      TurnCamera(info);
      break;
    case 2:
      // A missing or malformed value reads as 0, so this test also keeps bad rows from reaching
      // the scripts; the next case works the same way.
      if (value(0) >= 1) call("SceneTriggerGuide", {value(0)});
      break;
    case 3:
      if (value(0) >= 1) call("SceneTriggerEvent", {value(0)});
      break;
    case 4:
      // The jump acts on the local player directly, so without one the trigger has no effect.
      if (localPlayer)
        localPlayer->BigJump(info.destPos,
                             std::vector<int32_t>(std::begin(info.tJumpUpIndex), std::end(info.tJumpUpIndex)),
                             info.posSize);
      break;
    case 5:
      // Only the first value is tested; the second is passed on as it reads, 0 when the row leaves
      // it out.
      if (value(0) >= 1) call("SceneTriggerBuff", {value(0), value(1)});
      break;
    default:
      break;
  }
}

}  // namespace OvyraExtend
