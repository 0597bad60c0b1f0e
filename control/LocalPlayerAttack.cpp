// The local player's targets and attacks: attack keys, breaking a running attack, the fight
// stance a skill enters, the rush while walking to monsters, tracing the skill target, the
// next automatic skill, the server lock and the extra attack conditions.
#include <cmath>
#include <typeinfo>

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/EcsortObject.h"
#include "actors/Monster.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/Control.h"
#include "control/LocalPlayer.h"
#include "control/LocalPlayerAttack.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "skills/SkillData.h"
#include "skills/SkillModule.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
bool InSlotRange(int32_t key) {
  return (key >= Control::eSkill1 && key <= Control::eSkill1 + 3) || key == Control::eSkillEsptericism1 ||
         key == Control::eSkillEsptericism2;
}
}  // namespace

// Answers 0 without a controller, which the callers read as no key; on auto-fight they then turn
// to the controller's cacheReleaseSkill.
int32_t LocalPlayer::LastAttackKey() {
  ActorController* c = GetActorController();
  return c ? static_cast<int32_t>(c->GetLastInputAttackKey()) : 0;
}

// ----- breaking a running attack -----

bool LocalPlayer::ActionCanComplete(float now) {
  // An attack whose posture may be broken is stopped here when the player, or auto-fight, wants
  // something else. This comes before the base check, which then judges the state after the stop.
  if (currentAction == ActionType::Attack && battleModule && battleModule->CanBreakPosture()) {
    ActorController* c = GetActorController();
    bool brk = false;
    // Jump is asked first, then movement, then the skill keys. The joystick leaves a moving skill
    // running, while jump breaks it as well.
    if (c && c->IsKeyDown(Control::eJump)) {
      brk = true;
    } else if (c && c->IsKeyDown(Control::eJoyMove)) {
      brk = !battleModule->IsMovingSkill();
    } else {
      int32_t key = LastAttackKey();
      // The cached key is only read here. processAttack is the one that takes it out, so a key
      // that breaks the attack is still there to start the next one.
      if (key == 0 && m_bIsOnAutoFight && c) key = static_cast<int32_t>(c->cacheReleaseSkill);
      if (key == 0) {
        // GetNextSkill may start a change show or the special skill on its own.
        if (m_bIsOnAutoFight && GetNextSkill() != 0) brk = true;
      } else {
        // Any key counts as a command and restarts the wait of the automatic action, even when it
        // breaks nothing.
        SetAutoDoActionWait(0);
        if (key == Control::eSkillNormal || key == Control::eSkillJump) {
          brk = true;
        } else if (InSlotRange(key) && _skillModule) {
          // The slot is the key's distance from eSkillNormal, the same sum processAttack uses, so
          // both mean the same skill. An empty slot or a skill still cooling down must not cost
          // the player the running attack.
          const uint32_t skill = _skillModule->GetSkillId(static_cast<uint32_t>(key - Control::eSkillNormal));
          brk = skill != 0 && !_skillModule->IsInSkillCD(skill) && !battleModule->IsMovingSkill();
        }
      }
    }
    if (brk) {
      StopSkillAttack();
      StopAction();
    }
  }
  return Player::ActionCanComplete(now);
}

// ----- attack keys -----

bool LocalPlayer::StartNormalHit() { return _skillModule && _skillModule->StartNormalHit(); }

bool LocalPlayer::StartSkillHit(uint32_t index) { return _skillModule && _skillModule->StartSkillHit(index); }

// The fight-over time is reset even when the stance is switched off. toFightEndTime is copied
// after SetAction, so it holds the completion time as it stands once the stance is set.
bool LocalPlayer::EnterFightState() {
  ResetFightOverTime(6);
  if (!OpenToFightAction) return false;
  SetAction(ActionType::Idle, static_cast<int32_t>(IdleType::ToFight), 0, 0, false, false);
  toFightEndTime = actionCompleteTime;
  return true;
}

// Tells whether the pass started something. With no key at all, a locked target is enough to start
// the normal hit.
bool LocalPlayer::processAttack() {
  if (battleModule && battleModule->GetState(BattleState::eCanNotUseSkill)) return false;
  int32_t key = LastAttackKey();
  // The exchange empties the cache as it reads it, so one cached skill leads to one attempt, even
  // if that attempt fails.
  if (key == 0 && m_bIsOnAutoFight)
    if (ActorController* c = GetActorController()) key = static_cast<int32_t>(std::exchange(c->cacheReleaseSkill, Control::eNone));
  bool started = false;
  if (key != 0) {
    // These two run before the start is tried, so a key whose skill is refused still ends the
    // follow ride and restarts the wait.
    StopFollowRide();
    SetAutoDoActionWait(0);
    if (key == Control::eSkillNormal) {
      started = StartNormalHit();
    } else if (key == Control::eSkillChangeShow) {
      // The false flag marks a player's own command, so the switch for automatic changes is not
      // consulted. The change, special and jump keys return directly and so pass by StopPathing
      // below.
      return SelfChangeShow(false);
    } else if (key == Control::eSkillSpecial) {
      return SelfUseSpecialSkill(false);
    } else if (key == Control::eSkillJump) {
      return SelfJump();
    } else if (key > Control::eSkillNormal) {
      // The keys with their own action are compared first, because this test would read any of
      // them above eSkillNormal as a skill slot.
      started = StartSkillHit(static_cast<uint32_t>(key - Control::eSkillNormal));
    }
  } else if (GetLockTargetId() != 0) {
    started = StartNormalHit();
  } else {
    return false;
  }
  if (!started) return false;
  // Reached after a successful start only: a refused skill leaves the current walk going.
  StopPathing();
  return true;
}

// ----- rush -----

bool LocalPlayer::processRushAttack() {
  // A rush belongs to a walk towards a monster in the current scene; a target scene of 0 means
  // there is no such walk.
  if (pathTargetSceneId == 0 || pathTargetSceneId != LogicManager::sceneId ||
      pathReasonValue != PathReasonValue::eKillMon || IsChangeRoleStateIng())
    return false;
  const float now = Time::time();
  if (now < nTryToRushTick) return false;
  // Set before the skill is looked up, so that a failed try also waits out the interval.
  nTryToRushTick = now + kRushTryInterval;
  if (!_skillModule || _skillModule->GetRushSkillId() == 0) return false;
  if (CustomActor* target = getSkillTarget()) return TryToRush(target->TF->position(), true);
  // Without a target the rush aims at the end of the path, taken at the player's own height so
  // that a difference in y does not count in the range test.
  return TryToRush(Vector3(pathTargetPos.x, TF->position().y, pathTargetPos.z), false);
}

// Checks the range, starts the rush and leaves in InputWaitAction what is to follow it.
// rushTargetPos is written first and keeps the new position even when the answer is false.
bool LocalPlayer::TryToRush(Vector3 position, bool targetExists) {
  rushTargetPos = position;
  const uint32_t rush = _skillModule ? _skillModule->GetRushSkillId() : 0;
  if (rush == 0) return false;
  // The range of the first rush skill found holds for the player's life.
  if (nRushMaxDisSqr == 0) {
    const SkillPostureLevel* p = _skillModule->GetSkillPosture(rush);
    if (!p) return false;
    // Kept squared to spare a root on each try. With limits of 3 and 10 the stored values are 9
    // and 100; a target 6 off in x and 4 off in z gives 52 and is in range.
    nRushMinDisSqr = static_cast<float>(p->nMinDistance) * p->nMinDistance;
    nRushMaxDisSqr = static_cast<float>(p->Distance) * p->Distance;
    // 0 also stands for "not read yet", so a posture without a distance is refused here and read
    // again on the next try.
    if (nRushMaxDisSqr == 0) return false;
  }
  const Vector3 d = position - TF->position();
  const float distSqr = d.x * d.x + d.y * d.y + d.z * d.z;
  if (distSqr < nRushMinDisSqr || distSqr > nRushMaxDisSqr) return false;
  // Both are copied before the rush starts, so the follow-up works with the skill and callback of
  // this moment, whatever the members hold later.
  const int32_t trace = traceSkillId;
  PathCallBack callBack = pathCallBack;
  if (!_skillModule->StartSkillRush(position, targetExists)) {
    // With the trace at 0, traceSkillTarget picks a skill afresh.
    traceSkillId = 0;
    return false;
  }
  nTryToRushTick = Time::time() + kRushRetryDelay;
  // A path callback takes precedence: it runs and the traced rush skill is cleared. Without one,
  // the skill traced before the rush is started, and only eOK counts as done. The test for a
  // negative id comes before the cast, which would turn -1 into a huge unsigned number.
  InputWaitAction = [this, trace, callBack, rush]() -> bool {
    if (callBack) {
      callBack();
      if (traceSkillId >= 0 && static_cast<uint32_t>(traceSkillId) == rush) traceSkillId = 0;
      return true;
    }
    return trace > 0 && _skillModule &&
           _skillModule->StartAutoAttack(static_cast<uint32_t>(trace)) == SkillModule::SkillError::eOK;
  };
  return true;
}

// ----- tracing the skill target -----

int32_t LocalPlayer::JobNormalSkill() const {
  // Without a born-skill row the answer is 0, which callers take as no skill.
  const BornSkill* born = DataManager::skillDataProvider ? DataManager::skillDataProvider->GetBornSkill(configId) : nullptr;
  if (!born) return 0;
  return GetMagicJobState() ? born->nMagicNormalSkillId : born->NormalSkillId;
}

// One step of the automatic attack: walk until the skill reaches, then cast. True means a cast was
// accepted in this call; a pass that sets out walking answers false.
bool LocalPlayer::traceSkillTarget() {
  CustomActor* target = getSkillTarget();
  if (!target) return false;
  ActorMgr::SetCurrentSelectTarget(target, false);
  if (followPlayerName) {
    CustomActor* leader = ActorItor::GetPlayerByName(*followPlayerName);
    bool lost = !leader;
    if (leader) {
      const Vector3 d = leader->TF->position() - TF->position();
      // While following, the target is given up if the leader is gone, is too far off in the x-z
      // plane, or has another target. With a FollowPlayerDist of 4 the limit is 6: a leader 5 away
      // is kept, one 7 away is lost.
      lost = std::sqrt(d.x * d.x + d.z * d.z) > 1.5f * FollowPlayerDist;
      if (!lost)
        if (auto* p = dynamic_cast<Player*>(leader); p && p->GetRemoteTarget() && p->GetRemoteTarget() != target)
          lost = true;
    }
    if (lost) {
      CancelSkillTarget();
      return false;
    }
  }
  int32_t skill = traceSkillId;
  // 0 asks for a choice to be made. A locked target gets the normal skill of the current shape
  // instead of the full selection in GetNextSkill.
  if (skill == 0) {
    if (!lockTarget)
      skill = GetNextSkill();
    else
      skill = IsChangeRoleStateIng() ? GetChangeShowNormalSkill() : JobNormalSkill();
    if (skill == 0) return false;
  }
  // Negative ids must stop here, before the casts to unsigned below.
  if (skill < 0 || !_skillModule) return false;
  const SkillPostureLevel* posture = _skillModule->GetSkillPosture(static_cast<uint32_t>(skill));
  if (!posture) return false;
  const Vector3 d = target->TF->position() - TF->position();
  // A posture distance of 0 means no range limit, so the skill is cast from where the player
  // stands.
  if (posture->Distance > 0 && std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > posture->Distance) {
    const Vector3 at = target->TF->position();
    // Asked a second time on purpose of the reason: if the first call found the target no longer
    // attackable it cleared the id, and this one answers null, giving eCommon.
    const PathReasonValue reason = getSkillTarget() ? PathReasonValue::eKillMon : PathReasonValue::eCommon;
    PathTo(LogicManager::sceneId, at.x, at.z, 0, nullptr, false, false, false, false, false, 0, reason);
    return false;
  }
  // Both the path and any remaining movement end before the cast is tried.
  StopPathing();
  if (IsMoving()) StopMove(true);
  const bool ok = _skillModule->StartAutoAttack(static_cast<uint32_t>(skill)) == SkillModule::SkillError::eOK;
  if (ok && m_bIsOnAutoFight) {
    const SkillModule::SkillInfo* info = _skillModule->GetCastedSkill(static_cast<uint32_t>(skill));
    const float left = info && info->cdEndTime > 0 ? info->cdEndTime - Time::time() : 0;
    Debug::Log(left > 0 ? Format("auto-fight casts skill {0} at {1}, cool-down {2:F1} s", skill, target->globalId(), left)
                        : Format("auto-fight casts skill {0} at {1}, no cool-down running", skill, target->globalId()));
  }
  // Chosen whether or not the cast was accepted. The call may itself start a change show or the
  // special skill; it then gives 0, and the next pass chooses again.
  traceSkillId = GetNextSkill();
  return ok;
}

// ----- the next automatic skill -----

int32_t LocalPlayer::GetNextSkill() {
  // Tries in order the change show, the slot list, the special skill and the normal skill. 0 means
  // either that nothing is to be cast or that a change or special skill was just started in its
  // place.
  if (!m_bIsOnAutoFight && !followPlayerName) return 0;
  // A shape still loading after this long no longer holds the automatic attacks back.
  if (bChangeModelIng && Time::time() - nChangeModelIngTick <= kChangeLoadHold) return 0;
  if (bOpenChangeShow && !bChangeModel && SelfChangeShow(true)) return 0;
  const auto& list = bChangeModel ? autoReleaseChangeSkillIndexSlot : releaseSkillIndexSlot;
  // List order is priority: the first skill that is ready wins.
  if (_skillModule)
    for (uint32_t id : list)
      if (_skillModule->GetNextAutoFightSkillId(id)) return static_cast<int32_t>(id);
  // A changed shape has neither the special skill nor the job's normal skill to fall back on.
  if (bChangeModel) return 0;
  if (SelfUseSpecialSkill(true)) return 0;
  return JobNormalSkill();
}

int32_t LocalPlayer::GetChangeShowNormalSkill() {
  if (autoReleaseChangeSkillIndexSlot.empty() || !_skillModule) return 0;
  // The empty test above is required, as back() on an empty list is undefined. Only this last
  // entry is considered, and it must be ready.
  const uint32_t id = autoReleaseChangeSkillIndexSlot.back();
  return _skillModule->GetNextAutoFightSkillId(id) ? static_cast<int32_t>(id) : 0;
}

// ----- skill target and lock -----

CustomActor* LocalPlayer::getSkillTarget() {
  if (skillTargetId == 0) return nullptr;
  CustomActor* a = ActorMgr::GetActor(skillTargetId);
  // Clearing the id makes the next call answer null; the actor found is still returned this once.
  if (!a || !CanAttack(a, true)) skillTargetId = 0;
  return a;
}

void LocalPlayer::SetLockTargetId(uint32_t id) {
  CustomActor* a = id != 0 ? ActorMgr::GetActor(id) : nullptr;
  // Selected first: a stored live lock refuses every selection change.
  if (a) ActorMgr::SetCurrentSelectTarget(a, false);
  // Stored even if no such actor is present, while the skill target below needs one that can be
  // attacked. An id of 0 clears the lock.
  lockTargetId = id;
  if (a && CanAttack(a, true)) SetSkillTarget(id, 0, true);
}

// ----- attack conditions -----

LocalPlayer::CheckTargetEx LocalPlayer::CheckTargetAckExCondition(CustomActor* actor) {
  // The same body AttackTest runs inline, so the reason shown to the player and the attack test
  // follow one set of rules.
  return detail::ExConditions{nTiredValue, m_specialTiredMap, forbitAckMonId}.Of(actor);
}

bool LocalPlayer::CanAttack(CustomActor* target, bool bCheckState) { return AttackTest(target, bCheckState); }

// Tells the scripts why a selected target cannot be attacked. For the tired value, param is 0 when
// the general value has run out, or else the special type that falls short.
void LocalPlayer::CheckTargetSelectNotify(CustomActor* actor) {
  if (!actor) return;
  const CheckTargetEx r = CheckTargetAckExCondition(actor);
  if (r.code == static_cast<int32_t>(CheckTargetExCondition::eForbitAckMonster))
    Util::PCallMethod("CBattleModule", "MonsterForbitAck", Util::ScriptArgs{Box(static_cast<uint16_t>(actor->configId))});
  else if (r.code == static_cast<int32_t>(CheckTargetExCondition::eBossTiredValue))
    Util::PCallMethod("CBattleModule", "JudgeTiredValueNotify", Util::ScriptArgs{Box(r.param)});
  if (actor->actorType == ActorType::eArenaRobot && actor->GetCampId() == CampDefine::None)
    Util::PCallMethod("BigCrossModule", "OnShowDiaoXiang", Util::ScriptArgs{Box(actor->globalId())});
}

// ----- death -----

void LocalPlayer::Die(uint32_t sponsorId, bool immediately) {
  Player::Die(sponsorId, immediately);
  SetSkillTarget(0, -1, false);
  CancelLocalStatus();
  // Comes last so that the trace ends at 0, free for a new choice, whatever the calls above leave
  // in it.
  traceSkillId = 0;
}

void LocalPlayer::CancelLocalStatus() {
  Player::CancelLocalStatus();
  StopPathing();
}

}  // namespace OvyraExtend
