#pragma once
// Carries an effect to the local player in an arc: it climbs while heading for the player,
// then flies straight at a moving target point and destroys itself on arrival.
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/core/Object.h"

namespace OvyraExtend {

class EffectInstance;

class FlyToPlayerEffectData final : public OvyraEngine::Object {
 public:
  static constexpr float g = 50;

  explicit FlyToPlayerEffectData(EffectInstance* effect);

  float time = 0;
  OvyraEngine::Ref<EffectInstance> effect;
  OvyraEngine::Ref<OvyraEngine::Transform> transform;
  float speed = 10;
  float verticalSpeed = 0;
  float angleSpeed = 0;
  float angle = 0;
  float riseTime = 0;

  // Aims at the local player raised by height.
  void Start(float height);
  // True when done: the effect is gone or has arrived (and was destroyed).
  bool Update(OvyraEngine::Vector3 target, float deltaTime);
  void Destory();
};

}  // namespace OvyraExtend
