// The registry's instance and roots, lookups, per-frame update and scene-trigger check.
#include "actors/ActorMgr.h"

#include "actors/ActorItor.h"
#include "actors/ActorKinds.h"
#include "actors/CustomActor.h"
#include "actors/DropObj.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ActorMgr, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

std::map<uint32_t, Ref<CustomActor>> ActorMgr::_dictActors;
std::vector<Ref<CustomActor>> ActorMgr::tempDestroyActors;
Ref<LocalPlayer> ActorMgr::localPlayer;
std::unique_ptr<PoolEx<Monster>> ActorMgr::monsterPool;

ActorMgr* ActorMgr::Instance() {
  if (!_instance || !_instance->IsAlive()) {
    _instance = nullptr;
    Ref<GameObject> go = GameObject::Create("ActorMgr");
    EngineObject::DontDestroyOnLoad(go.Get());
    _actorMgrRoot = go;
    go->AddComponent<ActorMgr>();
  }
  return _instance;
}

GameObject* ActorMgr::Root() {
  if (!Alive(_actorMgrRoot)) Instance();
  return _actorMgrRoot.Get();
}

GameObject* ActorMgr::ModelCacheRoot() {
  if (!Alive(_modelCacheRoot)) {
    _modelCacheRoot = GameObject::Create("ModelCache");
    EngineObject::DontDestroyOnLoad(_modelCacheRoot.Get());
  }
  return _modelCacheRoot.Get();
}

void ActorMgr::Awake() {
  _instance = this;
  if (!Alive(_actorMgrRoot)) _actorMgrRoot = Ref<GameObject>(gameObject());
  resHelper = ResHelper::Get();
  if (playerNumSetting) MaxViewPlayer = playerNumSetting();
  loadAsset = [this](const std::string& ab, const std::string& asset,
                     std::function<void(const ResourceManager::Objects&)> done) {
    if (!resHelper) {
      done(nullptr);
      return;
    }
    resHelper->AsyncLoadPrefab(
        ab, asset,
        [done](const ResourceManager::Objects& objs) {
          done(objs);
          return true;  // the bundle stays loaded while the cache entry lives
        },
        [done](const std::string&, const std::optional<std::string>&) { done(nullptr); });
  };
}

void ActorMgr::OnDestroy() {
  if (resHelper) ResHelper::Put(std::move(resHelper));
  resHelper = nullptr;
  if (_instance == this) _instance = nullptr;
}

CustomActor* ActorMgr::GetActor(uint32_t globalId) {
  if (localPlayer && globalId == localPlayerId) return localPlayer.Get();
  auto it = _dictActors.find(globalId);
  return it == _dictActors.end() ? nullptr : it->second.Get();
}

namespace {
struct RegistryCounter final : NetworkManager::ActorCounter {
  int32_t Count() const override { return ActorMgr::Count(); }
};
}  // namespace

const NetworkManager::ActorCounter& ActorMgr::Counter() {
  static RegistryCounter c;
  return c;
}

void ActorMgr::ForEachActor(const ForEachActorDelegate& fn, CheckOption option) {
  int32_t o = static_cast<int32_t>(option);
  if ((o & 1) && localPlayer && fn(localPlayer.Get())) return;
  auto visit = [&](auto&& pick) {
    for (auto& [id, a] : _dictActors)
      if (pick(a->actorType) && fn(a.Get())) return;
  };
  if (option == CheckOption::eAll)
    visit([](ActorType) { return true; });
  else if (o & 2)
    visit([](ActorType t) { return t == ActorType::ePlayer || t == ActorType::eMonster; });
  else if (o & 4)
    visit([](ActorType t) { return t == ActorType::ePlayer || t == ActorType::eMonster || t == ActorType::eEscort; });
  else if (o & 8)
    visit([](ActorType t) { return t == ActorType::ePlayer; });
}

void ActorMgr::Update() {
  float time = Time::time();
  CheckUnusedCommonModel(time, false);
  if (monsterPool) monsterPool->Update(time);
  if (dropPool) dropPool->Update(time);
  UpdateActor(time);
  UpdateTriggers();
  if (nextUpdatePlayerVisibilityTime < time || bFroceUpdatePlayerVisible) {
    bFroceUpdatePlayerVisible = false;
    if (localPlayer) updatePlayerVisibility();
    nextUpdatePlayerVisibilityTime = time + nextUpdatePlayerVisibilityTick;
  }
  UpdateReadyModel();
  UpdateDestoryModel();
}

void ActorMgr::updatePlayerVisibility() { ActorItor::UpdatePlayerVisibility(); }

CustomActor* ActorMgr::GetNextTarget(Vector3 pos, bool useNearest, int32_t targetType) {
  return ActorItor::GetNextTarget(pos, useNearest, targetType);
}

Player* ActorMgr::GetPlayerByName(const std::string& name) { return ActorItor::GetPlayerByName(name); }

CustomActor* ActorMgr::GetSkillTargetByName(const std::string& name, int32_t targetType) {
  return ActorItor::GetSkillTargetByName(name, targetType);
}

CustomActor* ActorMgr::GetSkillTarget(int32_t targetType) {
  CustomActor* current = GetCurrentTarget();
  if (current && localPlayer && localPlayer->CanAttack(current, true)) return current;
  return SwitchTarget(true, targetType);
}

CustomActor* ActorMgr::SwitchTarget(bool useNearest, int32_t targetType) {
  if (!localPlayer) return nullptr;
  CustomActor* next = ActorItor::GetNextTarget(localPlayer->GetPositon(), useNearest, targetType);
  if (next || localPlayer->GetLockTargetId() == 0) SetCurrentSelectTarget(next, false);
  return next;
}

void ActorMgr::LateUpdate() { LateUpdateActor(Time::time()); }

namespace {
// Runs step on the local player and on a snapshot of the registry, then removes the marked
// ones: actors made during the walk start with the next frame.
template <class Step>
void WalkActors(float time, Step step) {
  if (ActorMgr::localPlayer) step(ActorMgr::localPlayer.Get(), time);
  ActorMgr::tempDestroyActors.clear();
  std::vector<Ref<CustomActor>> snapshot;
  snapshot.reserve(ActorMgr::_dictActors.size());
  for (auto& [id, a] : ActorMgr::_dictActors) snapshot.push_back(a);
  for (auto& a : snapshot) {
    // Removed by an earlier actor's update in this pass.
    if (ActorMgr::GetActor(a->globalId()) != a.Get()) continue;
    step(a.Get(), time);
    if (a->IsMarkDestroy()) ActorMgr::tempDestroyActors.push_back(a);
  }
  auto marked = std::move(ActorMgr::tempDestroyActors);
  ActorMgr::tempDestroyActors.clear();
  for (auto& a : marked) ActorMgr::RemoveActor(a->globalId(), true);
}
}  // namespace

void ActorMgr::UpdateActor(float time) {
  WalkActors(time, [](CustomActor* a, float t) { a->OnUpdate(t); });
}

void ActorMgr::LateUpdateActor(float time) {
  WalkActors(time, [](CustomActor* a, float t) { a->OnLateUpdate(t); });
}

void ActorMgr::UpdateTriggers() {
  if (!sceneTriggers || !localPlayer || lastTriggerId < 0) return;
  const TriggerInfo* row = nullptr;
  int32_t id = getCurrentTriggerId(&row);
  float now = Time::time();
  if (id == 0) {
    lastTriggerId = 0;
  } else if (id == lastTriggerId) {
    if (now - lastTriggerTime >= 20.0f) {
      lastTriggerTime = now;
      OnFireTrigger(*row);
    }
  } else {
    lastTriggerId = id;
    BattleModule::SendSceneTrigger(id);
    lastTriggerTime = now;
    OnFireTrigger(*row);
  }
}

int32_t ActorMgr::getCurrentTriggerId(const TriggerInfo** row) {
  if (row) *row = nullptr;
  if (!sceneTriggers || !localPlayer || !localPlayer->TF) return 0;
  Vector3 p = localPlayer->TF->position();
  for (auto& t : *sceneTriggers) {
    if (t.IsValid() && t.info.Contains(p)) {
      if (row) *row = &t.info;
      return t.info.nId;
    }
  }
  return 0;
}

void ActorMgr::UpdateLocalPlayerPosition() {
  if (lastTriggerId < 0) lastTriggerId = getCurrentTriggerId(nullptr);
}

void ActorMgr::ResetAll() {
  Clear();
  if (localPlayer) {
    localPlayer->OnDestroy();
    localPlayer->DestroyGameObject();
  }
  localPlayer = nullptr;
  localPlayerId = 0;
  monsterPool.reset();
  dropPool.reset();
  sceneTriggers.reset();
  lastTriggerId = -1;
  lastTriggerTime = 0;
  SelectedTarget = CurrentSelectTurns = 0;
  visibleGlobalIdInfos.clear();
  actorEvents.clear();
  bHidePet = false;
  nextUpdatePlayerVisibilityTime = 0;
  bFroceUpdatePlayerVisible = false;
  ActorItor::Reset();
  if (_instance && _instance->IsAlive()) EngineObject::DestroyImmediate(_instance->gameObject());
  _instance = nullptr;
  if (Alive(_actorMgrRoot)) EngineObject::DestroyImmediate(_actorMgrRoot.Get());
  _actorMgrRoot = nullptr;
  if (Alive(_modelCacheRoot)) EngineObject::DestroyImmediate(_modelCacheRoot.Get());
  _modelCacheRoot = nullptr;
}

}  // namespace OvyraExtend
