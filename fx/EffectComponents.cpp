/*
 * Fades particle amounts over time, destroys objects after a delay and switches effect parts by
 * animation name. EffectFade notes each child system's limits in Start, and every later level is
 * computed from those stored values, so a fade does not compound from frame to frame. The other
 * two components work on their own.
 */
#include "fx/EffectComponents.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(EffectFade, Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(DelayDestroy, ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(EffectAnimaControl, Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void EffectFade::SetFade(float from, float to, float duration, Ref<Callables::Action> finish) {
  mFrom = from;
  mTo = to;
  mDuration = duration;
  mFinish = std::move(finish);
}

void EffectFade::SetFadeValue(const SubSystem& ss, float value) {
  if (!Alive(ss.ps)) return;
  // The cast drops the fraction: a maximum of 25 at level 0.1 allows 2 particles.
  ss.ps->maxParticles = static_cast<int>(static_cast<float>(ss.particleCountMax) * value);
  if (ss.emissionRateMax >= 0) {
    ss.ps->emissionRateOverTime = ss.emissionRateMax * value;
    ss.ps->emissionRateIsConstant = true;
  }
}

void EffectFade::Apply(float level) {
  for (const SubSystem& s : mSystems) SetFadeValue(s, level);
}

void EffectFade::Start() {
  mSystems.clear();
  for (auto& ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    mSystems.push_back({ps, ps->maxParticles, ps->emissionRateIsConstant ? ps->emissionRateOverTime : -1.0f});
  Apply(mFrom);
  mTime = Time::time();
}

void EffectFade::Update() {
  // Zero marks a finished fade. A later SetFade wakes it again, but the time still counts from
  // Start.
  if (!(mDuration > 0)) return;
  float t = (Time::time() - mTime) / mDuration;
  float level;
  if (t < 1) {
    level = mFrom + (mTo - mFrom) * t;
  } else {
    // Cleared before the finish is invoked, so a duration that the callback sets through SetFade
    // survives.
    mDuration = 0;
    level = mTo;
  }
  Apply(level);
  if (mDuration <= 0 && mFinish) {
    Ref<Callables::Action> finish = mFinish;  // the finish may set another fade
    finish->Invoke();
  }
}

// Level 1 puts the recorded limits back on the systems that are still alive.
void EffectFade::OnDestroy() { Apply(1); }

void EffectFade::DropReferences() {
  mSystems.clear();
  mFinish = nullptr;
}

namespace {
Routine DestroyAfter(GameObject* go, float delay) {
  co_await WaitForSeconds(delay);
  // The object may have been destroyed by other means during the wait.
  if (Alive(go)) EngineObject::Destroy(go);
}
}  // namespace

void DelayDestroy::Start() { StartCoroutine(DestroyAfter(gameObject(), delay)); }

Ref<Component> DelayDestroy::Clone() const {
  Ref<DelayDestroy> d(new DelayDestroy());
  d->delay = delay;
  return d;
}

void EffectAnimaControl::ProcessEffectVisible(GameObject* model, const std::string& animName) {
  if (!Alive(model)) return;
  for (auto& c : model->GetComponentsInChildren<EffectAnimaControl>(true)) {
    bool listed = std::find(c->animaNames.begin(), c->animaNames.end(), animName) != c->animaNames.end();
    bool show = listed ? c->visibleFlag : !c->visibleFlag;
    GameObject* go = c->gameObject();
    if (go->activeSelf() != show) go->SetActive(show);
  }
}

Ref<Component> EffectAnimaControl::Clone() const {
  Ref<EffectAnimaControl> a(new EffectAnimaControl());
  a->animaNames = animaNames;
  a->visibleFlag = visibleFlag;
  return a;
}

}  // namespace OvyraExtend
