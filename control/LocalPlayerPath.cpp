// The local player's paths: planning toward a point in this or another scene (navigation mesh
// checked against the walk grid, the grid's own finder, gates and jump triggers), walking the
// way points as one continuous move, the move limit and the path markers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/GateData.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectInstance.h"
#include "fx/EffectManager.h"
#include "fx/UIEffectManager.h"
#include "interop/NavMesh.h"
#include "scene/MateScene.h"
#include "actors/ScriptAnswers.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// Stands for an unknown height when there is no grid to ask.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Corners closer than this (squared) to the player are where it already stands.
constexpr float kSameCornerSqr = 0.001f;

// Whole-number part toward zero, as the walk grid's cells count.
bool SameCell(float ax, float az, float bx, float bz) { return std::trunc(ax) == std::trunc(bx) && std::trunc(az) == std::trunc(bz); }

MateScene* Grid() { return LogicManager::MateScene.get(); }

// A coordinate as the grid's unsigned cell index; negatives and NaN name no cell.
bool CellIndex(float v, uint32_t& out) {
  // Written as a negated comparison so that NaN fails as well. The upper bound keeps the cast
  // within uint32_t.
  if (!(v >= 0) || v >= 4294967295.0f) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

float SqrFlat(Vector3 a, float x, float z) {
  const float dx = a.x - x, dz = a.z - z;
  return dx * dx + dz * dz;
}

}  // namespace

// ----- the driver seam -----

void LocalPlayer::ArrivePath() {
  if (!pathRequest) return;
  // The callback is moved out and the request cleared before it runs, so that it may ask for a new
  // path without having it wiped here.
  auto done = std::move(pathRequest->arrived);
  pathRequest.reset();
  if (done) done();
}

// ----- PathTo and its state -----

void LocalPlayer::clearSkillTarget() {
  // The lock is touched only if there was a target; -1 marks that no skill is being traced.
  if (skillTargetId != 0) lockTarget = false;
  skillTargetId = 0;
  traceSkillId = -1;
}

bool LocalPlayer::IsPathTarget(int32_t sceneId, float x, float y, float tolerance) {
  // The cell range bounds both signs: a point that far out is no place in any scene.
  auto place = [](float v) { return std::isfinite(v) && std::fabs(v) < 4294967295.0f; };
  return sceneId > 0 && place(x) && place(y) && std::isfinite(tolerance);
}

// Replaces the running path with one to this point, x and y being the ground plane's x and z. The
// callback is kept for the arrival; that of a replaced path is dropped without being called.
LocalPlayer::PathToResult LocalPlayer::PathTo(int32_t sceneId, float x, float y, float tolerance, PathCallBack callBack,
                                             bool cancelSkillTarget, bool equipMount, bool showEffect,
                                             bool stopAutoFight, bool bCheckAloneArea, uint8_t reason,
                                             PathReasonValue reasonValue) {
  if (pathDriver) {
    PathRequest r{sceneId,   x,          y,          tolerance,     std::move(callBack), cancelSkillTarget,
                  equipMount, showEffect, stopAutoFight, bCheckAloneArea, reason, reasonValue};
    // The request is kept only if the driver accepts it. ArrivePath later takes the callback from
    // there, and nothing below runs.
    const PathToResult answer = pathDriver(r);
    if (answer == PathToResult::eSucess) pathRequest = std::move(r);
    return answer;
  }
  if (!IsPathTarget(sceneId, x, y, tolerance)) return PathToResult::eFail;
  if (battleModule && battleModule->GetState(BattleState::eCanNotMove)) return PathToResult::eActorLimit;
  // A repeated call with the same nonzero reason leaves the running path as it is; reason 0 is
  // exempt and plans anew each time.
  if (reason != 0 && reason == pathReason) return PathToResult::eFail;
  if (reasonValue != PathReasonValue::eFollowRide) StopFollowRide();
  if (UnderPathing()) {
    pathTargetSceneId = 0;
    pathCallBack = nullptr;
    cancelPathing();
  }
  // Stored after the cancel above, which resets them: the new path keeps its own reason.
  pathReason = reason;
  pathReasonValue = reasonValue;
  if (stopAutoFight) StopAutoFight();
  // Only a long way is worth mounting for. Both sides are squared, which saves the root.
  if (equipMount && SqrFlat(GetPositon(), x, y) > AutoMountDist * AutoMountDist) {
    EquipMount(false);
    tryMount = true;
  }
  pathTolerance = tolerance;
  pathTargetSceneId = sceneId;
  pathTargetPos = Vector3(x, 0, y);
  bool isSamePoint = false;
  // Plans the first leg only; the movement itself starts when the way points are walked.
  if (continuePath(isSamePoint, bCheckAloneArea)) {
    pathCallBack = std::move(callBack);
    if (cancelSkillTarget) clearSkillTarget();
    // An effect countdown already running is not started over.
    if (showEffect && showAutoPathEffectFrame == 0) showAutoPathEffectFrame = kAutoPathEffectDelay;
    pathReasonValue = reasonValue;
    return PathToResult::eSucess;
  }
  cancelPathing();
  if (isSamePoint) {
    if (cancelSkillTarget) clearSkillTarget();
    // After the cancel: a path the callback starts is its own.
    if (callBack) callBack();
  }
  return PathToResult::eFail;
}

void LocalPlayer::StopPathing() {
  // A request held for the driver is dropped even when no path of the player's own is under way.
  pathRequest.reset();
  if (!UnderPathing()) return;
  pathTargetSceneId = 0;
  pathCallBack = nullptr;
  cancelPathing();
}

// Drops everything a path owns without calling its callback. A caller that wants the callback run
// must move it out first, as continueWayPoint does.
void LocalPlayer::cancelPathing() {
  pathRequest.reset();
  pathWayPoints.clear();
  pathTargetSceneId = 0;
  pathCallBack = nullptr;
  pathReason = 0;
  pathReasonValue = PathReasonValue::eCommon;
  nextWayPoint = Vector3(0, 0, 0);
  destoryMoveClickEffect();
  RemoveAutoPathUIEffect();
  if (Alive(autoWabao)) autoWabao->Destroy();
  autoWabao = nullptr;
}

void LocalPlayer::checkContinuePath() {
  if (!UnderPathing()) return;
  // Mid-leap the arcs set positions off the walkable ground; the landing goes on with the path.
  if (battleModule && battleModule->GetState(BattleState::eCanNotMove)) return;
  bool isSamePoint = false;
  if (continuePath(isSamePoint, false)) return;
  // Taken out before cancelPathing, which would clear it, and run after, so the callback can start
  // a path of its own.
  PathCallBack done = isSamePoint ? std::move(pathCallBack) : nullptr;
  cancelPathing();
  if (done) done();
}

bool LocalPlayer::continuePath(bool& isSamePoint, bool bCheckAloneArea) {
  // Plans one leg from where the player stands. Another scene is reached by its gate or else by
  // the script; in this scene the direct way is tried first, then the next jump toward the target.
  if (!UnderPathing()) return false;
  const float tx = pathTargetPos.x, tz = pathTargetPos.z;
  if (pathTargetSceneId != LogicManager::sceneId) {
    const GateInfo* gate = DataManager::gateDataProvider
                               ? DataManager::gateDataProvider->GetGateToTargetScene(LogicManager::sceneId, pathTargetSceneId)
                               : nullptr;
    if (gate) {
      bool atGate = false;
      // Standing at the gate already also counts as going on: the path stays alive with no way
      // points until the scene changes.
      if (calculateWaypoints(gate->nPosX, gate->nPosZ, atGate) || atGate) return true;
    }
    // With no gate, or no way to it, the script is asked to change the scene, and its first answer
    // decides whether the path lives on.
    auto answer = ScriptAnswers::At(
        ScriptAnswers::Values(Util::PCallMethod("", "LoadingGoToScene", Util::ScriptArgs{Box(pathTargetSceneId), Box(true)})),
        0);
    return ScriptAnswers::ToBool(answer);
  }
  // A target in a blocked cell is refused before any planning. Without a grid the check is
  // skipped.
  if (MateScene* grid = Grid()) {
    uint32_t cx = 0, cz = 0;
    if (!CellIndex(tx, cx) || !CellIndex(tz, cz) || grid->IsBlock(cx, cz, bCheckAloneArea)) return false;
  }
  // Already standing there counts as a path too: it has no way points, so continueWayPoint ends it
  // and runs the callback.
  if (calculateWaypoints(tx, tz, isSamePoint) || isSamePoint) {
    lastWay = true;
    return true;
  }
  // The leg to a jump is not the last one, so continueWayPoint must not apply the path's tolerance
  // to it.
  lastWay = false;
  triggerObjects.clear();
  ActorMgr::GetSceneTriggerJump(triggerObjects);
  if (triggerObjects.empty()) return false;

  MateScene* grid = Grid();
  auto height = [grid](float x, float z) { return grid ? grid->GetPositionHeight(x, z, kNaN) : kNaN; };
  auto reaches = [](Vector3 from, Vector3 to) {
    float* corners = nullptr;
    // The navigation mesh mirrors the x axis, so x changes sign on the way in; CreatePath turns it
    // back on the way out.
    return NavMesh::QueryPathSimple(-from.x, from.y, from.z, -to.x, to.y, to.z, corners) >= 1;
  };
  auto centreOf = [&](const ActorMgr::TriggerObject* t) {
    const Vector2 c = t->info.center;
    return Vector3(c.x, height(c.x, c.y), c.y);
  };
  // Nearest first. The sort is stable, so jumps at equal distance keep their order.
  auto byDistanceTo = [&](float x, float z) {
    std::stable_sort(triggerObjects.begin(), triggerObjects.end(), [&](const auto* a, const auto* b) {
      return SqrFlat(Vector3(a->info.center.x, 0, a->info.center.y), x, z) <
             SqrFlat(Vector3(b->info.center.x, 0, b->info.center.y), x, z);
    });
  };
  // Areas that failed once. An area with several jumps is thus probed only from the nearest of
  // them.
  std::vector<int32_t> tried;
  auto wasTried = [&](int32_t area) { return std::find(tried.begin(), tried.end(), area) != tried.end(); };

  // The area the target lies in: that of the nearest jump it can walk to.
  byDistanceTo(tx, tz);
  const Vector3 target(tx, height(tx, tz), tz);
  int32_t targetArea = 0;
  for (const auto* t : triggerObjects) {
    if (wasTried(t->info.fromArea)) continue;
    if (reaches(target, centreOf(t))) {
      targetArea = t->info.fromArea;
      break;
    }
    tried.push_back(t->info.fromArea);
  }
  // The player's own area, likewise.
  tried.clear();
  const Vector3 me = GetPositon();
  byDistanceTo(me.x, me.z);
  int32_t ownArea = 0;
  for (const auto* t : triggerObjects) {
    // The direct way has failed by now, so the target's area is not considered as the player's
    // own.
    if (t->info.fromArea == targetArea || wasTried(t->info.fromArea)) continue;
    if (reaches(me, centreOf(t))) {
      ownArea = t->info.fromArea;
      break;
    }
    tried.push_back(t->info.fromArea);
  }
  // One step of the chain from the own area toward the target's.
  for (const auto* t : triggerObjects) {
    const int32_t dest = t->info.destArea;
    if (t->info.fromArea != ownArea) continue;
    // The product is positive when dest lies outside the span between the two areas. From area 2
    // to 5, dest 3 gives 1 * -2 and passes, while dest 1 gives -1 * -4 and dest 6 gives 4 * 1, and
    // both are skipped.
    if (static_cast<int64_t>(dest - ownArea) * (dest - targetArea) > 0) continue;
    // The list is still sorted by distance to the player, so this is the nearest fitting jump. The
    // following leg is planned after the landing, by OnBigJumpEnd.
    return calculateWaypoints(t->info.center.x, t->info.center.y, isSamePoint);
  }
  return false;
}

// False with isSamePoint set means that the player already stands there; false without it means no
// way was found.
bool LocalPlayer::calculateWaypoints(float x, float z, bool& isSamePoint) {
  breaks.clear();
  const Vector3 me = GetPositon();
  if (!CreatePath(x, z, breaks, true)) {
    isSamePoint = SameCell(x, z, me.x, me.z);
    return false;
  }
  // The old way points go only once a new path exists.
  pathWayPoints.clear();
  // The first corner is the start itself. Others within about 0.03 units of the player (the root
  // of 0.001) are dropped as already reached.
  for (size_t i = 1; i < breaks.size(); ++i)
    if (SqrFlat(me, breaks[i].x, breaks[i].y) >= kSameCornerSqr) pathWayPoints.push_back(breaks[i]);
  if (!pathWayPoints.empty()) return true;
  isSamePoint = true;
  return false;
}

// Corners are appended and out[0] is then read as the start, so the list must come in empty.
bool LocalPlayer::CreatePath(float x, float z, std::vector<Vector2>& out, bool checkBreak) {
  MateScene* grid = Grid();
  const float targetHeight = grid ? grid->GetPositionHeight(x, z, kNaN) : kNaN;
  const Vector3 start = GetPositon();
  float* corners = nullptr;
  int32_t n = NavMesh::QueryPathSimple(-start.x, start.y, start.z, -x, targetHeight, z, corners);
  if (n <= 0 || !corners) {
    if (!grid) return false;
    // The navigation mesh gave nothing, so the grid's own finder is used. Its answer is returned
    // as it is, without the break check below.
    const uint32_t r = grid->CreatePath(Vector2(start.x, start.z), Vector2(x, z), FindPathType::Normal, 0, out);
    return r == 0 || r == 2;
  }
  // A longer path is taken as cut at the copy buffer's end.
  n = std::min<int32_t>(n, NavMesh::MaxCorners);
  auto& buffer = _pathResult();
  std::memcpy(buffer.data(), corners, sizeof(float) * 3 * static_cast<size_t>(n));
  // Three floats per corner; the height is dropped and z goes into the Vector2's y. A corner of
  // (-12, 3, 40) becomes (12, 40).
  for (int32_t i = 0; i < n; ++i) out.emplace_back(-buffer[3 * i], buffer[3 * i + 2]);
  if (checkBreak && grid) {
    Vector3 segStart(out[0].x, 0, out[0].y);
    for (size_t i = 1; i < out.size(); ++i) {
      const Vector3 end(out[i].x, 0, out[i].y);
      // A segment that stays within one cell crosses nothing and needs no line check.
      if (!SameCell(segStart.x, segStart.z, end.x, end.z)) {
        Vector3 last;
        if (!grid->BresenhamLine(segStart, end, last, true)) {
          // The line to this corner fails, so the path ends at the corner before it. If that is
          // the start, the size falls to 1 and no path is left.
          out.resize(i);
          break;
        }
        if (!SameCell(last.x, last.z, end.x, end.z)) {
          // Part of the segment is free: its end moves back to the last free point, and the
          // corners after it are cut off.
          out[i] = Vector2(last.x, last.z);
          out.resize(i + 1);
          break;
        }
      }
      segStart = end;
    }
  }
  if (out.size() > 1) return true;
  out.clear();
  return false;
}

// ----- walking the way points -----

bool LocalPlayer::moveToNextWayPoint(bool changeAction) {
  if (battleModule && battleModule->GetState(BattleState::eCanNotMove)) return false;
  if (!UnderPathing()) return false;
  // A zero nextWayPoint means that no leg has been started, as cancelPathing leaves it; then the
  // next one is taken at once.
  if (IsMoving() && !Util::IsZero(nextWayPoint.x, nextWayPoint.y, nextWayPoint.z)) {
    const Vector3 me = GetPositon();
    // Levelled with the player, so that only the ground distance decides the arrival.
    nextWayPoint.y = me.y;
    const float d = Vector3::Distance(me, nextWayPoint);
    // With a tolerance of zero, rounding can leave a distance just above it; both near zero counts
    // as arrived instead of waiting on.
    const bool bothZero = Util::IsZero(waypointTolerance) && Util::IsZero(d);
    if (!bothZero && d > waypointTolerance) return true;
  }
  return continueWayPoint(changeAction);
}

bool LocalPlayer::continueWayPoint(bool changeAction) {
  if (!UnderPathing()) return false;
  // No way points left means that this leg is done; in the target's scene the whole path is.
  if (pathWayPoints.empty()) {
    // At a gate the player waits: the scene change goes on with the path.
    if (pathTargetSceneId != LogicManager::sceneId) return false;
    PathCallBack done = std::move(pathCallBack);
    // The arrived path is gone before its callback runs, so the callback may start another.
    cancelPathing();
    if (done) done();
    return true;
  }
  const Vector2 p = pathWayPoints.front();
  pathWayPoints.erase(pathWayPoints.begin());
  nextWayPoint = Vector3(p.x, GetPositon().y, p.y);
  // Only the final corner of the final leg may be reached loosely. Corners in between are walked
  // to exactly, or the next leg would start from the wrong side of an obstacle.
  waypointTolerance = lastWay && pathWayPoints.empty() ? pathTolerance : 0;
  if (changeAction) playRunAction();
  StartMove(nextWayPoint, Player::MoveAcceleratorTime, true, true, true, false);
  return true;
}

bool LocalPlayer::PathToPoint(float distance) {
  // A set target tip goes first, and is used when either coordinate is nonzero. True means that a
  // path was asked for, not that one was found.
  if (!Util::IsZero(targetTip.x) || !Util::IsZero(targetTip.y)) {
    PathTo(LogicManager::sceneId, targetTip.x, targetTip.y, 0, nullptr, true, true, false, false, false, 0,
           PathReasonValue::eCommon);
    return true;
  }
  if (UnderPathing() || playFunc != 0) return false;
  // Close to the start point of the automatic fight, and in its scene, there is nothing to walk
  // back to.
  if (distance < 1 && m_AutoFightSceneId == LogicManager::sceneId) return false;
  PathTo(m_AutoFightSceneId, m_AutoFightStartPoint.x, m_AutoFightStartPoint.z, 0, nullptr, true, true, false, false,
         false, 0, PathReasonValue::eCommon);
  return true;
}

// ----- move limit -----

void LocalPlayer::SetPlayerMoveLimit(float limitW, float limitH) {
  // The limit is centred on where the player stands now and does not move along with it.
  const Vector3 p = GetPositon();
  nLimitCenterX = p.x;
  nLimitCenterZ = p.z;
  nLimitW = limitW;
  nLimitH = limitH;
}

bool LocalPlayer::IsPlayerMoveLimit(float nTargetX, float nTargetY) {
  if (!MoveLimitActive()) return false;
  const float dx = nTargetX - nLimitCenterX, dz = nTargetY - nLimitCenterZ;
  // The limits count from the centre to each side, and the border itself is outside: with centre x
  // 20 and nLimitW 5, both 15 and 25 are over the limit.
  return dx >= nLimitW || dx <= -nLimitW || dz >= nLimitH || dz <= -nLimitH;
}

// ----- markers -----

void LocalPlayer::addMoveClickEffect(Vector3 pos) {
  // One marker at a time: the previous one goes even if no new one can be played.
  destoryMoveClickEffect();
  MateScene* grid = Grid();
  const float h = grid ? grid->GetPositionHeight(pos.x, pos.z, kNaN) : kNaN;
  const CommonEffectData* row =
      DataManager::effectDataProvider ? DataManager::effectDataProvider->GetEffectInfo(kMoveClickEffect) : nullptr;
  EffectManager* effects = AppFacade::LiveManager<EffectManager>("EffectManager");
  if (!row || !effects) return;
  const Vector3 at(pos.x, h, pos.z);
  moveClickInstance = effects->PlayEffect(*row, nullptr, true, at, nullptr, 1, Vector3(0, 0, 0),
                                          static_cast<int>(QualityLevels::None), false, at);
}

void LocalPlayer::destoryMoveClickEffect() {
  if (Alive(moveClickInstance)) moveClickInstance->Destory();
  moveClickInstance = nullptr;
}

void LocalPlayer::ShowAutoPathUIEffect() {
  if (showAutoPathEffectFrame == 0) showAutoPathEffectFrame = kAutoPathEffectDelay;
}

Ref<UIEffectInstance> LocalPlayer::PlayBottomUIEffect(uint32_t effectId) {
  UIEffectManager* ui = uiEffectManager();
  if (!ui) return nullptr;
  // The callback holds its own reference to the parent instead of reading the member when it runs.
  Ref<Transform> top = uiTopLayerTrans;
  return ui->PlayEffect(effectId, top.Get(), Vector3(0, 0, 0), [top](UIEffectInstance* e) {
    if (!e) return;
    e->SetUIParent(top.Get());
    if (RectTransform* r = e->GetRectTransform()) {
      // Tied to the middle of the parent's bottom edge, then moved 100 to the left and 203 up.
      r->SetAnchorMin(Vector2(0.5f, 0));
      r->SetAnchorMax(Vector2(0.5f, 0));
      r->SetPivot(Vector2(0.5f, 0));
      r->SetLocalScale(Vector3(1, 1, 1));
      r->SetAnchoredPosition(Vector2(-100, 203));
    }
  }, false);
}

void LocalPlayer::showAutoPathUIEffect() {
  if (!autoPathEffect) autoPathEffect = PlayBottomUIEffect(kAutoPathUIEffect);
}

void LocalPlayer::RemoveAutoPathUIEffect() {
  // The countdown is cleared too; otherwise an effect still waiting to show would appear after its
  // path has ended.
  showAutoPathEffectFrame = 0;
  if (Alive(autoPathEffect)) autoPathEffect->Destroy();
  autoPathEffect = nullptr;
}

}  // namespace OvyraExtend
