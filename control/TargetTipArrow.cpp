// The target tip: a ground arrow on the local player that turns toward the next corner of
// the walkable way to a place the scripts name, re-planned five times a second.
#include <cmath>

#include "framework/Facade.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "fx/EffectInstance.h"
#include "fx/EffectManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr float kReplanSeconds = 0.2f;
// The arrow closes this fraction of its remaining turn per second.
constexpr float kTurnRate = 7;

EffectManager* Effects() {
  AppFacade* f = AppFacade::Instance();
  Ref<EffectManager> m = f ? f->GetManager<EffectManager>("EffectManager") : nullptr;
  return Alive(m) ? m.Get() : nullptr;
}
}  // namespace

// Sets, moves or removes the arrow. Both coordinates at zero mean removal, so that point can't be
// a destination. Planar y becomes world z.
void LocalPlayer::SetTargetTip(float x, float y, bool bKeep) {
  targetTip = Vector2(x, y);
  bTargetTipKeep = bKeep;
  targetTip3D = Vector3(x, 0, y);
  if (Util::IsZero(x) && Util::IsZero(y)) {
    // The root object is kept for the next target; only the effect, the way points and the pending
    // first turn are dropped.
    targetTipRootDirInit = false;
    targetTipPoint.clear();
    nextCheckTargetTipTime = 0;
    if (Alive(targetTipInstance)) targetTipInstance->Destory();
    targetTipInstance = nullptr;
    return;
  }
  if (!Alive(targetTipRoot)) {
    if (!TF) return;
    targetTipRoot = GameObject::Create("TargetTipRoot");
    targetTipRoot->transform()->SetParent(TF, false);
    targetTipRoot->transform()->SetLocalPosition(Vector3(0, 0, 0));
  } else {
    targetTipRoot->transform()->SetRotation(Quaternion::identity());
  }
  // Makes the next update point the arrow straight at its corner instead of turning it there
  // gradually.
  targetTipRootDirInit = true;
  if (!Alive(targetTipInstance))
    if (EffectManager* fx = Effects())
      targetTipInstance = fx->PlayEffect(kTargetTipEffect, targetTipRoot->transform(), true, Vector3(0, 0, 0), nullptr, 1,
                                         Vector3(0, 0, 0), static_cast<int>(QualityLevels::None), false,
                                         Vector3(0, 0, 0), false);
  createTargetTipPath();
}

// Rebuilds the way points from the planner's corners, leaving out the first one. If no path is
// found, the target itself is the only point and the arrow shows the straight line.
void LocalPlayer::createTargetTipPath() {
  targetTipPoint.clear();
  std::vector<Vector2> corners;
  if (CreatePath(targetTip.x, targetTip.y, corners, false)) {
    for (size_t i = 1; i < corners.size(); ++i) targetTipPoint.emplace_back(corners[i].x, 0, corners[i].y);
  } else {
    targetTipPoint.emplace_back(targetTip.x, 0, targetTip.y);
  }
  nextCheckTargetTipTime = Time::time() + kReplanSeconds;
}

// Each call turns the arrow toward the goal set by an earlier call, then picks a new goal from the
// first way point. Having no way points, or coming within 1 unit of the target without
// bTargetTipKeep, removes the tip.
void LocalPlayer::updateTargetTipPath() {
  if (Util::IsZero(targetTip.x) && Util::IsZero(targetTip.y)) return;
  const Vector3 me = GetPositon();
  if (!targetTipPoint.empty()) {
    targetTip3D.y = me.y;
    const float dx = targetTip3D.x - me.x, dz = targetTip3D.z - me.z;
    // Compares squared distance, so 1 stands for one unit; 0.6 by 0.8 is exactly at the limit and
    // keeps the arrow.
    if (bTargetTipKeep || dx * dx + dz * dz >= 1) {
      Transform* root = Alive(targetTipRoot) ? targetTipRoot->transform() : nullptr;
      if (root && targetTipRootRotating) {
        const Quaternion goal = Quaternion::LookRotation(targetTipRootDir);
        if (Util::IsZero(targetTipRootDir.x, targetTipRootDir.y, targetTipRootDir.z) ||
            Quaternion::Angle(root->rotation(), goal) <= CommonValue::CommonDiff) {
          root->SetRotation(goal);
          targetTipRootRotating = false;
        } else {
          // A frame of 0.02 s covers 0.14 of the remaining angle, so the turn slows as it nears
          // the goal and the angle test above has to finish it.
          root->SetRotation(Quaternion::Slerp(root->rotation(), goal, Time::deltaTime() * kTurnRate));
        }
      }
      if (nextCheckTargetTipTime <= Time::time()) createTargetTipPath();
      // A copy, because re-planning clears the vector. Using the player's own height in d keeps
      // the arrow level.
      const Vector3 first = targetTipPoint.front();
      const Vector3 d = Vector3(first.x, me.y, first.z) - me;
      if (targetTipRootDirInit) {
        if (root) root->SetForward(d);
        targetTipRootDirInit = false;
      } else if (!Util::IsZero(d.x) || !Util::IsZero(d.z)) {
        targetTipRootRotating = true;
        targetTipRootDir = d;
      }
      // Close to the next corner, the way is planned again without waiting for the timer, so the
      // arrow can move on to the following one.
      if (d.sqrMagnitude() < 1) createTargetTipPath();
      return;
    }
  }
  SetTargetTip(0, 0, false);
}

}  // namespace OvyraExtend
