// The registry's instance and roots, lookups, per-frame update and scene-trigger check.
#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"

#include "actors/ActorItor.h"
#include "actors/ActorKinds.h"
#include "actors/CustomActor.h"
#include "actors/DropObj.h"
#include "control/LocalPlayer.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "resources/ResHelper.h"
#include "scene/MateScene.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ActorMgr, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

ActorMgr::State::State() = default;
ActorMgr::State::~State() = default;
ActorMgr::State& ActorMgr::State::operator=(State&&) = default;
ActorMgr::State ActorMgr::state_;
static const bool kActorMgrResetRegistered =
    ProcessState::OnReset("actor registry", ProcessState::Layer::World, &ActorMgr::ResetAll);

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
  MaxViewPlayer = PlayerPrefs::GetInt("SETTING_PLAYER_NUM", MaxViewPlayer);
  ApplyPrivateToggle(PlayerPrefs::GetString("SETTING_PRIVATE_TOGGLE_OTHER"));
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

CustomActor* ActorMgr::LocalActor() { return localPlayer.Get(); }

namespace {
// The flat list of the registry and the mirrors of its roots, made again when it changed.
struct LiveList {
  std::vector<ActorMgr::LiveActor> actors;
  std::vector<TransformMirror> mirrors;
  std::vector<Ref<Transform>> mirrored;
  uint64_t version = 0;
  bool made = false;
  const CustomActor* local = nullptr;
};
LiveList live;

void ForgetLiveList() {
  for (auto& t : live.mirrored)
    if (Alive(t)) t->SetMirror(nullptr);
  live = LiveList{};
}
}  // namespace

const std::vector<ActorMgr::LiveActor>& ActorMgr::LiveActors() {
  if (live.made && live.version == registryVersion && live.local == localPlayer.Get()) return live.actors;
  live.actors.clear();
  for (auto& [id, a] : _dictActors) {
    if (a.Get() == localPlayer.Get()) continue;
    Transform* tf = a->TF;
    if (tf && dynamic_cast<RectTransform*>(tf)) tf = nullptr;
    live.actors.push_back({a.Get(), tf, a->actorType});
  }
  // The old slots go before the array is made again; the roots are held while they
  // write into it.
  for (auto& t : live.mirrored) t->SetMirror(nullptr);
  live.mirrored.clear();
  live.mirrors.assign(live.actors.size(), TransformMirror{});
  for (size_t k = 0; k < live.actors.size(); ++k)
    if (Transform* tf = live.actors[k].tf) {
      tf->SetMirror(&live.mirrors[k]);
      live.mirrored.emplace_back(tf);
    }
  live.version = registryVersion;
  live.local = localPlayer.Get();
  live.made = true;
  return live.actors;
}

namespace {
struct RegistryCounter final : NetworkManager::ActorCounter {
  int32_t Count() const override { return ActorMgr::Count(); }
};
}  // namespace

const std::vector<TransformMirror>& ActorMgr::LiveMirrors() {
  LiveActors();
  return live.mirrors;
}

const NetworkManager::ActorCounter& ActorMgr::Counter() {
  static RegistryCounter c;
  return c;
}

void ActorMgr::ForEachActor(const ForEachActorDelegate& fn, CheckOption option) { VisitActors(option, fn); }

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

void ActorMgr::LateUpdate() {
  if (lateDrivers <= 0) LateUpdateActor(Time::time());
}

void ActorMgr::KeepWalked(Ref<CustomActor>& r) {
  for (WalkHold* h = walkHold; h; h = h->outer)
    if (h->actor == r.Get()) {
      if (!h->kept) h->kept = std::move(r);
      return;
    }
}

namespace {
// Who was registered when a walk began. Plain pointers with their ids: an entry is used only
// after its id still finds the same actor, so one removed (and perhaps freed) by an earlier
// actor's update is never touched. Kept between walks with the registry version it was taken
// at: while the registry stands still the next walk finds the same entries in it.
std::vector<std::pair<uint32_t, CustomActor*>> walkSnapshot;
uint64_t walkSnapshotVersion = 0;
bool walkSnapshotMade = false;

// Runs step on the local player and on a snapshot of the registry, then removes the marked
// ones: actors made during the walk start with the next frame.
template <class Step>
void WalkActors(float time, Step step) {
  if (ActorMgr::localPlayer) step(ActorMgr::localPlayer.Get(), time);
  ActorMgr::tempDestroyActors.clear();
  // A walk started from a step finds no kept snapshot and takes its own.
  std::vector<std::pair<uint32_t, CustomActor*>> snapshot = std::move(walkSnapshot);
  const uint64_t version = ActorMgr::registryVersion;
  if (!walkSnapshotMade || walkSnapshotVersion != version) {
    snapshot.clear();
    for (auto& [id, a] : ActorMgr::_dictActors) snapshot.emplace_back(id, a.Get());
  }
  walkSnapshotMade = false;
  // The registry holds each actor while it runs; one the registry lets go of during its own
  // step is kept by the hold to the step's end.
  ActorMgr::WalkHold hold;
  hold.outer = ActorMgr::walkHold;
  struct Unlink {
    ActorMgr::WalkHold* outer;
    ~Unlink() { ActorMgr::walkHold = outer; }
  } unlink{hold.outer};
  ActorMgr::walkHold = &hold;
  // While the registry is as the snapshot found it, each entry still finds its own actor;
  // only the local player's id answers otherwise.
  for (size_t k = 0; k < snapshot.size(); ++k) {
    const auto [id, a] = snapshot[k];
    // An actor two places on is fetched while this one runs: a hint only, it is read once its
    // id is checked.
    if (k + 2 < snapshot.size()) __builtin_prefetch(snapshot[k + 2].second);
    if ((ActorMgr::registryVersion != version || id == ActorMgr::localPlayerId) && ActorMgr::GetActor(id) != a)
      continue;
    hold.actor = a;
    step(a, time);
    if (a->IsMarkDestroy()) ActorMgr::tempDestroyActors.emplace_back(a);
    hold.actor = nullptr;
    hold.kept.Reset();
  }
  walkSnapshot = std::move(snapshot);
  walkSnapshotVersion = version;
  walkSnapshotMade = true;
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

void ActorMgr::TriggerObject::SetValid(bool v) {
  if (v == shown_->valid) return;
  if (Alive(shown_->model) && shown_->model->activeSelf() != v) shown_->model->SetActive(v);
  shown_->valid = v;
}

void ActorMgr::TriggerObject::Init() {
  Load([](Vector2 center, float y) { return TerrainUtil::GetTerrainPosition(Vector3(center.x, 0, center.y), y); });
}

void ActorMgr::TriggerObject::Load(Placement place) {
  shown_->valid = !info.bDisableOnInit;
  if (info.nShowRes == 0) return;
  std::shared_ptr<Shown> shown = shown_;
  const int32_t id = info.nId;
  const Vector2 center = info.center;
  const float dir = info.fDirDeg;
  LoadCommonModel(CommonModelType::Other, info.nShowRes, [shown, id, center, dir, place](GameObject* obj) {
    if (shown->destroyed || !Alive(obj)) return false;
    shown->model = Ref<GameObject>(obj);
    obj->SetActive(shown->valid);
    Transform* tf = obj->transform();
    try {
      tf->SetPosition(place(center, tf->position().y));
    } catch (const std::exception& e) {
      Debug::LogError(Format("UpdateTriggersID={0},x={1},y={2},msg:{3},traceback {4}", id, center.x, center.y, e.what(),
                             ""));
    }
    tf->SetRotation(Quaternion::Euler(0, dir, 0));
    return true;
  });
}

void ActorMgr::TriggerObject::Destroy() {
  shown_->destroyed = true;
  if (!shown_->model) return;
  Ref<GameObject> model = std::move(shown_->model);
  shown_->model = nullptr;
  if (Alive(model)) ReleaseCommonModel(CommonModelType::Other, info.nShowRes, model.Get());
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
  monsterPool.reset();
  DestroySceneTriggers();
  dropPool.reset();
  ActorItor::Reset();
  if (_instance && _instance->IsAlive()) EngineObject::DestroyImmediate(_instance->gameObject());
  if (Alive(_actorMgrRoot)) EngineObject::DestroyImmediate(_actorMgrRoot.Get());
  if (Alive(_modelCacheRoot)) EngineObject::DestroyImmediate(_modelCacheRoot.Get());
  ForgetLiveList();
  // The version goes on counting: caches of the registry elsewhere compare against it.
  const uint64_t version = registryVersion;
  state_ = State{};
  registryVersion = version + 1;
}

}  // namespace OvyraExtend
