// Movement: straight segments on the ground, server-driven runs, timed slides, the
// navigation ray, turning and the two small position packets.
#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "net/GameConnection.h"
#include "actors/CustomActor.h"
#include "skills/FightUtil.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/Time.h"
#include "net/Clt2LogicProtocol.h"
#include "net/LogicManager.h"
#include "interop/NavMesh.h"
#include "scene/MateScene.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Without a grid, or where it gives NaN, the current height is kept, so NaN never reaches the
// actor's position.
float GroundHeight(float x, float z, float current) {
  const auto& grid = LogicManager::MateScene;
  if (!grid) return current;
  float h = grid->GetPositionHeight(x, z, current);
  return std::isnan(h) ? current : h;
}

// Scene units to the packet's unsigned field: truncated, negatives and NaN as 0, saturated.
uint32_t PacketUnit(float v) {
  // Written as a negated test because comparisons with NaN are false; v <= 0 would let NaN through
  // to the cast.
  if (!(v > 0)) return 0;
  // As a float this constant rounds up to 4294967296, so every value below it fits the cast.
  if (v >= 4294967295.0f) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

bool SameFlat(Vector3 a, Vector3 b) { return Util::IsZero(a.x - b.x) && Util::IsZero(a.z - b.z); }
}  // namespace

// Returns true if the grid line reaches the target or there is no grid. Otherwise target is pulled
// back: a last cell of (12, 7) gives (12.5, 7.5), with y kept. MoveTo ignores the result and
// relies on the changed target.
bool FightUtil::FixLineMovePoint(Vector3 start, Vector3& target) {
  const auto& grid = LogicManager::MateScene;
  if (!grid) return true;
  Vector3 last;
  grid->BresenhamLine(start, target, last, false);
  if (SameFlat(last, target)) return true;
  target = Vector3(last.x + 0.5f, target.y, last.z + 0.5f);
  return false;
}

// Starts or re-times one straight segment. It returns false when the target is at the current spot
// on the ground plane, before any move callback runs.
bool CustomActor::_startMove(Vector3 target, float speed, float acceleratorTime, bool initiative, bool pauseByCorner,
                             bool changeDir) {
  _initiative = initiative;
  _acceleratorTime = acceleratorTime;
  _pauseByCorner = pauseByCorner;
  _targetPoint = target;
  Vector3 current = GetPositon();
  _velocity = target - current;
  _distance = std::sqrt(_velocity.x * _velocity.x + _velocity.z * _velocity.z);
  if (Util::IsZero(_distance)) {
    _distance = 0;
    return false;
  }
  // A segment that follows another is reported as a change of course, not as a new start.
  if (_ispathing) {
    OnMoveChanged(target, initiative);
  } else {
    _ispathing = true;
    onMoveStarted(target, initiative);
  }
  // Distances are counted on the ground plane but the direction runs along the slope, so this
  // ratio converts between them. For an offset of (3, 12, 4) the flat distance is 5, the length 13
  // and the ratio 2.6. It must be taken before the vector is normalized.
  _distanceScalc = _velocity.magnitude() / _distance;
  _velocity = _velocity.normalized();
  if (changeDir) SetDirection(target - current, false);
  _moveStartPoint = current;
  _moveTimeElapased = 0;
  _remainingDistance = _distance;
  _currentMoveSpeed = speed;
  // An actor already under way keeps its speed and does not ramp up again. The zero test also
  // guards the division below.
  if (acceleratorTime == 0 || _moveStatus == ActorMoveStatus::ePathing) {
    _acceleratorEndTime = 0;
    _acceleration = 0;
  } else {
    _acceleratorEndTime = Time::time() + acceleratorTime;
    // Speed 6 over 2 seconds gives 3, which covers 3 * 4 / 2 = 6 units during the ramp.
    _acceleration = _speed / acceleratorTime;
  }
  _moveStatus = ActorMoveStatus::ePathing;
  return true;
}

// An invisible actor is put at the target at once. Unless forceRun is set, the target is cut back
// to what the navigation ray reaches, and if that is nowhere the actor only turns towards it.
bool CustomActor::StartMove(Vector3 dist, float acceleratorTime, bool initiative, bool pauseByCorner, bool forceRun,
                            bool) {
  if (!IsVisible()) {
    IsRemoteRunning = false;
    StopMove(true);
    SetPosition(dist.x, dist.z);
    return true;
  }
  if (!forceRun) {
    Vector3 current = GetPositon();
    Vector3 reach;
    if (!RayCast(current, dist, reach) || Vector3::Distance(reach, current) <= CommonValue::CommonDiff) {
      SetDirection(dist - current, false);
      return false;
    }
    dist = reach;
  }
  _isMoveTo = false;
  return _startMove(dist, _speed, acceleratorTime, initiative, pauseByCorner, true);
}

// endY is the z coordinate on the ground; the height comes from the terrain.
bool CustomActor::StartMove(float endX, float endY, float acceleratorTime, bool initiative, bool pauseByCorner,
                            bool forceRun) {
  Vector3 target = TerrainUtil::GetTerrainPosition(Vector3(endX, 0, endY), GetPositon().y);
  return StartMove(target, acceleratorTime, initiative, pauseByCorner, forceRun, false);
}

// Runs with forceRun, so the navigation ray does not shorten a path given from outside. A moving
// skill is not interrupted; only its action is swapped for the moving one.
void CustomActor::StartRemoteMove(Vector3 dist, float acceleratorTime, bool initiative) {
  bool movingSkill = battleModule && battleModule->IsMovingSkill();
  if (!movingSkill) {
    StopSkillAttack();
    CancelLocalStatus();
  }
  if (!StartMove(dist, acceleratorTime, initiative, false, true, false)) return;
  IsRemoteRunning = true;
  if (!movingSkill) {
    playRunAction();
    return;
  }
  const SkillPostureLevel* posture = battleModule->GetCurrentPosture();
  if (posture && posture->MoveActionId != 0) {
    // Put back after the launch, so changing the action in mid-skill does not shift the time at
    // which the skill completes.
    float saved = actionCompleteTime;
    LaunchPostureAction(posture->MoveActionId, posture->Time * SkillSpeedUp, true);
    actionCompleteTime = saved;
  }
}

// Speed follows from distance and time: 6 units in 1.5 seconds gives 4. moveTime is raised to at
// least 0.1 in the caller's variable too, which keeps the division from zero.
bool CustomActor::MoveTo(Vector3 position, uint32_t actionId, float& moveTime, bool changeDir) {
  if (moveTime <= 0.1f) moveTime = 0.1f;
  Vector3 current = GetPositon();
  Vector3 target = TerrainUtil::GetTerrainPosition(Vector3(position.x, 0, position.z), current.y);
  FightUtil::FixLineMovePoint(current, target);
  float speed = Vector3::Distance(current, target) / moveTime;
  if (!_startMove(target, speed, 0, false, false, changeDir)) return false;
  IsRemoteRunning = true;
  if (actionId != 0) SetAction(ActionType::Attack, static_cast<int32_t>(actionId), 0, 0, true, false);
  // Makes Speed leave this slide alone, since its own speed was worked out to arrive on time.
  _isMoveTo = true;
  return true;
}

bool CustomActor::MoveTo(float endX, float endY, uint32_t actionId, float& moveTime, bool changeDir) {
  return MoveTo(Vector3(endX, 0, endY), actionId, moveTime, changeDir);
}

// Safe to call when already standing: the callback and the posture change run only if a move was
// under way, so the status is reset last. A posture with a moving action goes back to its standing
// one unless that is already playing.
void CustomActor::StopMove(bool localStop) {
  _distance = 0;
  _ispathing = false;
  IsRemoteRunning = false;
  if (_moveStatus == ActorMoveStatus::ePathing) {
    onMoveStoped(localStop && _initiative);
    const SkillPostureLevel* posture = battleModule ? battleModule->GetCurrentPosture() : nullptr;
    if (posture && posture->MoveActionId != 0 &&
        !(currentAction == ActionType::Attack && currentActionParam == posture->ActionId)) {
      float saved = actionCompleteTime;
      LaunchPostureAction(posture->ActionId, posture->Time * SkillSpeedUp, true);
      actionCompleteTime = saved;
    }
  }
  _initiative = false;
  _moveStatus = ActorMoveStatus::eStop;
}

void CustomActor::StopRemoteMove() {
  IsRemoteRunning = false;
  StopMove(true);
}

void CustomActor::StopLocalMove() {
  if (IsInitiativeMoving()) StopMove(true);
}

void CustomActor::Speed(float v) {
  _speed = v;
  if (_moveStatus != ActorMoveStatus::ePathing || _isMoveTo) return;
  // Re-timed from here: _startMove sees ePathing and so skips the acceleration.
  _startMove(_targetPoint, _speed, 0, _initiative, _pauseByCorner, true);
}

// The ray starts at the actor's current position; orign is only compared with the end point. False
// means the ray got nowhere, and lastPosition is then left untouched.
bool CustomActor::RayCast(Vector3 orign, Vector3 dest, Vector3& lastPosition) {
  Vector3 current = GetPositon();
  NavPoint hit;
  NavMesh::RaycastWorld({current.x, current.y, current.z}, {dest.x, dest.y, dest.z}, hit);
  Vector3 reach(hit.x, hit.y, hit.z);
  if (Util::IsZero(reach.x - orign.x) && Util::IsZero(reach.y - orign.y) && Util::IsZero(reach.z - orign.z))
    return false;
  const auto& grid = LogicManager::MateScene;
  if (grid) {
    Vector3 last;
    grid->BresenhamLine(current, reach, last, true);
    reach = last;
  }
  lastPosition = reach;
  return true;
}

// Computes the position from the segment's start and the total elapsed time, so rounding errors do
// not add up from frame to frame.
void CustomActor::UpdateMoving() {
  if (_rotating) UpdateRotation();
  if (_moveStatus == ActorMoveStatus::eStop) return;
  if (!IsVisible()) {
    IsRemoteRunning = false;
    StopMove(true);
    _SetPosition(_targetPoint.x, _targetPoint.z);
    return;
  }
  // With _pauseByCorner the actor stays in the pathing state after arriving, waiting for the next
  // segment, and there is nothing to advance.
  if (Util::IsZero(_remainingDistance)) return;
  _moveTimeElapased += Time::deltaTime();
  float elapsed = _moveTimeElapased;
  float base = 0;
  if (_acceleratorEndTime != 0) {
    float t = std::min(elapsed, _acceleratorTime);
    elapsed -= t;
    float accDist = std::min(_distance, _acceleration * t * t / 2);
    base = accDist;
    // Once the ramp ends, the segment is rebased to start there, and later frames are linear. With
    // speed 6, a 2 second ramp, distance 20 and 2.5 seconds elapsed, the start moves on by 6,
    // distance becomes 14, and the remaining 0.5 seconds adds 3.
    if (t >= _acceleratorTime) {
      _moveStartPoint = _moveStartPoint + _velocity * (accDist * _distanceScalc);
      _moveTimeElapased -= _acceleratorTime;
      _acceleratorEndTime = 0;
      _distance -= accDist;
      base = 0;
    }
  }
  float moved = std::min(_distance, base + elapsed * _currentMoveSpeed);
  Vector3 newPos = _moveStartPoint + _velocity * (moved * _distanceScalc);
  // Tested before the position is written, so the actor stops at the last permitted point.
  if (IsPlayerMoveLimit(newPos.x, newPos.z)) {
    StopMove(true);
    return;
  }
  float current = GetPositon().y;
  // The step is made whole from its parts: a field patched in memory and read back with its
  // neighbour stalls the store forwarding.
  const float groundY = GroundHeight(newPos.x, newPos.z, current);
  _SetPosition(Vector3(newPos.x, groundY, newPos.z));
  _remainingDistance = _distance - moved;
  // Arrival snaps to the exact target at ground height, which removes what the tolerance left
  // over.
  if (Util::IsZero(_remainingDistance)) {
    _remainingDistance = 0;
    _distance = 0;
    _targetPoint.y = GroundHeight(_targetPoint.x, _targetPoint.z, GetPositon().y);
    _SetPosition(Vector3(_targetPoint.x, _targetPoint.y, _targetPoint.z));
    if (!_pauseByCorner) StopMove(true);
  }
  OnRemoteRuning();
}

void CustomActor::UpdateRotation() {
  // A zero vector gives no direction to look in, so the turn ends here.
  if (Util::IsZero(_targetDir.x) && Util::IsZero(_targetDir.y) && Util::IsZero(_targetDir.z)) {
    _rotating = false;
    return;
  }
  if (!TF) return;
  Quaternion goal = Quaternion::LookRotation(_targetDir);
  Quaternion now = TF->rotation();
  // Each step closes only a share of the remaining angle, so the goal is approached but not met;
  // within the tolerance it is set exactly.
  if (Quaternion::Angle(now, goal) > CommonValue::CommonDiff) {
    TF->SetRotation(Quaternion::Slerp(now, goal, Time::deltaTime() * _turnSpeed));
  } else {
    TF->SetRotation(goal);
    _rotating = false;
  }
  // The fly-back model is not a child of the actor, so it has to be moved round when the actor
  // turns.
  ReSetFlyBackPositon();
}

// Only sends the request and does not move the actor itself. Without a grid, or with a negative
// height at the target, nothing is sent and the result is false. Coordinates lose their fraction,
// so 12.9 goes out as 12.
bool CustomActor::RemoteMove(float endX, float endY, float, bool) {
  const auto& grid = LogicManager::MateScene;
  if (!grid || grid->GetPositionHeight(endX, endY, -1) < 0) return false;
  ByteBuffer& b = _byteBuffer();
  b.Reset();
  b.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eMove));
  b.WriteUInt(globalId_);
  b.WriteUInt(PacketUnit(endX));
  b.WriteUInt(PacketUnit(endY));
  SendRawPacket(b);
  return true;
}

// Moves the actor locally first and then reports it. The stop comes before the new position, or
// the next UpdateMoving would carry on along the old segment.
void CustomActor::SetRemotePos(float x, float z) {
  StopMove(true);
  SetPosition(x, z);
  ByteBuffer& b = _byteBuffer();
  b.Reset();
  b.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eSetPos));
  b.WriteUInt(globalId_);
  b.WriteUInt(PacketUnit(x));
  b.WriteUInt(PacketUnit(z));
  SendRawPacket(b);
}

// A sendRawPacket hook, when set, replaces the connection entirely.
void CustomActor::SendRawPacket(ByteBuffer& b) {
  if (sendRawPacket)
    sendRawPacket(b);
  else
    Game::Network::GameConnection::Instance().SendMessage(b, Game::Network::Clt2GateProtocol::eRawPacket);
}

}  // namespace OvyraExtend
