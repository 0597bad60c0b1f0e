// The local player's life cycle: construction, Init, the per-frame order, the scene notices,
// control enabling, visibility and model hooks, positions, the idle decision and destruction.
#include "control/LocalPlayer.h"
#include "skills/SkillModule.h"

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "skills/BattleModule.h"
#include "actors/EcsortObject.h"
#include "framework/DataManager.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "fx/EffectInstance.h"
#include "fx/SettingManager.h"
#include "fx/UIEffectManager.h"
#include "scene/CustomSceneManager.h"
#include "scene/SceneDataProvider.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// The rows every local player reads; a missing one reads as 0, reported once per row.
LogOnce<std::string> gMissingRows("local player's missing global rows", ProcessState::Layer::World);

int32_t FireSkillRow(const char* name) {
  // Without the global table at all its loader has already said so.
  if (!DataManager::globalDataProvider) return 0;
  const GlobalInfo* g = DataManager::globalDataProvider->GetGlobalInfo(name);
  if (g) return g->IntegerValue;
  if (gMissingRows.First(name)) Debug::LogError(Format("LocalPlayer: global row {0} is missing, 0 is used", name));
  return 0;
}


const char* const kCombinedShader = "Zol/Charactors/Char-BRDF-Combine-Local";
const char* const kBodyShader = "Zol/Charactors/Char-BRDF-Local";
}  // namespace

// All callers share this one buffer, so a result has to be read before the next path query
// overwrites it.
std::array<float, LocalPlayer::kPathResultSize>& LocalPlayer::_pathResult() {
  static std::array<float, kPathResultSize> buffer{};
  return buffer;
}

namespace {
// The UI effect manager once found; a reset lets go of it with the scene it belonged to.
// Never destroyed: a manager must not be released after the scene is gone at exit.
Ref<UIEffectManager>& FoundUIEffects() {
  static auto* found = new Ref<UIEffectManager>();
  return *found;
}
const bool kUIEffectsReset =
    ProcessState::OnReset("local player ui effects", ProcessState::Layer::World, [] { FoundUIEffects() = nullptr; });
}  // namespace

UIEffectManager* LocalPlayer::uiEffectManager() {
  Ref<UIEffectManager>& cached = FoundUIEffects();
  // A manager that has died is looked up again, so callers should ask each time and not keep the
  // pointer.
  if (!Alive(cached)) cached = Ref<UIEffectManager>(AppFacade::LiveManager<UIEffectManager>("UIEffectManager"));
  return Alive(cached) ? cached.Get() : nullptr;
}

LocalPlayer::LocalPlayer()
    : nFireSkillOffsetX(FireSkillRow("nFireSkillOffsetX")),
      nFireSkillOffsetY(FireSkillRow("nFireSkillOffsetY")),
      nFireSkillRandomRangeX(FireSkillRow("nFireSkillRandomRangeX")),
      nFireSkillRandomRangeY(FireSkillRow("nFireSkillRandomRangeY")),
      nFireSkillRandomAngle(FireSkillRow("nFireSkillRandomAngle")),
      nFireSkillDistanceX(FireSkillRow("nFireSkillDistanceX")) {}

LocalPlayer::~LocalPlayer() = default;

CustomSceneManager* LocalPlayer::sceneMgr() {
  if (!_sceneMgr) _sceneMgr = AppFacade::LiveManager<CustomSceneManager>("CustomSceneManager");
  return _sceneMgr;
}

bool LocalPlayer::Init(ActorType type, uint32_t globalId, uint16_t actorId, uint8_t configType) {
  // If the base class refuses, nothing below has been created or registered yet.
  if (!Player::Init(type, globalId, actorId, configType)) return false;
  m_QualityMgr = AppFacade::LiveManager<QualityManager>("QualityManager");
  if (SettingManager* s = AppFacade::LiveManager<SettingManager>("SettingManager")) {
    SetPickUpTypes(s->pick_color());
    targetType = s->target_select();
  }
  Ref<AttrModule> attr(new AttrModule());
  _attrModule = attr.Get();
  AddModule(attr);
  Ref<SkillModule> skills(new SkillModule());
  _skillModule = skills.Get();
  AddModule(skills);
  _sendByteBuffer = Ref<ByteBuffer>(new ByteBuffer());
  if (Alive(gameObject)) {
    gameObject->SetName("LocalPlayer");
    Ref<ActorController> c = gameObject->GetComponent<ActorController>();
    // A controller already on the object is reused, so a second one is not added beside it.
    if (!c) c = gameObject->AddComponent<ActorController>();
    c->Init(this);
  }
  if (ActorShowDataProvider* p = DataManager::actorShowDataProvider) {
    runFootPrintInfo = p->GetFootPrintInfo(1, actorId);
    fightRunFootPrintInfo = p->GetFootPrintInfo(2, actorId);
  }
  if (GameObject* top = LogicManager::TopLayer()) uiTopLayerTrans = Ref<Transform>(top->transform());
  if (EventManager* events = AppFacade::LiveManager<EventManager>("EventManager")) {
    events->AddEventListener("OnPlayPlot", EventHandler::Bind(this, &LocalPlayer::PlayPlotEvent));
    // Remembers that the listener was really added, so OnDestroy removes it only in that case.
    listeningPlot_ = true;
  }
  return true;
}

void LocalPlayer::PlayPlotEvent(Object*, EventArgs*) { OnPlayPlot(); }

void LocalPlayer::OnUpdate(float time) {
  // stop is set by OnSwitchScene and cleared by OnReadyForRun, so nothing here runs while a scene
  // is being changed.
  if (IsDestroyed() || stop) return;
  Player::OnUpdate(time);
  // The base update can end with the player destroyed, so the test is repeated before the modules
  // and the HUD are touched.
  if (IsDestroyed()) return;
  UpdateFlyEffect();
  if (_skillModule) _skillModule->UpdateSkill();
  ActorController* hud = GetActorController();
  if (hud) hud->UpdateController(time);
  processFootPrint();
  updateTargetTipPath();
  if (m_QualityMgr) {
    bool high = false;
    // Auto fight never asks for the high frame rate; otherwise a path, a jump or a held move stick
    // does.
    if (!m_bIsOnAutoFight)
      high = IsPathing() || IsJumping() || (hud && hud->IsKeyDown(Control::eJoyMove));
    m_QualityMgr->SetHighFrameMode(high);
  }
  // A countdown in updates, where 0 means off: a value of 3 shows the effect on the third update
  // from now.
  if (showAutoPathEffectFrame != 0 && --showAutoPathEffectFrame == 0) showAutoPathUIEffect();
  if (IsFollowMasterRide()) return;
  // The long-idle check runs only when no automatic action was carried out in this update.
  if (!ProcessAutoDoAction()) ProcessIdleLongTimeUpdate();
}

// ----- scene notices -----

void LocalPlayer::OnSwitchScene(int32_t oldSceneId, int32_t newSceneId) {
  switchedTo = newSceneId;
  mateReady = false;
  readyForRun = false;
  renderForRun = false;
  const std::optional<std::string> oldFile = SceneDataProvider::SceneFileOf(oldSceneId);
  const std::optional<std::string> newFile = SceneDataProvider::SceneFileOf(newSceneId);
  // Two scene ids can share one scene file. In that case movement, skill target and auto fight
  // carry on; if either file is unknown, the scenes count as different and all of them are
  // stopped.
  if (!oldFile || !newFile || *oldFile != *newFile) {
    StopMove(false);
    StopSkillAttack();
    skillTargetId = 0;
    traceSkillId = -1;
    StopAutoFight();
    fightStateOverTime = 0;
  }
  ClearFlyEffect();
  // Takes one count from each control counter. OnReadyForRun gives both back, so the two notices
  // have to come in pairs or control stays off.
  SetControlEnabled(false);
  SetAttackControlEnabled(false);
  const Vector3 p = GetPositon();
  nLimitCenterX = p.x;
  nLimitCenterZ = p.z;
  nLimitW = nLimitH = 0;
  SetTargetTip(0, 0, false);
  // Only a path that was aimed at the scene just left is dropped. One aimed at another scene is
  // kept, and OnReadyForRun resumes it.
  if (pathTargetSceneId != 0 && pathTargetSceneId == oldSceneId) cancelPathing();
  lastMovePos = Vector3();
  stop = true;
}

void LocalPlayer::OnMateReady() {
  mateReady = true;
  if (ActorController* c = GetActorController()) c->OnMateReady();
}

void LocalPlayer::OnReadyForRun() {
  readyForRun = true;
  if (bFirstEnterWord || pathTargetSceneId == 0) {
    bFirstEnterWord = false;
    SetAutoDoActionWait(0);
  }
  // A running idle deadline starts afresh, so time spent loading does not count as idling.
  if (nIdleTimeWait > 0) nIdleTimeWait = Time::time() + static_cast<float>(IdleStopNoticeTime());
  SetControlEnabled(true);
  SetAttackControlEnabled(true);
  if (ActorController* c = GetActorController()) c->OnReadyForRun();
  RefreshMiddleCameraDistance();
  if (pathTargetSceneId != 0) {
    bool same = false;
    // The path resumes after control is given back, because taking control away is what stops
    // movement.
    continuePath(same, false);
  }
  stop = false;
}

void LocalPlayer::OnRenderForRun() {
  renderForRun = true;
  if (ActorController* c = GetActorController()) c->OnRenderForRun();
}

// ----- control enabling -----

int32_t* LocalPlayer::controlCounter(bool attack) const {
  // The counts live on the HUD controller when there is one and in the player's own fields
  // otherwise, so callers always get a valid counter.
  if (ActorController* c = GetActorController()) return attack ? &c->EnableAttackControlRefer : &c->EnableControlRefer;
  return attack ? &noHudAttackControlRefer_ : &noHudControlRefer_;
}

int32_t LocalPlayer::ControlRefer() const { return *controlCounter(false); }
int32_t LocalPlayer::AttackControlRefer() const { return *controlCounter(true); }

// The counter is 0 when control is on and negative by the number of open disables. Two disables
// give -2, one enable gives -1 and control is still off, and the second enable gives 0 and turns
// it on. Extra enables at 0 are ignored.
void LocalPlayer::SetControlEnabled(bool enable) {
  int32_t& refer = *controlCounter(false);
  if (enable) {
    if (refer < 0) ++refer;
  } else {
    const bool first = refer == 0;
    // The count drops before the player is set to idle, because doSetToIdleAction reads it and
    // must already see control as off. Only the first disable stops the player; nested ones just
    // count.
    --refer;
    if (first) {
      StopMove(true);
      StopSkillAttack();
      setToIdleAction();
    }
  }
  controlEnabled = refer == 0;
}

void LocalPlayer::SetAttackControlEnabled(bool enable) {
  int32_t& refer = *controlCounter(true);
  // A plain running sum, in which one disable and one enable cancel out in either order.
  refer += enable ? 1 : -1;
}

// ----- visibility, layer and model hooks -----

bool LocalPlayer::SetVisible(bool show) {
  const bool changed = Player::SetVisible(show);
  // Only a real change of visibility is counted. Repeating the same call would otherwise unbalance
  // the control counter.
  if (changed) SetControlEnabled(show);
  return changed;
}

void LocalPlayer::setMatTransColor(Material* mat) {
  if (mat) mat->SetColor("_TransColor", Color(3 / 255.0f, 57 / 255.0f, 84 / 255.0f, 1));
}

void LocalPlayer::onModelLoaded(GameObject* new_model, int32_t modelId) {
  Player::onModelLoaded(new_model, modelId);
  if (Alive(new_model)) {
    Renderer* target = nullptr;
    const char* wanted = kBodyShader;
    // A "combined" child is preferred over "body", and each has its own shader. If neither exists,
    // target stays null and the material step is skipped.
    if (Transform* combined = new_model->transform()->Find("combined")) {
      target = combined->gameObject()->GetComponent<SkinnedMeshRenderer>().Get();
      wanted = kCombinedShader;
    } else if (Transform* body = new_model->transform()->Find("body")) {
      target = body->gameObject()->GetComponent<SkinnedMeshRenderer>().Get();
      if (!target) target = body->gameObject()->GetComponent<Renderer>().Get();
    }
    Material* shared = target ? target->sharedMaterial() : nullptr;
    const std::string current = shared && shared->shader() ? shared->shader()->name() : std::string();
    // Left alone are a model that already has the wanted shader and one whose shader ShaderManager
    // counts as a lower one.
    if (shared && current != wanted && !ShaderManager::IsLowerShader(current)) {
      auto* shaders = AppFacade::LiveManager<ShaderManager>("ShaderManager");
      Shader* shader = shaders ? shaders->FindShader(wanted) : Shader::Find(wanted).Get();
      // A model without the shader keeps its material.
      if (shader) {
        // The shader is changed on a copy, since the shared material may also be used by other
        // objects.
        Ref<Material> copy(new Material(*shared));
        copy->SetShader(shader);
        setMatTransColor(copy.Get());
        target->SetMaterial(copy.Get());
      }
    }
  }
  SetAnimationCullingType(AnimationCullingType::AlwaysAnimate);
}

void LocalPlayer::SetAnimationCullingType(AnimationCullingType t) {
  Animation* a = ActorAnimation();
  if (a && a->cullingType != t) a->cullingType = AnimationCullingType::AlwaysAnimate;
}

// ----- positions -----

void LocalPlayer::SetPosition(float posX, float posY) {
  Player::SetPosition(posX, posY);
  checkContinuePath();
}

void LocalPlayer::SetPosition(Vector3 p) {
  Player::SetPosition(p);
  checkContinuePath();
}

void LocalPlayer::_SetPosition(Vector3 p) {
  Player::_SetPosition(p);
  // The scene manager and the actor manager are told only after the base class has moved the
  // player.
  if (CustomSceneManager* s = sceneMgr()) s->SetPosition(p.x, p.z);
  ActorMgr::UpdateLocalPlayerPosition();
  trackNpcId = 0;
}

// ----- actions -----

bool LocalPlayer::SetAction(ActionType type, int32_t param, float time, float cross, bool loopAnimation,
                            bool showLastFrame) {
  // The old action and parameter are saved first, because the base call may replace both and the
  // step sounds depend on the difference.
  const ActionType oldType = currentAction;
  const int32_t oldParam = currentActionParam;
  const bool started = Player::SetAction(type, param, time, cross, loopAnimation, showLastFrame);
  const bool wasRun = oldType == ActionType::Run, isRun = currentAction == ActionType::Run;
  // Step sounds are prepared again on entering or leaving a run, and when the parameter changes
  // during one.
  if (wasRun != isRun || (isRun && oldParam != currentActionParam)) prepareStepSounds();
  if (type == ActionType::Idle && param == 1) ToStopTrustee();
  if (type == ActionType::Idle || type == ActionType::Hurt) {
    // A deadline already running is kept, so going from hurt to idle does not prolong the wait.
    // Any other action clears it.
    if (nIdleTimeWait <= 0) nIdleTimeWait = Time::time() + static_cast<float>(IdleStopNoticeTime());
  } else {
    nIdleTimeWait = 0;
  }
  return started;
}

bool LocalPlayer::processWaitAction() {
  // The first slot has priority and one call runs at most one action; a filled second slot waits
  // for a later call.
  for (WaitAction* slot : {&InputWaitAction, &InputWaitAction2}) {
    if (!*slot) continue;
    // The slot is free before the action runs, so the action may fill it again.
    WaitAction wait = std::move(*slot);
    *slot = nullptr;
    return wait();
  }
  return false;
}

void LocalPlayer::setToIdleAction() {
  // The steps below can lead back here, for instance through stopping or a skill start. A nested
  // call returns at once, so the decision is not made twice.
  if (m_boSettingIdleAction) return;
  IdleGuard guard(m_boSettingIdleAction);
  doSetToIdleAction();
}

// Chooses what the player does next, in falling priority: a queued skill, death, the reduced
// choice while control is off, the fight stance, waiting input, attacks and movement, tracing a
// target, following, auto fight, the path, and last the idle action. Most steps return once they
// have taken over, so moving one changes which of two competing wishes wins.
void LocalPlayer::doSetToIdleAction() {
  if (IsRemoteRunning) return;
  if (_nextSkillId != 0) {
    const uint32_t skill = _nextSkillId;
    const uint8_t level = _nextSkillLevel;
    // The queue is emptied before the skill starts, so a skill queued during the start is not
    // wiped afterwards.
    setNextSkillId(0, 0);
    if (battleModule) battleModule->StartRemoteSkill(skill, level, GetDir(), 0);
    return;
  }
  if (IsDie()) {
    StopAutoFight();
    trySetToIdleAction();
    return;
  }
  auto stopFollowing = [this] {
    SetFollowPlayer(std::nullopt, 0);
    SetFollowActor(0);
  };
  // With control off, input, attacks and auto fight are passed over; only following an actor and
  // walking an existing path go on.
  if (ControlRefer() < 0) {
    if (followActorGlobalId != 0) processFollowActor();
    if (!moveToNextWayPoint(true)) trySetToIdleAction();
    return;
  }
  // An end time of 0 means none is pending. Once it has passed, the fight action runs one time and
  // the time is cleared.
  if (toFightEndTime != 0 && toFightEndTime <= Time::time()) {
    doFightAction();
    toFightEndTime = 0;
    return;
  }
  if (processWaitAction()) {
    // An action waiting from input overrides following, so both kinds of following end here.
    stopFollowing();
    return;
  }
  // The tests run from left to right and stop at the first success, so a rush attack wins over a
  // normal attack, and that over moving.
  if (processRushAttack() || processAttack() || enterMoveStatement(true)) {
    stopFollowing();
    // Sets the auto fight wait to one second from now, counted from the latest attack or move.
    m_fAutoFightWait = Time::time() + 1;
    return;
  }
  if (traceSkillTarget()) return;
  if (processFollowPlayer()) return;
  if (followActorGlobalId != 0) processFollowActor();
  processAutoFight();
  if (moveToNextWayPoint(true)) return;
  if (IsMoving()) StopMove(true);
  // An action that may not end yet is left to play on; a later call then makes the change to idle.
  if (ActionCanComplete(Time::time())) trySetToIdleAction();
}

void LocalPlayer::trySetToIdleAction() {
  // During a plot an idle action with parameter 1 is not restarted. The hook may be unset, so it
  // is tested before the call.
  if (currentAction == ActionType::Idle && currentActionParam == 1 && Util::plotPlaying && Util::plotPlaying()) return;
  Player::setToIdleAction();
}

// ----- small operations -----

ActorController* LocalPlayer::GetActorController() const {
  // Looked up on each call and null when the object is gone or has no controller, so callers must
  // test the result.
  if (!Alive(gameObject)) return nullptr;
  Ref<ActorController> c = gameObject->GetComponent<ActorController>();
  return Alive(c) ? c.Get() : nullptr;
}

void LocalPlayer::StopMove(bool localStop) {
  Player::StopMove(localStop);
  // The stick is released along with the movement, whoever asked for the stop.
  if (ActorController* c = GetActorController()) c->StopJoyStick();
}

void LocalPlayer::playRunAction() {
  Player::playRunAction();
  RemoveTrusteeUIEffect();
}

void LocalPlayer::OnSkillMoveEnd(uint32_t) {
  // The skill module's follow-up attack joins with local casting.
}

void LocalPlayer::onSceneAreaChanged() {
  Player::onSceneAreaChanged();
  ActorItor::UpdateAllActorHPBarColor();
}

uint32_t LocalPlayer::GetLockTargetId() const {
  if (lockTargetId == 0) return 0;
  CustomActor* a = ActorMgr::GetActor(lockTargetId);
  // A dead or missing target reads as 0, but the stored id stays, so the lock counts again if a
  // living actor with that id returns.
  return a && !a->IsDie() ? lockTargetId : 0;
}

void LocalPlayer::SetSkillTarget(uint32_t targetId, int32_t skillId, bool lock) {
  // The lock flag changes only with the target. Using another skill on the same target keeps the
  // earlier choice.
  if (targetId != skillTargetId) lockTarget = lock;
  skillTargetId = targetId;
  skillTargetSkillId = skillId;
  traceSkillId = skillId;
}

void LocalPlayer::SetFamilyId(uint32_t id) {
  // An unchanged id returns early, which spares recolouring the health bars of all actors.
  if (id == playerFamilyId) return;
  Player::SetFamilyId(id);
  ActorItor::UpdateAllActorHPBarColor();
}

// ----- destruction -----

void LocalPlayer::OnDestroy() {
  Player::OnDestroy();
  if (ActorController* c = GetActorController()) c->Destroy();
  ClearFlyEffect();
  auto dropEffect = [](Ref<EffectInstance>& e) {
    if (Alive(e)) e->Destory();
    // Clearing the reference lets OnDestroy run twice, as can happen through Dispose, without
    // destroying an effect again.
    e = nullptr;
  };
  auto dropUi = [](Ref<UIEffectInstance>& e) {
    if (Alive(e)) e->Destroy();
    e = nullptr;
  };
  dropEffect(moveClickInstance);
  dropUi(autoFightEffect);
  dropUi(autoPathEffect);
  RemoveTrusteeUIEffect();
  dropUi(followEffect);
  dropUi(autoWabao);
  // Stops a pending countdown from creating the path effect after it has been dropped here.
  showAutoPathEffectFrame = 0;
  dropEffect(bigJumpEffect);
  dropEffect(bigJumpEffect2);
  if (listeningPlot_) {
    if (EventManager* events = AppFacade::LiveManager<EventManager>("EventManager"))
      events->RemoveEventListener("OnPlayPlot", EventHandler::Bind(this, &LocalPlayer::PlayPlotEvent));
    listeningPlot_ = false;
  }
  if (Alive(targetTipRoot)) GameObject::Destroy(targetTipRoot.Get());
  targetTipRoot = nullptr;
  dropEffect(targetTipInstance);
}

void LocalPlayer::Dispose() {
  // Comes before the object is destroyed, because the controller is found through that object and
  // could not be shut down afterwards.
  OnDestroy();
  DestroyGameObject();
}

static const bool kLocalPlayerDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "local player tunings", OvyraEngine::ProcessState::Layer::World, LocalPlayer::AutoMountDist,
    LocalPlayer::nPlayerJob, LocalPlayer::OpenToFightAction, LocalPlayer::MaxAutoFighDist,
    LocalPlayer::FollowPlayerDist, LocalPlayer::QueryFollowPlayerTime, LocalPlayer::FollowPlayerTime,
    LocalPlayer::fFollowActorTime);
}  // namespace OvyraExtend
