// Actions: clip names, playing body and mount clips, special actions, completion and the
// action effects.
#include "actors/ActorMgr.h"
#include "fx/EffectInstance.h"
#include "actors/CustomActor.h"
#include "engine/Time.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Rejects negative values as well as Count and above. GetActionName relies on this before it uses
// the type as an index into ActionName.
bool ValidType(CustomActor::ActionType type) {
  auto i = static_cast<int32_t>(type);
  return i >= 0 && i < static_cast<int32_t>(CustomActor::ActionType::Count);
}

// Fits the clip into the wanted number of seconds: a 2 second clip with time 0.5 gets speed 4. A
// time of zero or less means the clip's own speed, which is how callers ask for it without knowing
// the length.
void SetWrap(AnimationState* s, float time, bool loop) {
  s->speed = time > 0 ? s->length() / time : 1.0f;
  s->wrapMode = loop ? WrapMode::Loop : WrapMode::ClampForever;
}

// Splits at '_' and drops empty pieces; the list is replaced only when a name results.
void OverrideList(const char* key, std::vector<std::string>& list) {
  std::optional<std::string> text = CustomActor::GlobalTableText(key);
  if (!text) return;
  std::vector<std::string> names;
  size_t start = 0;
  // The bound includes size() so that the last piece is handled by the same body. For "a__b" the
  // pieces are "a" at 0, an empty one at 2 that is skipped, and "b" at 3; start then becomes 5,
  // past the size of 4, and the loop ends.
  while (start <= text->size()) {
    size_t end = text->find('_', start);
    if (end == std::string::npos) end = text->size();
    if (end > start) names.push_back(text->substr(start, end - start));
    start = end + 1;
  }
  // A text that is empty or holds nothing but underscores yields no names, so the list keeps its
  // former content.
  if (!names.empty()) list = std::move(names);
}
}  // namespace

std::string CustomActor::GetActionName(ActionType type, int32_t param) {
  if (!ValidType(type)) {
    Debug::LogError(fmt::format("CustomActor.GetActionName: action type {0} is out of range", static_cast<int32_t>(type)));
    return std::string();
  }
  const std::string& format = ActionName[static_cast<size_t>(type)];
  // Fixed names are returned as they are; only a numbered name is built in sb.
  switch (type) {
    case ActionType::Idle:
      // Param 0 lets the actor's own idle name win. Without one, 0 falls through to
      // GetIdleActionName, as does any number outside 1 to 7, so IdleName is never indexed out of
      // range.
      if (param == 0 && m_idleName && !m_idleName->empty()) return *m_idleName;
      if (param >= 1 && param <= 7) return IdleName[static_cast<size_t>(param)];
      return GetIdleActionName();
    case ActionType::Run:
      if (param == 0 && m_runName && !m_runName->empty()) return *m_runName;
      if (param >= 1 && param <= 3) return RunName[static_cast<size_t>(param)];
      return RunName[0];
    case ActionType::Attack:
    case ActionType::Spec:
    case ActionType::Born:
    case ActionType::DiaoYu:
    case ActionType::JuQing:
    case ActionType::SkillJump: {
      // The member sb is working space that each call overwrites; the caller receives a copy. A
      // format "x{0}" with param 12 gives "x12", and a format without the marker comes back
      // unchanged.
      sb = format;
      auto at = sb.find("{0}");
      if (at != std::string::npos) sb.replace(at, 3, std::to_string(param));
      return sb;
    }
    case ActionType::eRideWedding:
      // The actor's own run name replaces params 0, 2 and 3. Otherwise 0 and 2 pick from RunName,
      // 3 picks an idle name, and any other param gets the plain format.
      if (m_runName && !m_runName->empty() && (param == 0 || param == 2 || param == 3)) return *m_runName;
      if (param == 0 || param == 2) return RunName[static_cast<size_t>(param)];
      if (param == 3) return IdleName[3];
      return format;
    default:
      return format;
  }
}

bool CustomActor::SetAction(ActionType type, int32_t param, float time, float cross, bool loop, bool showLastFrame) {
  if (!ValidType(type)) {
    Debug::LogError(fmt::format("CustomActor.SetAction: action type {0} is out of range", static_cast<int32_t>(type)));
    return false;
  }
  // With a live mount animation the caller's idle or run param is replaced by the riding one, and
  // hurt actions are refused so they cannot interrupt the ride.
  if (Alive(m_MountAnimation)) {
    if (type == ActionType::Idle) param = static_cast<int32_t>(IdleType::RideIdle);
    else if (type == ActionType::Run) param = static_cast<int32_t>(RunType::RideRun);
    else if (type == ActionType::HurtBack || type == ActionType::Hurt) return false;
  }
  bool ok = SetAction(type, GetActionName(type, param), time, cross, loop, showLastFrame, 0);
  // This has to follow the call above, because the overload taking a name resets
  // currentActionParam to -1. On failure the old param stays with the old action.
  if (ok) currentActionParam = param;
  return ok;
}

bool CustomActor::SetAction(ActionType type, std::string actionName, float time, float cross, bool loop,
                            bool showLastFrame, float beginTimePos) {
  if (!ValidType(type)) {
    Debug::LogError(fmt::format("CustomActor.SetAction: action type {0} is out of range", static_cast<int32_t>(type)));
    return false;
  }
  // actionName is passed by reference and may be replaced by the name of the mount's clip. The
  // lookup therefore has to come before the length query, the preload check and the playing, which
  // all use the final name.
  AnimationState* rideClip = GetMountActionName(type, actionName);
  float duration = time;
  // Zero asks for the natural length, from the mount clip if there is one and otherwise from the
  // body clip; with no length the action is refused. A non-zero time skips these checks, so the
  // action is recorded even if playAction then finds no clip.
  if (time == 0) {
    if (!Alive(m_ActorAnimation)) return false;
    duration = rideClip ? rideClip->length() : GetActionTime(actionName);
    if (duration <= 0) return false;
    for (const std::string& n : rideLoadActionNames) {
      if (n != actionName) continue;
      // A clip on the load list that the body lacks is handed to SetPreLoadAction with all its
      // settings. False is returned before any current action state changes, so the running action
      // carries on.
      if (!HasAction(actionName)) {
        SetPreLoadAction(type, actionName, duration, cross, loop, showLastFrame, beginTimePos);
        return false;
      }
      break;
    }
  }
  actionLastTime = 0;
  currentActionParam = -1;
  // Completion is an absolute time: a 1.5 second clip started at 10 completes at 11.5.
  // ActionCanComplete compares this with the current time.
  actionCompleteTime = duration + Time::time();
  // Set before playAction, which reads currentAction to choose the culling type and whether to
  // cross-fade.
  currentAction = type;
  playAction(actionName, duration, cross, loop, showLastFrame, beginTimePos);
  currentActionName = actionName;
  // Keeps the time as requested, so 0 stays 0 here even though the playing used the resolved
  // duration.
  currentActionTime = time;
  currentActionLoop = loop;
  currentActionShowLastFrame = showLastFrame;
  PlayMountRunAction(type, rideClip, actionName, duration, cross, loop);
  return true;
}

QualityLevels CustomActor::GetEffectQualityLevel() {
  return IsLocalPlayerGroup() ? QualityLevels::None : QualityLevels::Low;
}

void CustomActor::playAction(const std::string& name, float time, float cross, bool loop, bool showLastFrame,
                             float beginTimePos) {
  if (!Alive(m_ActorAnimation) || !IsVisible()) return;
  AnimationState* s = m_ActorAnimation->State(name);
  if (!s) return;
  // A born action animates even while its renderers are out of view; other actions may be culled
  // with them.
  SetAnimationCullingType(currentAction == ActionType::Born ? AnimationCullingType::AlwaysAnimate
                                                            : AnimationCullingType::BasedOnRenderers);
  // The looping effect belongs to the clip being replaced. It is dropped only once the new clip is
  // known to exist, so a failed lookup leaves the old clip and its effect together.
  destroyLoopEffect();
  SetWrap(s, time, loop);
  // Jumps straight to the end of the clip, with no fade, and returns before the effect lookup, so
  // a pose shown this way starts no effect.
  if (showLastFrame) {
    s->SetNormalizedTime(1);
    m_ActorAnimation->Play(name);
    return;
  }
  s->time = beginTimePos;
  if (cross > 0 && currentAction != ActionType::None)
    m_ActorAnimation->CrossFade(name, cross);
  else
    m_ActorAnimation->Play(name);
  // Effects are keyed by clip name. The clip's speed is passed on so that the effect keeps pace
  // with a stretched or shortened action.
  auto it = m_effects.find(name);
  if (it == m_effects.end() || !m_EffectMgr) return;
  Ref<EffectInstance> e = m_EffectMgr->PlayEffect(it->second, TF, true, Vector3(), nullptr, s->speed, Vector3(),
                                                  static_cast<int>(GetEffectQualityLevel()), false, Vector3());
  if (!e) return;
  // A looping effect is held alone in m_LoopEffect until destroyLoopEffect ends it. A one-shot
  // goes into the list that updateEffects sweeps, and is also remembered so BreakActionEffect can
  // cut it short.
  if (loop) {
    m_LoopEffect = e;
  } else {
    m_effectInstances.push_back(e);
    m_CurrentActionEffect = e;
  }
}

// Returns the mount's state for the action and writes its name into actionName. Null, with the
// name untouched, means there is no mount animation, the type has no ride list, or the mount has
// none of the listed clips.
AnimationState* CustomActor::GetMountActionName(ActionType type, std::string& actionName) {
  if (!Alive(m_MountAnimation)) return nullptr;
  if (!bCheckLoadRideAction) CheckRestLoadRideActionArray();
  const std::vector<std::string>* list = nullptr;
  if (type == ActionType::Idle) {
    if (!bCheckRideIdle) CheckRestRideIdleActionArray();
    list = &rideIdleActionNames;
  } else if (type == ActionType::Run) {
    if (!bCheckRideRun) CheckRestRideRunActionArray();
    list = &rideRunActionNames;
  } else if (type == ActionType::BornAction) {
    list = &rideBornActionNames;
  }
  if (!list) return nullptr;
  // List order is priority: the first name that the mount has wins.
  for (const std::string& n : *list)
    if (AnimationState* s = m_MountAnimation->State(n)) {
      actionName = s->name;
      return s;
    }
  return nullptr;
}

void CustomActor::CheckRestRideIdleActionArray() {
  // The flag is set whether or not the table has an entry, so the lookup happens once per actor
  // and a missing key simply leaves the existing names in use.
  bCheckRideIdle = true;
  OverrideList("sRideIdleActionNames", rideIdleActionNames);
}
void CustomActor::CheckRestRideRunActionArray() {
  bCheckRideRun = true;
  OverrideList("sRideRunActionNames", rideRunActionNames);
}
void CustomActor::CheckRestLoadRideActionArray() {
  bCheckLoadRideAction = true;
  OverrideList("sRideLoadActions", rideLoadActionNames);
}

void CustomActor::PlayMountRunAction(ActionType type, AnimationState* rideClip, const std::string& actionName, float time,
                                     float cross, bool loop) {
  if (!Alive(m_MountAnimation)) return;
  if (type == ActionType::Idle || type == ActionType::BornAction) {
    // Time 0 makes SetWrap run the mount clip at its own speed, so it is not stretched to the
    // body's duration as the run clip below is.
    playMountAction(actionName, 0, cross, loop);
  } else if (type == ActionType::Run) {
    if (rideClip) playMountAction(rideClip->name, time, cross, loop);
  } else {
    // Any action other than idle, born action or run cannot be performed while riding, so the
    // mount id is cleared.
    SetMountId(0);
  }
}

void CustomActor::playMountAction(const std::string& name, float time, float cross, bool loop) {
  if (!Alive(m_MountAnimation) || !IsVisible()) return;
  AnimationState* s = m_MountAnimation->State(name);
  if (!s) return;
  SetWrap(s, time, loop);
  s->time = 0;
  if (cross > 0)
    m_MountAnimation->CrossFade(name, cross);
  else
    m_MountAnimation->Play(name);
}

void CustomActor::PlayerActionByName(const std::string& actionName, uint32_t nSpeed, bool loop, uint32_t nLastTime,
                                     uint32_t nPassTime, const std::string&, const std::string& sBoneName) {
  // A speed of 0 plays at the clip's own speed rather than dividing by zero.
  float speed = (nSpeed == 0 ? 1000.0f : static_cast<float>(nSpeed)) / 1000.0f;
  // Speed is given in thousandths: a 3 second clip with nSpeed 2000 is played in 1.5 seconds.
  // nPassTime is in milliseconds, so 500 starts the clip half a second in.
  float time = GetActionTime(actionName) / speed;
  float beginTimePos = static_cast<float>(nPassTime) / 1000.0f;
  // No length means the body does not have the clip at present, so the request goes to
  // SetDynamicAction instead of being played here.
  if (time <= 0) {
    SetDynamicAction(ActionType::Spec, actionName, time, 0, loop, false, beginTimePos);
    return;
  }
  if (!sBoneName.empty()) SetSwingBoneState(sBoneName);
  SetAction(ActionType::Spec, actionName, time, 0, loop, false, beginTimePos);
  // Must come after SetAction, which clears actionLastTime. For a looping Spec action this
  // deadline is what lets it end; with nLastTime 0 it loops until another action replaces it.
  if (nLastTime != 0) actionLastTime = static_cast<float>(nLastTime) / 1000.0f + Time::time();
}

float CustomActor::LaunchPostureAction(int32_t skillActionId, float postureTime, bool loop) {
  SetAction(ActionType::Attack, skillActionId, postureTime, 0, loop, false);
  return postureTime;
}

void CustomActor::playRunAction() {
  int32_t param;
  if (Alive(mountModel))
    param = static_cast<int32_t>(RunType::RideRun);
  else if (HasAction(GetActionName(ActionType::Run, 0)))
    param = static_cast<int32_t>(RunType::Run);
  else
    param = static_cast<int32_t>(RunType::FightRun);
  // Asking again for the run already in progress does nothing, so repeated calls do not restart
  // the clip from its beginning.
  if (currentAction == ActionType::Run && currentActionParam == param) return;
  SetAction(ActionType::Run, param, 0, s_CrossTime, true, false);
}

void CustomActor::OnRemoteRuning() {
  if (IsRemoteRunning && currentAction != ActionType::Run) SetAction(ActionType::Run, 0, 0, 0, true, false);
}

void CustomActor::processActionLastTime(float now) {
  // Zero means no deadline. Once one has passed, clearing both the completion time and the loop
  // flag is needed, since ActionCanComplete holds a looping Spec action whatever its completion
  // time.
  if (actionLastTime == 0 || actionLastTime >= now) return;
  actionCompleteTime = 0;
  actionLastTime = 0;
  currentActionLoop = false;
}

bool CustomActor::ActionCanComplete(float now) {
  switch (currentAction) {
    case ActionType::Spec:
      if (currentActionLoop) return false;
      break;
    case ActionType::Run:
      // This query also acts: a mount that is present but not yet shown is revealed here, and the
      // run restarts with param 2 to match it. Run ends when remote running stops, not by the
      // clock.
      if (Alive(mountModel) && !mountShowed) {
        showMount();
        SetAction(ActionType::Run, 2, 0, 0, true, false);
      }
      return !IsRemoteRunning;
    case ActionType::Idle:
      return idleCanComplete(now);
    default:
      break;
  }
  // A waiting posture in the battle module holds the action beyond its completion time, so the
  // actor does not drop to idle between postures.
  bool waiting = battleModule && battleModule->HasWaitingPosture();
  return !waiting && actionCompleteTime <= now;
}

void CustomActor::processAction(float now) {
  if (!ActionCanComplete(now)) return;
  // An actor that is alive again leaves the death pose with no cross-fade. If that succeeds, the
  // call below finds Idle already current and does nothing.
  if (currentAction == ActionType::Die && !IsDead()) SetAction(ActionType::Idle, 0, 0, 0, true, false);
  setToIdleAction();
}

void CustomActor::setToIdleAction() {
  if (IsDead()) {
    // The check keeps a dead actor from replaying its death each time the action completes.
    if (currentAction != ActionType::Die) SetAction(ActionType::Die, 0, 0, 0, false, false);
  } else if (currentAction != ActionType::Idle) {
    SetAction(ActionType::Idle, 0, 0, s_CrossTime, true, false);
  }
}

bool CustomActor::HasAction(const std::string& actionName) const {
  return Alive(m_ActorAnimation) && m_ActorAnimation->HasClip(actionName);
}

float CustomActor::GetActionTime(const std::string& actionName) const {
  if (!Alive(m_ActorAnimation)) return 0;
  AnimationState* s = m_ActorAnimation->State(actionName);
  // A missing clip reports 0, which SetAction and PlayerActionByName treat as not playable.
  return s ? s->length() : 0.0f;
}

float CustomActor::GetMountActionTime(const std::string& actionName) const {
  if (!Alive(m_MountAnimation)) return 0;
  AnimationState* s = m_MountAnimation->State(actionName);
  return s ? s->length() : 0.0f;
}

void CustomActor::BreakActionEffect() {
  if (!m_CurrentActionEffect) return;
  m_CurrentActionEffect->Destory();
  // The effect is also in the list of one-shots, so it is taken out there too; otherwise
  // updateEffects would destroy it a second time.
  auto it = std::find(m_effectInstances.begin(), m_effectInstances.end(), m_CurrentActionEffect);
  if (it != m_effectInstances.end()) m_effectInstances.erase(it);
  m_CurrentActionEffect = nullptr;
}

void CustomActor::updateEffects() {
  // Walks backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = m_effectInstances.size(); i-- > 0;) {
    // A counted copy, not a reference into the vector, because e is still compared after its entry
    // has been erased.
    Ref<EffectInstance> e = m_effectInstances[i];
    const bool playing = e && e->IsPlaying();
    if (playing) continue;
    if (e) e->Destory();
    m_effectInstances.erase(m_effectInstances.begin() + static_cast<ptrdiff_t>(i));
    if (m_CurrentActionEffect == e) m_CurrentActionEffect = nullptr;
  }
}

}  // namespace OvyraExtend
