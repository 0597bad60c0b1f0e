/*
 * Steers one effect along an arc and then straight to its target. Start has to run first: it takes
 * the transform from the effect and derives climb time, vertical speed and pitch from the
 * distance. Update uses these on each call and returns true when the flight is over. Climbing or
 * not, it also moves towards the target it is given, so a moving target is followed.
 */
#include "fx/FlyToPlayerEffectData.h"

#include <cmath>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "fx/EffectInstance.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
}

FlyToPlayerEffectData::FlyToPlayerEffectData(EffectInstance* e) : effect(e) {}

void FlyToPlayerEffectData::Start(float height) {
  transform = effect && Alive(effect->obj) ? Ref<Transform>(effect->obj->transform()) : nullptr;
  if (!transform) return;
  Vector3 target = ActorMgr::localPlayer ? ActorMgr::localPlayer->GetPositon() : Vector3();
  target.y += height;
  // Half the straight flight time goes into the climb. At distance 10 and speed 10, riseTime is
  // 0.5, verticalSpeed 25 and angle about 68 degrees; angleSpeed, about 136 degrees a second,
  // levels the pitch as the climb ends.
  riseTime = Vector3::Distance(transform->position(), target) / speed * 0.5f;
  verticalSpeed = riseTime * g;
  transform->LookAt(target);
  angle = std::atan(verticalSpeed / speed) * kRadToDeg;
  const Vector3 e = transform->eulerAngles();
  transform->SetEulerAngles(Vector3(-angle, e.y, e.z));
  // An effect that starts on its target has no climb to take the pitch back over.
  angleSpeed = riseTime > 0 ? angle / riseTime : 0;
}

bool FlyToPlayerEffectData::Update(Vector3 target, float deltaTime) {
  if (!effect || !Alive(effect->obj) || !Alive(transform)) return true;
  Vector3 pos = transform->position();
  // Arrival means closer than half a unit, compared squared.
  if ((target - pos).sqrMagnitude() < 0.25f) {
    Destory();
    return true;
  }
  const float frame = Time::deltaTime();
  const float v = verticalSpeed - time * g;
  if (v > 0) {
    time += deltaTime;
    transform->Translate(Vector3(0, v * frame, 0), false);
    const Vector3 e = transform->eulerAngles();
    transform->SetEulerAngles(Vector3(angleSpeed * time - angle, e.y, e.z));
  } else if (riseTime != -1 && transform->position().y >= target.y) {
    // A zero climb time would make the speed infinite: the flight keeps its own.
    if (riseTime > 0) speed = Vector3::Distance(transform->position(), target) / riseTime;
    // -1 marks the speed as settled, so it is derived only once.
    riseTime = -1;
  }
  pos = transform->position();
  transform->Translate((target - pos).normalized() * speed * frame, false);
  return false;
}

void FlyToPlayerEffectData::Destory() {
  if (effect) effect->Destory();
}

}  // namespace OvyraExtend
