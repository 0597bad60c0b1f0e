#pragma once
// The follow camera on the camera rig's root: its vertical offset over the followed actor,
// turns and timed rotations. The logic manager's rig drives it.
#include <cmath>

#include "engine/Component.h"
#include "engine/Math.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

class AttachCamera final : public OvyraEngine::ScriptBehaviour, public IFollowCamera {
  OVYRA_TYPE(AttachCamera)
 public:
  void ResetInitParam() override;
  void SetTargetRootOffY(float y) override { rootOffY = y; }
  // Turns the root about an axis of its own space; 0 degrees is no turn.
  void Rotate(OvyraEngine::Vector3 axis, float angle) override;
  // Turns the root to the Euler angles over time seconds (at least 0.002); NaN turns it at once.
  void SetTargetRot(OvyraEngine::Vector3 euler, float time) override;
  void ForceFollow() override { force_follow = true; }

  float rootOffY = 0;
  bool force_follow = false;
  bool rotating = false;
  OvyraEngine::Quaternion targetRot = OvyraEngine::Quaternion::identity();
  OvyraEngine::Quaternion startRot = OvyraEngine::Quaternion::identity();
  float rotTime = 0;
  float rotElapsed = 0;

 protected:
  // The projector shadows follow the rig: their camera comes and goes with this one.
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
};

}  // namespace OvyraExtend
