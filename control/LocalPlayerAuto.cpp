// The local player's automatic play: auto-fight (start, stop, the loop pass, target choice,
// the walk back to the start point), the automatic action handed back to the scripts after
// the player stops giving commands, the idle-long-time notice, and the auto-fight,
// automatic-dig and trustee badges.
#include <exception>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"
#include "fx/UIEffectManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Keyed by row name, because LazyGlobal looks a missing row up again on every call and would
// otherwise log each time.
LogOnce<std::string> gAutoMissingRows("auto play's missing global rows", ProcessState::Layer::World);

// A lazily read global row: read while the stored value is negative; a missing or negative
// row counts as 0 seconds for its user.
int32_t LazyGlobal(int32_t& field, const char* name) {
  // A row of 30 is stored and not read again. A missing row leaves the field negative, so one that
  // turns up later is still found; a row of -5 is stored, read anew on each call and answered as
  // 0.
  if (field < 0) {
    const GlobalInfo* g = DataManager::globalDataProvider ? DataManager::globalDataProvider->GetGlobalInfo(name) : nullptr;
    if (g) {
      field = g->IntegerValue;
    } else {
      if (gAutoMissingRows.First(name)) Debug::LogError(Format("LocalPlayer: global row {0} is missing, 0 is used", name));
    }
  }
  return field < 0 ? 0 : field;
}

// Height is left out because a pending path request is compared with a y of 0.
bool SamePlanePoint(Vector3 a, Vector3 b) { return Util::AlmostEquals(a.x, b.x) && Util::AlmostEquals(a.z, b.z); }

// A script callback that fails, or answers no boolean, is logged as a failed engine hook is,
// and counts as a no.
bool Ask(const Ref<Callables::AutoDoAction>& hook) {
  try {
    return hook->Invoke();
  } catch (const std::exception& e) {
    Debug::LogException(e);
    return false;
  }
}

// A failing script callback is logged and goes no further, so it cannot break off the start or
// stop that called it.
void TellAutoFight(bool on) {
  if (!LogicManager::fActionAutoFight) return;
  try {
    LogicManager::fActionAutoFight->Invoke(on);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
}
}  // namespace

// ----- start and stop -----

void LocalPlayer::StartAutoFight(const std::optional<std::string>& target) {
  // A repeated start changes nothing, so the start point and the target name of the running
  // auto-fight stay.
  if (m_bIsOnAutoFight) return;
  // Set before anything is told, since OnAutoFightStartCallBack at the end informs the scripts
  // only while this flag is on.
  m_bIsOnAutoFight = true;
  m_AutoFightStartPoint = GetPositon();
  m_sAutoFightTarget = target.value_or(std::string());
  m_AutoFightSceneId = LogicManager::sceneId;
  Debug::Log(Format("auto-fight on at ({0:F1}, {1:F1})", m_AutoFightStartPoint.x, m_AutoFightStartPoint.z));
  if (ActorController* hud = GetActorController()) hud->OnAutoFightChange(true);
  ShowAutoFightUIEffect();
  // The old walk's scene and callback are cleared first, so cancelPathing no longer finds them.
  pathTargetSceneId = 0;
  pathCallBack = nullptr;
  cancelPathing();
  // Following and the trustee state end here, as auto-fight takes over the choice of where to go
  // and what to attack.
  SetFollowPlayer(std::nullopt, 0);
  SetFollowActor(0);
  ToStopTrustee();
  if (OnSwitchAutoFightAction) OnSwitchAutoFightAction(true);
  OnAutoFightStartCallBack();
}

void LocalPlayer::StopAutoFight() {
  if (!m_bIsOnAutoFight) return;
  // Dropped before the controller, the listener and the scripts hear of it, so a call to
  // StopAutoFight from one of them returns at once.
  m_bIsOnAutoFight = false;
  m_sAutoFightTarget.clear();
  m_AutoFightSceneId = 0;
  Debug::Log("auto-fight off");
  if (ActorController* hud = GetActorController()) hud->OnAutoFightChange(false);
  RemoveAutoFightUIEffect();
  m_bAutoFightReturn = false;
  if (OnSwitchAutoFightAction) OnSwitchAutoFightAction(false);
  TellAutoFight(false);
}

void LocalPlayer::SwitchAutoFight() {
  if (m_bIsOnAutoFight)
    StopAutoFight();
  else
    StartAutoFight(std::nullopt);
}

// Makes the present place the new centre of auto-fight. Storing the scene along with the point
// matters after a scene change: processAutoFight stops auto-fight when the stored scene is not the
// current one.
void LocalPlayer::CheckResetAutoFightPos() {
  if (!m_bIsOnAutoFight) return;
  m_AutoFightStartPoint = GetPositon();
  m_AutoFightSceneId = LogicManager::sceneId;
}

// Opens a window of kAutoFightSyncWait in which SetAutoDoActionWait does not call here again, so a
// run of key presses does not tell the scripts each time. The window opens even with auto-fight
// off.
void LocalPlayer::OnAutoFightStartCallBack() {
  m_fAutoFightSyncWaitTime = Time::time() + kAutoFightSyncWait;
  if (m_bIsOnAutoFight) TellAutoFight(true);
}

// ----- the loop pass -----

bool LocalPlayer::processAutoFight() {
  // One pass of auto-fight, which takes the first step that applies and answers false on every
  // path. The steps compete in a fixed order: target, pick-up, walk back, and last a walk to a
  // point.
  const float now = Time::time();
  if (!m_bIsOnAutoFight || now < m_fAutoFightWait) return false;
  if (m_AutoFightSceneId != LogicManager::sceneId) {
    StopAutoFight();
    return false;
  }
  if (now < m_fAutoFightTick || HasPlayerState(PlayerState::eCollect)) return false;
  // Set before the work, so the next pass waits the full interval however this one ends.
  m_fAutoFightTick = now + kAutoFightTickInterval;
  nAutoFightReturnDistance = 0;
  // With monsters first, a target is sought before pick-up and the walk back; otherwise the same
  // search comes after both. The distance reset above stays 0 unless CheckAutoFightReturn is
  // reached.
  if (bGuaJiPriorMonster && CheckSkillTargetId()) return false;
  if (AutoPickUpAndCollect()) return false;
  if (CheckAutoFightReturn(nAutoFightReturnDistance)) return false;
  if (!bGuaJiPriorMonster && CheckSkillTargetId()) return false;
  PathToPoint(nAutoFightReturnDistance);
  return false;
}

// True means the pass has its work: a target is already set, one was just found, or a change show
// began. In the last case no target is set yet, and a later pass looks again.
bool LocalPlayer::CheckSkillTargetId() {
  if (skillTargetId != 0) return true;
  CustomActor* target = ActorMgr::GetSkillTargetByName(m_sAutoFightTarget, targetType);
  if (!target) return false;
  if (bOpenChangeShow && !bChangeModel && SelfChangeShow(true)) return true;
  // The skill chosen here goes along with the target; it is 0 when GetNextSkill started something
  // else or found none.
  const int32_t next = GetNextSkill();
  SetSkillTarget(target->globalId(), next, false);
  Debug::Log(Format("auto-fight target {0} (table id {1}), next skill {2}", target->globalId(), target->configId, next));
  return true;
}

bool LocalPlayer::CheckAutoFightReturn(float& distance) {
  // Filled on every path, because processAutoFight hands it on to PathToPoint when no return is
  // needed.
  distance = Vector3::Distance(GetPositon(), m_AutoFightStartPoint);
  const Vector3 start = m_AutoFightStartPoint;
  // Once begun, the walk back lasts until the player is within 1 of the start point, not merely
  // back inside MaxAutoFighDist. The wide gap keeps the player from turning round at the border.
  if (m_bAutoFightReturn) {
    if (distance < 1) {
      m_bAutoFightReturn = false;
      Debug::Log("auto-fight back at the start point");
      return false;
    }
    const bool running = UnderPathing() || pathRequest.has_value();
    // A request still waiting counts before the path already running, since it names where the
    // player goes next.
    const Vector3 to = pathRequest ? Vector3(pathRequest->x, 0, pathRequest->z) : pathTargetPos;
    // Already heading for the start point, so no second path is asked for. A walk to any other
    // place is replaced below.
    if (running && !SamePlanePoint(to, start)) return false;
    PathTo(m_AutoFightSceneId, start.x, start.z, 0, nullptr, true, true, false, false, false, 0,
           PathReasonValue::eKillMon);
    return true;
  }
  // Reaching exactly MaxAutoFighDist already sends the player back.
  if (distance < MaxAutoFighDist && m_AutoFightSceneId == LogicManager::sceneId) return false;
  // A play function other than 0 keeps a new walk back from starting.
  if (playFunc != 0) return false;
  m_bAutoFightReturn = true;
  Debug::Log(Format("auto-fight walks back to ({0:F1}, {1:F1}) from {2:F1} away", start.x, start.z, distance));
  PathTo(m_AutoFightSceneId, start.x, start.z, 0, nullptr, true, true, false, false, false, 0,
         PathReasonValue::eCommon);
  // The target has to go as well: traceSkillTarget would otherwise path to the monster again and
  // undo the walk back.
  SetSkillTarget(0, -1, false);
  ActorMgr::SetCurrentSelectTarget(static_cast<CustomActor*>(nullptr), false);
  return true;
}

// ----- play function, automatic action, idle-long-time notice -----

void LocalPlayer::SetPlayFuncData(int32_t funcId, bool priorMonster) {
  playFunc = funcId;
  bGuaJiPriorMonster = priorMonster;
  // Without a row for the function, the idle-action setting keeps its earlier value.
  if (DataManager::globalDataProvider)
    if (const PlayFuncInfo* row = DataManager::globalDataProvider->GetPlayFuncDataInfo(funcId))
      bPlayFuncIdleLongTimeAction = row->bIdleLongTimeAction;
}

int32_t LocalPlayer::IdleStopNoticeTime() { return LazyGlobal(_IdleStopNoticeTime, "nIdleStopNoticeTime"); }

int32_t LocalPlayer::nAutoDoActionTime() { return LazyGlobal(_nAutoDoActionTime, "nAutoDoActionTime"); }

void LocalPlayer::SetAutoDoActionWait(uint8_t reason) {
  autoDoActionWaitReason = reason;
  // Reasons 2 and 3 are only recorded and leave the running wait as it is.
  if (reason == 2 || reason == 3) return;
  const float now = Time::time();
  // With a row value of 30, a command at second 100 makes the action due at 130; each further
  // command moves it on.
  m_fAutoDoActionWait = now + static_cast<float>(nAutoDoActionTime());
  if (m_fAutoFightSyncWaitTime <= now) OnAutoFightStartCallBack();
}

bool LocalPlayer::ProcessAutoDoAction() {
  if (m_fAutoDoActionWait <= 0 || Time::time() < m_fAutoDoActionWait) return false;
  // Cleared before the hook runs, so the action comes once per wait and a new wait set by the hook
  // survives. 0 means that none is pending.
  m_fAutoDoActionWait = 0;
  return LogicManager::fAutoDoAction ? Ask(LogicManager::fAutoDoAction) : false;
}

void LocalPlayer::SetIdleLongTimeWait() { nIdleTimeWait = Time::time() + static_cast<float>(IdleStopNoticeTime()); }

void LocalPlayer::ProcessIdleLongTimeUpdate() {
  const float now = Time::time();
  if (nIdleTimeWait <= 0 || now < nIdleTimeWait) return;
  // When the play function does not allow the notice, or the player is not visible, it is dropped
  // until SetIdleLongTimeWait arms it again.
  if (!bPlayFuncIdleLongTimeAction || !IsVisible()) {
    nIdleTimeWait = 0;
    return;
  }
  // Without a listener the notice stays due and is tried again next frame.
  if (!LogicManager::fLongIdleAutoHangup) return;
  // A yes from the hook ends the notice. A no, or a failure, which Ask turns into a no, brings it
  // back after kIdleNoticeRetry.
  nIdleTimeWait = Ask(LogicManager::fLongIdleAutoHangup) ? 0 : now + kIdleNoticeRetry;
}

// ----- badges and trustee -----

void LocalPlayer::ShowAutoFightUIEffect() {
  // The stored reference keeps a second badge from being played over the first.
  if (!autoFightEffect) autoFightEffect = PlayBottomUIEffect(kAutoFightUIEffect);
}

void LocalPlayer::RemoveAutoFightUIEffect() {
  // The effect may already be gone while the reference is still held, hence the test before
  // Destroy; the reference is dropped either way.
  if (Alive(autoFightEffect)) autoFightEffect->Destroy();
  autoFightEffect = nullptr;
}

// Hiding takes effect in any state, showing only while auto-fight is on.
void LocalPlayer::CheckShowAutoFightEffect(bool show) {
  if (!show)
    RemoveAutoFightUIEffect();
  else if (m_bIsOnAutoFight)
    ShowAutoFightUIEffect();
}

namespace {
// A badge that only takes its place under the top layer.
Ref<UIEffectInstance> PlayTopBadge(uint32_t effectId, const Ref<Transform>& top) {
  UIEffectManager* ui = LocalPlayer::uiEffectManager();
  // With no effect manager the badge stays null, so the next request to show it tries again.
  if (!ui) return nullptr;
  // The callback captures its own copy of the reference to the layer, so it does not rely on the
  // caller's variable when it runs.
  return ui->PlayEffect(effectId, top.Get(), Vector3(0, 0, 0), [top](UIEffectInstance* e) {
    if (e) e->SetUIParent(top.Get());
  }, false);
}
}  // namespace

void LocalPlayer::ShowAutoWabaoUIEffect() {
  if (!autoWabao) autoWabao = PlayTopBadge(kAutoWabaoUIEffect, uiTopLayerTrans);
}

void LocalPlayer::RemoveAutoWabaoUIEffect() {
  if (Alive(autoWabao)) autoWabao->Destroy();
  autoWabao = nullptr;
}

void LocalPlayer::ShowTrusteeUIEffect() {
  if (!trusteeEffect) trusteeEffect = PlayTopBadge(kTrusteeUIEffect, uiTopLayerTrans);
}

// The held badge doubles as the sign that the trustee state is on: without it the scripts are not
// told. Starting auto-fight and being struck both end the state through here.
void LocalPlayer::ToStopTrustee() {
  if (!trusteeEffect) return;
  Util::PCallMethod("CBattleModule", "StopTrusteeExpState");
  if (Alive(trusteeEffect)) trusteeEffect->Destroy();
  trusteeEffect = nullptr;
}

// Ends the trustee state too, but tells the caller whether there was one, and drops the badge
// before the scripts are told.
bool LocalPlayer::RemoveTrusteeUIEffect() {
  if (!trusteeEffect) return false;
  if (Alive(trusteeEffect)) trusteeEffect->Destroy();
  trusteeEffect = nullptr;
  Util::PCallMethod("CBattleModule", "StopTrusteeExpState");
  return true;
}

// ----- struck -----

void LocalPlayer::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) {
  Player::Struck(sponsor, damage, isHuiXin, isYinZhi, ds);
  // The attacker becomes the selection only if nothing is selected, so a blow does not take away
  // the player's own choice.
  if (sponsor && !ActorMgr::GetCurrentTarget()) ActorMgr::SetCurrentSelectTarget(sponsor, false);
  ToStopTrustee();
  StopFollowRide();
}

}  // namespace OvyraExtend
