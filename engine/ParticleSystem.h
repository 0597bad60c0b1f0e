#pragma once
// A particle emitter. Headless: it keeps its play state and ages with game time while its
// object is active.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace OvyraEngine {

class ParticleSystem final : public Behaviour {
  OVYRA_TYPE(ParticleSystem)
 public:
  // Seconds one emission cycle lasts; particles live startLifetime beyond the cycle's end.
  float duration = 1;
  float startLifetime = 0;
  bool loop = false;
  bool playOnAwake = true;
  // Whether the emitter follows the scale of its whole hierarchy or only its own.
  enum class ScalingMode : int32_t { Hierarchy = 0, Local = 1, Shape = 2 };
  ScalingMode scalingMode = ScalingMode::Local;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Still emitting or with particles alive. The argument keeps it apart from the object's
  // own IsAlive, the engine's "not destroyed" test.
  bool IsAlive(bool withChildren) const;
  using Behaviour::IsAlive;
  float time() const { return time_; }

 protected:
  void Start() override;
  void Update() override;
  Ref<Component> Clone() const override;

 private:
  bool playing_ = false;
  bool stopped_ = true;
  float time_ = 0;
  float afterStop_ = 0;
};

}  // namespace OvyraEngine
