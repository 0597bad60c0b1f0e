// Movement input and following: the stick's move statement with its side probes, the tap
// walk, the posture move input, following a player or an actor, and riding along.
#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/DropObj.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "skills/SkillModule.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "fx/UIEffectManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// A stick vector this short (squared) does not move the player.
constexpr float kDeadZoneSqr = 0.21f;
// A held stick re-aims the move beyond this turn.
constexpr float kReaimDegrees = 30;
// Steps 0 to 5 of 10 degrees: straight ahead, then up to 50 degrees to either side, eleven probes
// at most.
constexpr int kProbeSteps = 6;
constexpr float kProbeStepDegrees = 10;
// A probe must reach farther than this (squared) from where the player stands.
constexpr float kProbeMinSqr = 0.01f;
// Beyond this flat distance the matched speed is given up so that the player can catch up.
constexpr float kFollowSpeedNear = 5;

// Height is left out, so a slope or a leap between the two does not count as distance.
float FlatDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Without a battle module nothing blocks the move.
bool CannotMove(const CustomActor& a, bool alsoSkillMove) {
  BattleModule* b = a.battleModule.Get();
  if (!b) return false;
  return b->GetState(BattleState::eCanNotMove) || (alsoSkillMove && b->GetState(BattleState::eCanNotSkillMove));
}

// An actor may offer an anchor to follow; its own position is the fallback.
Vector3 FollowPoint(CustomActor* actor) {
  if (Transform* anchor = actor->FollowTransform()) return anchor->position();
  return actor->GetPositon();
}

}  // namespace

// ----- movement input -----

bool LocalPlayer::enterMoveStatement(bool changeAction) {
  // True says that the stick was held and took over, not that the player moved: the running path
  // is dropped before doJoyMove may still refuse a short vector.
  ActorController* hud = GetActorController();
  if (!hud || !hud->IsKeyDown(Control::eJoyMove)) return false;
  if (CannotMove(*this, true) || IsFollowMasterRide()) return false;
  StopPathing();
  Vector3 stick = hud->JoyDesMovePos;
  // The stick is relative to the view. A pitched camera tilts the vector and the next step drops
  // its y without restoring the length: at 45 degrees of pitch a stick of (0, 0, 1) keeps a flat
  // length of about 0.71.
  if (Camera* cam = Camera::main(); cam && cam->transform()) stick = cam->transform()->rotation() * stick;
  moveByJoy(Vector3(stick.x, 0, stick.z), changeAction);
  SetAutoDoActionWait(0);
  if (_skillModule) _skillModule->BreakPendingSkill();
  return true;
}

// Called again and again while the stick is held, so it starts a new move only when the player
// stands, has reached a corner or has turned the stick far enough.
void LocalPlayer::moveByJoy(Vector3 movement, bool changeAction) {
  if (!IsMoving() || ReachCorner()) {
    doJoyMove(GetPositon(), movement, changeAction);
    return;
  }
  // A turn of 20 degrees keeps the running move and its old destination; one of 31 degrees starts
  // a new move from the present position.
  if (Vector3::Angle(GetDir(), movement) > kReaimDegrees) {
    doJoyMove(GetPositon(), movement, changeAction);
    return;
  }
  if (changeAction) playRunAction();
}

void LocalPlayer::doJoyMove(Vector3 orign, Vector3 movement, bool changeAction) {
  // The limit is on the squared length: a stick of 0.4 gives 0.16 and is ignored, one of 0.5 gives
  // 0.25 and moves.
  if (ControlRefer() < 0 || movement.sqrMagnitude() <= kDeadZoneSqr) return;
  // The destination scales with both stick and speed: a half-pushed stick at speed 6 aims 3 units
  // ahead.
  const Vector3 dest = orign + movement * Speed();
  destdoJoyMove = dest;
  lastJoyMovement = movement;
  if (changeAction) playRunAction();
  if (!StartMove(dest, Player::MoveAcceleratorTime, true, true, false, false)) {
    // Along a wall: the first side probe that gets anywhere, each angle on both sides.
    bool found = false;
    Vector3 probe, reach;
    for (int i = 0; i < kProbeSteps && !found; ++i) {
      const float a = kProbeStepDegrees * static_cast<float>(i);
      for (float sign : {1.0f, -1.0f}) {
        // At zero degrees both signs give the same ray, so it is cast once.
        if (i == 0 && sign < 0) continue;
        // The probe is twice the stick vector long whatever the speed, so it finds a nearby way
        // along the wall rather than the full distance.
        probe = orign + Quaternion::AngleAxis(sign * a, Vector3::up()) * movement * 2;
        // Measured on the ground: the mesh's height under the player may differ from the grid's.
        if (RayCast(orign, probe, reach) && FlatDistance(reach, orign) * FlatDistance(reach, orign) > kProbeMinSqr) {
          found = true;
          break;
        }
      }
    }
    if (found) {
      if (!RayCast(orign, probe, reach)) return;
      StartMove(reach, Player::MoveAcceleratorTime, true, true, false, false);
    }
  }
  // Also reached when no probe got anywhere. The dead zone returns earlier, so a resting stick
  // keeps the skill target.
  clearSkillTarget();
}

// Only records the tap. The ray is cast when InputWaitAction is called, with the camera, skill
// state and scene as they are then.
void LocalPlayer::MoveByTouch(Vector2 pos) {
  if (CannotMove(*this, false) || IsFollowMasterRide()) return;
  if (m_bOpenCommonPanel) {
    // Done ahead of the ControlRefer check, so the tap closes the panel even when the walk is
    // refused.
    m_bOpenCommonPanel = false;
    Util::PCallMethod("", "CloseCommonPanel");
  }
  if (ControlRefer() < 0) return;
  m_fAutoFightWait = Time::time() + 1;
  // The position is captured by value because the action outlives this call. A later tap replaces
  // one still waiting.
  InputWaitAction = [this, pos]() -> bool {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(Vector3(pos.x, pos.y, 0));
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(), -1)) return false;
    auto* collider = dynamic_cast<Component*>(hit.collider);
    // A hit on something tagged as an actor is no ground to walk to, so the tap is left unhandled
    // here.
    if (collider && collider->gameObject() && collider->gameObject()->CompareTag("Actor")) return false;
    if (battleModule && battleModule->IsMovingSkill()) return false;
    if (PathTo(LogicManager::sceneId, hit.point.x, hit.point.z, 0, nullptr, true, false, false, false, false, 0,
               PathReasonValue::eCommon) == PathToResult::eSucess)
      addMoveClickEffect(pathTargetPos);
    // The tap counts as handled even when PathTo found no way; only the marker is missing then.
    return true;
  };
}

void LocalPlayer::readPostureMoveInput() {
  const SkillPostureLevel* posture = battleModule ? battleModule->GetCurrentPosture() : nullptr;
  if (!posture) return;
  if (enterMoveStatement(false)) {
    // Skipped while this very move action is already playing; otherwise a held stick would launch
    // it anew on each call.
    if (posture->MoveActionId != 0 &&
        !(currentAction == ActionType::Attack && currentActionParam == static_cast<int32_t>(posture->MoveActionId))) {
      // Saved and put back around the launch, so that swapping in the move action does not shift
      // the completion time of the action under way.
      const float saved = actionCompleteTime;
      LaunchPostureAction(posture->MoveActionId, posture->Time * SkillSpeedUp, true);
      actionCompleteTime = saved;
    }
    return;
  }
  // Without stick input an automatic fight walks toward its target instead: the current skill
  // target first, else one found by name. Within 0.5 units, or without a target, the player stops.
  if (IsOnAutoFight()) {
    CustomActor* target = skillTargetId != 0 ? ActorMgr::GetActor(skillTargetId) : nullptr;
    if (!target) target = ActorMgr::GetSkillTargetByName(m_sAutoFightTarget, targetType);
    if (target && Vector3::Distance(target->GetPositon(), GetPositon()) > 0.5f) {
      const Vector3 at = target->GetPositon();
      PathTo(LogicManager::sceneId, at.x, at.z, 0, nullptr, false, false, false, false, false, 0,
             PathReasonValue::eCommon);
      // Starts the first leg at once, and without the run action, which would replace the
      // posture's animation.
      moveToNextWayPoint(false);
      return;
    }
  }
  StopLocalMove();
}

// ----- following -----

void LocalPlayer::SetFollowPlayer(const std::optional<std::string>& playerName, uint32_t followType) {
  // A followed player and a followed actor exclude each other: setting one clears the other, after
  // onFollowStop has undone a changed speed.
  if (playerName) {
    StopAutoFight();
    if (followActorGlobalId != 0) onFollowStop();
    followActorGlobalId = 0;
    followPlayerName = playerName;
    followPlayerType = followType;
    ShowFollowEffect();
  } else {
    if (followPlayerName) onFollowStop();
    followPlayerName.reset();
    followPlayerType = followType;
    RemoveFollowUIEffect();
  }
  // Sets the waiting time to now, so following may begin at once whatever delay an earlier
  // SetFollowPlayerCDTime left.
  if (followPlayerName) followPlayerCd = Time::time();
}

void LocalPlayer::SetFollowActor(uint32_t globalId) {
  if (globalId != 0) {
    StopAutoFight();
    // Clears the player's name and the follow effect before the actor's id is stored, so both
    // targets are not set together.
    SetFollowPlayer(std::nullopt, 0);
  } else if (followActorGlobalId != 0) {
    onFollowStop();
  }
  followActorGlobalId = globalId;
}

// Holds processFollowPlayer back for this many seconds; without a followed player the call has no
// effect.
void LocalPlayer::SetFollowPlayerCDTime(float fCdTime) {
  if (followPlayerName) followPlayerCd = Time::time() + fCdTime;
}

// The script hears of the stop only if processFollowMoveSpeed changed the speed before. The call
// without an argument is the counterpart of the one that passes a speed.
void LocalPlayer::onFollowStop() {
  if (!modifyFollowSpeed) return;
  modifyFollowSpeed = false;
  Util::PCallMethod("", "OnBeginFollowSetSpeed");
}

void LocalPlayer::SetFollowPlayPos(uint32_t sceneId, float posX, float posY) {
  // Both follow modes share this position. The scene id also serves as a flag: the process methods
  // set it to 0 once the position is used up or the followed one is found.
  followPlayerSceneId = sceneId;
  followPlayerPos = Vector2(posX, posY);
  if (!IsVisible()) SetPosition(posX, posY);
}

void LocalPlayer::queryFollowPlayer() {
  Util::PCallMethod("", "QueryFollowPlayer",
                    Util::ScriptArgs{Box(followPlayerName.value_or(std::string())), Box<uint32_t>(followPlayerType)});
}

void LocalPlayer::queryFollowActor() {
  Util::PCallMethod("", "QueryFollowActor", Util::ScriptArgs{Box<uint32_t>(followActorGlobalId)});
}

// Returns true only when the leader's target was taken over and a skill chosen for it; walking,
// waiting and querying all return false.
bool LocalPlayer::processFollowPlayer() {
  if (ControlRefer() < 0 || !followPlayerName) return false;
  const float now = Time::time();
  if (now < followPlayerCd) return false;
  const uint32_t here = static_cast<uint32_t>(LogicManager::sceneId);
  // A path under way is left to run until a position in this scene is reported. 0, meaning no
  // report, counts as elsewhere.
  if (UnderPathing() && followPlayerSceneId != here) return false;
  auto follow = [this](int32_t scene, float x, float z) {
    PathTo(scene, x, z, FollowPlayerDist, nullptr, true, true, false, true, false, 0, PathReasonValue::eCommon);
  };
  if (followPlayerSceneId == here) {
    follow(static_cast<int32_t>(here), followPlayerPos.x, followPlayerPos.y);
    // A reported position is used once; after that the leader itself, or a new query, gives the
    // way.
    followPlayerSceneId = 0;
  }
  Player* leader = ActorMgr::GetPlayerByName(*followPlayerName);
  if (leader) {
    // Drops to pick up come before the leader. If the player is already moving toward the same
    // one, that walk goes on untouched.
    if (DropObj* drop = ActorMgr::GetNearestDrop(m_AutoPickUpDropId, autoPickUpDropIdTypes, 0)) {
      if (drop->globalId() == m_AutoPickUpDropId && IsMoving()) return false;
      m_AutoPickUpDropId = drop->globalId();
      const Vector3 at = drop->GetPositon();
      follow(LogicManager::sceneId, at.x, at.z);
      return false;
    }
    followPlayerSceneId = 0;
    const float d = FlatDistance(leader->GetPositon(), GetPositon());
    // Near enough to stop and fight along: the leader's remote target becomes the player's own.
    if (d <= FollowPlayerDist) {
      if (IsMoving()) {
        StopPathing();
        StopMove(true);
      }
      CustomActor* target = leader->GetRemoteTarget();
      if (!target) return false;
      const int32_t skill = GetNextSkill();
      // The lock belongs to the previous target, so it is released only when the target really
      // changes.
      if (target->globalId() != skillTargetId) lockTarget = false;
      skillTargetId = target->globalId();
      traceSkillId = skill;
      // Taken off the leader, so the same report is not handed over a second time.
      leader->SetRemoteTargetId(0);
      return true;
    }
    const Vector3 at = leader->GetPositon();
    // A faster player would catch up anyway and plans a new path at most once per
    // FollowPlayerTime. One that is no faster plans on each pass, so as not to fall further
    // behind.
    if (Speed() > leader->Speed()) {
      if (now - lastFollowPlayerTime > FollowPlayerTime) {
        follow(LogicManager::sceneId, at.x, at.z);
        lastFollowPlayerTime = now;
      }
    } else {
      follow(LogicManager::sceneId, at.x, at.z);
    }
    return false;
  }
  // The leader is not here. A known scene is walked to; otherwise the script is asked, at most
  // once per QueryFollowPlayerTime.
  if (followPlayerSceneId != 0) {
    follow(static_cast<int32_t>(followPlayerSceneId), followPlayerPos.x, followPlayerPos.y);
    lastQueryFollowPlayerTime = now;
  } else if (now - lastQueryFollowPlayerTime > QueryFollowPlayerTime) {
    queryFollowPlayer();
    lastQueryFollowPlayerTime = now;
  }
  return false;
}

bool LocalPlayer::processFollowActor() {
  if (followActorGlobalId == 0) return false;
  // Speed matching runs on each call, ahead of the time check that thins out the path planning
  // below.
  processFollowMoveSpeed();
  const float now = Time::time();
  if (now - fLastFollowActorTime < fFollowActorTime) return false;
  fLastFollowActorTime = now;
  const uint32_t here = static_cast<uint32_t>(LogicManager::sceneId);
  if (UnderPathing() && followPlayerSceneId != here) return false;
  auto follow = [this](int32_t scene, float x, float z) {
    return PathTo(scene, x, z, 0, nullptr, true, true, false, true, false, 0, PathReasonValue::eCommon);
  };
  CustomActor* actor = ActorMgr::GetActor(followActorGlobalId);
  if (followPlayerSceneId == here) {
    // The reported position matters only while the actor itself cannot be found here.
    if (!actor) follow(static_cast<int32_t>(here), followPlayerPos.x, followPlayerPos.y);
    followPlayerSceneId = 0;
  }
  if (!actor) {
    if (followPlayerSceneId != 0) {
      follow(static_cast<int32_t>(followPlayerSceneId), followPlayerPos.x, followPlayerPos.y);
      lastQueryFollowPlayerTime = now;
    } else if (now - lastQueryFollowPlayerTime > QueryFollowPlayerTime) {
      queryFollowActor();
      lastQueryFollowPlayerTime = now;
    }
    return false;
  }
  if (DropObj* drop = ActorMgr::GetNearestDrop(m_AutoPickUpDropId, autoPickUpDropIdTypes, 0)) {
    if (drop->globalId() == m_AutoPickUpDropId && IsMoving()) return false;
    m_AutoPickUpDropId = drop->globalId();
    Util::PCallMethod("", "OnBeginFollowSetSpeed");
    const Vector3 at = drop->GetPositon();
    follow(LogicManager::sceneId, at.x, at.z);
    return false;
  }
  followPlayerSceneId = 0;
  const Vector3 point = FollowPoint(actor);
  // While not visible the player is set on the point directly instead of walking there.
  if (!IsVisible()) {
    SetPosition(point.x, point.z);
    return false;
  }
  // Within one unit nothing is planned. If the follow point cannot be reached, for instance an
  // anchor beyond a wall, the actor's own position is tried.
  if (FlatDistance(point, GetPositon()) > 1 && follow(LogicManager::sceneId, point.x, point.z) != PathToResult::eSucess) {
    const Vector3 at = actor->GetPositon();
    follow(LogicManager::sceneId, at.x, at.z);
  }
  return false;
}

void LocalPlayer::processFollowMoveSpeed() {
  CustomActor* actor = followActorGlobalId != 0 ? ActorMgr::GetActor(followActorGlobalId) : nullptr;
  if (!actor) return;
  const float d = FlatDistance(FollowPoint(actor), GetPositon());
  if (d > kFollowSpeedNear) {
    // The flag makes this a single call when the distance is first exceeded, not one per pass.
    if (modifyFollowSpeed) {
      Util::PCallMethod("", "OnBeginFollowSetSpeed");
      modifyFollowSpeed = false;
    }
    return;
  }
  if (actor->Speed() == Speed()) return;
  // The script takes the speed in hundredths, less ten: an actor's speed of 4.5 gives 440,
  // slightly slower than the actor.
  const float wanted = std::trunc(actor->Speed() * 100 - 10);
  // Clamped before the cast, since converting a float outside the int16_t range is undefined:
  // 39990 becomes 32767.
  const int16_t arg = wanted >= 32767 ? int16_t{32767} : wanted <= -32768 ? int16_t{-32768} : static_cast<int16_t>(wanted);
  Util::PCallMethod("", "OnBeginFollowSetSpeed", Util::ScriptArgs{Box<int16_t>(arg)});
  modifyFollowSpeed = true;
}

void LocalPlayer::ShowFollowEffect() {
  if (!followEffect) followEffect = PlayBottomUIEffect(kFollowUIEffect);
}

// The effect may have ended by itself, so it is destroyed only while alive; the reference is
// dropped in both cases, which lets ShowFollowEffect create a new one.
void LocalPlayer::RemoveFollowUIEffect() {
  if (Alive(followEffect)) followEffect->Destroy();
  followEffect = nullptr;
}

// ----- riding along -----

void LocalPlayer::SetFollowRidePlayerPos(Vector3, float _speed) { SetFollowRideSpeed(_speed); }

void LocalPlayer::StartRemoteFollowMove(Vector3 dist, float, bool) {
  // The reason matters: with any other value PathTo calls StopFollowRide and would end the very
  // ride this move belongs to.
  PathTo(LogicManager::sceneId, dist.x, dist.z, 0, nullptr, false, false, false, false, false, 0,
         PathReasonValue::eFollowRide);
}

void LocalPlayer::StopFollowRide() {
  if (IsFollowMasterRide()) ClearFollowRideRef();
}

}  // namespace OvyraExtend
