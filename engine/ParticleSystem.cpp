#include "engine/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(ParticleSystem, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

OVYRA_TYPE_IMPL(ParticleSystemRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(TrailRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)

namespace {
// Every live particle system in the objects below (not on the object itself), depth first.
// Runs each frame for every effect: walks the tree in place, without a result list. An
// object's transform is never one, which spares most components the virtual type query.
template <class F>
void ForEachBelow(const Transform* t, const Type* ps, F& f) {
  for (const Transform* c : t->children()) {
    for (const Ref<Component>& comp : c->gameObject()->components())
      if (comp.Get() != c && comp->GetType() == ps && comp->IsAlive()) f(static_cast<ParticleSystem&>(*comp));
    ForEachBelow(c, ps, f);
  }
}
template <class F>
void ForBelow(const ParticleSystem& self, F&& f) {
  GameObject* go = self.gameObject();
  if (!go) return;
  // The type is asked for only when there is something to test: an effect played and
  // stopped again and again mostly has one system and no children.
  const Type* ps = nullptr;
  const Transform* t = go->transform();
  if (!t->children().empty()) ForEachBelow(t, ps = ParticleSystem::StaticType(), f);
  // Further systems on the same object.
  for (const Ref<Component>& comp : go->components()) {
    if (comp.Get() == &self || comp.Get() == t) continue;
    if (!ps) ps = ParticleSystem::StaticType();
    if (comp->GetType() == ps && comp->IsAlive()) f(static_cast<ParticleSystem&>(*comp));
  }
}
}  // namespace

// Before their callers, so that they are inlined there.
void ParticleSystem::PlaySelf() {
  if (playing_) return;
  playing_ = true;
  stopped_ = false;
  time_ = 0;
  afterStop_ = 0;
}

void ParticleSystem::StopSelf() {
  if (!playing_) return;
  playing_ = false;
  afterStop_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
  PlaySelf();
  if (withChildren) ForBelow(*this, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren) {
  StopSelf();
  if (withChildren) ForBelow(*this, [](ParticleSystem& p) { p.StopSelf(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (AliveSelf()) return true;
  bool any = false;
  if (withChildren) ForBelow(*this, [&](ParticleSystem& p) { any = any || p.AliveSelf(); });
  return any;
}

bool ParticleSystem::isPlaying() const { return playing_; }

bool ParticleSystem::AliveSelf() const { return playing_ || (!stopped_ && afterStop_ < startLifetime); }

void ParticleSystem::Start() {
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime() * simulationSpeed;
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
  p->simulationSpeed = simulationSpeed;
  p->scalingMode = scalingMode;
  p->startColor = startColor;
  p->maxParticles = maxParticles;
  p->emissionRateOverTime = emissionRateOverTime;
  p->emissionRateIsConstant = emissionRateIsConstant;
  p->SetEnabled(enabled());
  return p;
}

Ref<Component> ParticleSystemRenderer::Clone() const {
  Ref<ParticleSystemRenderer> r(new ParticleSystemRenderer());
  CopyTo(*r);
  return r;
}

Ref<Component> TrailRenderer::Clone() const {
  Ref<TrailRenderer> r(new TrailRenderer());
  CopyTo(*r);
  return r;
}

}  // namespace OvyraEngine
