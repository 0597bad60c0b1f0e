#include "engine/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(ParticleSystem, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  stopped_ = false;
  time_ = 0;
  afterStop_ = 0;
}

void ParticleSystem::Stop() {
  if (!playing_) return;
  playing_ = false;
  afterStop_ = 0;
}

bool ParticleSystem::isPlaying() const { return playing_; }

bool ParticleSystem::IsAlive(bool) const { return playing_ || (!stopped_ && afterStop_ < startLifetime); }

void ParticleSystem::Start() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  if (playing_) {
    time_ += dt;
    if (time_ >= duration) {
      if (loop)
        time_ -= duration > 0 ? duration * static_cast<float>(static_cast<int>(time_ / duration)) : time_;
      else
        playing_ = false;
    }
    return;
  }
  if (stopped_) return;
  // The last particles fade out after the emission ends.
  afterStop_ += dt;
  if (afterStop_ >= startLifetime) stopped_ = true;
}

Ref<Component> ParticleSystem::Clone() const {
  Ref<ParticleSystem> p(new ParticleSystem());
  p->duration = duration;
  p->startLifetime = startLifetime;
  p->loop = loop;
  p->playOnAwake = playOnAwake;
  p->scalingMode = scalingMode;
  p->SetEnabled(enabled());
  return p;
}

}  // namespace OvyraEngine
