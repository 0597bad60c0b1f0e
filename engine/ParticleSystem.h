#pragma once
// A particle emitter. Headless: it keeps its play state and ages with game time while its
// object is active.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

namespace OvyraEngine {

class ParticleSystem final : public Behaviour {
  OVYRA_TYPE(ParticleSystem)
 public:
  // Seconds one emission cycle lasts; particles live startLifetime beyond the cycle's end.
  float duration = 1;
  float startLifetime = 0;
  bool loop = false;
  bool playOnAwake = true;
  float simulationSpeed = 1;
  enum class ScalingMode : int32_t { Hierarchy = 0, Local = 1, Shape = 2 };
  ScalingMode scalingMode = ScalingMode::Local;
  // The start colour in single-colour mode.
  Color startColor = Color(1, 1, 1, 1);
  int maxParticles = 1000;
  // Emission over time; only a constant rate can be scaled by callers.
  float emissionRateOverTime = 10;
  bool emissionRateIsConstant = true;

  void Play() { Play(true); }
  void Stop() { Stop(true); }
  // With children: every particle system below this one too.
  void Play(bool withChildren);
  void Stop(bool withChildren);
  bool isPlaying() const;
  // Still emitting or with particles alive (those below too, with children). The argument
  // keeps it apart from the object's own IsAlive, the engine's "not destroyed" test.
  bool IsAlive(bool withChildren) const;
  using Behaviour::IsAlive;
  float time() const { return time_; }

 protected:
  void Start() override;
  void Update() override;
  Ref<Component> Clone() const override;

 private:
  void PlaySelf();
  void StopSelf();
  bool AliveSelf() const;
  bool playing_ = false;
  bool stopped_ = true;
  float time_ = 0;
  float afterStop_ = 0;
};

class ParticleSystemRenderer final : public Renderer {
  OVYRA_TYPE(ParticleSystemRenderer)
 protected:
  Ref<Component> Clone() const override;
};

// Draws the path its object moved along; Clear forgets the path.
class TrailRenderer final : public Renderer {
  OVYRA_TYPE(TrailRenderer)
 public:
  void Clear() { ++clearCount_; }
  int clearCount() const { return clearCount_; }

 protected:
  Ref<Component> Clone() const override;

 private:
  int clearCount_ = 0;
};

}  // namespace OvyraEngine
