#include "control/AttachCamera.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "scene/ShadowCamera.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(AttachCamera, ScriptBehaviour, "", kGameModule, kTypeNone)

void AttachCamera::ResetInitParam() {
  rotating = false;
  rotElapsed = 0;
  force_follow = false;
}

void AttachCamera::Rotate(Vector3 axis, float angle) {
  if (angle == 0) return;
  transform()->SetLocalRotation(transform()->localRotation() * Quaternion::AngleAxis(angle, axis));
}

void AttachCamera::SetTargetRot(Vector3 euler, float time) {
  targetRot = Quaternion::Euler(euler);
  if (std::isnan(time)) {
    rotating = false;
    transform()->SetRotation(targetRot);
    return;
  }
  startRot = transform()->rotation();
  rotTime = std::max(time, 0.002f);
  rotElapsed = 0;
  rotating = true;
}

void AttachCamera::Awake() { ShadowCamera::Create(transform()); }

void AttachCamera::OnDestroy() { ShadowCamera::DestroyCreated(); }

void AttachCamera::LateUpdate() {
  if (!rotating) return;
  rotElapsed += Time::deltaTime();
  const float t = std::min(rotElapsed / rotTime, 1.0f);
  transform()->SetRotation(Quaternion::Slerp(startRot, targetRot, t));
  if (t >= 1) rotating = false;
}

}  // namespace OvyraExtend
