/*
 * Manages one scene copy of an effect from its creation to its removal. InitEffectObject clones
 * the loaded template, places it and fires the load callback, and __Setup applies the stored
 * scale, speed and alpha and starts the particles. __Discard stops and hides the copy and resets
 * its settings but keeps the object, while Retire destroys it as well. Several setters also work
 * before the object exists, by storing a value that __Setup picks up.
 */
#include "fx/EffectInstance.h"

#include "framework/Util.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/core/Exception.h"
#include "fx/UIParticle.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(EffectInstance, Object, "", kGameModule, kTypeNone)

void EffectInstance::FindMainParticleSystem() {
  // The cached list goes together with the main system, so the next GetParticleSystemAll collects
  // from the new one.
  particle_system.Reset();
  particle_system_all.clear();
  particle_system_collected = false;
  if (!Alive(obj) || !effect || !effect->hasParticleSystem) return;
  if (!particle_system_path || particle_system_path->empty()) {
    particle_system = obj->GetComponent<ParticleSystem>();
  } else if (Transform* t = obj->transform()->Find(*particle_system_path)) {
    // A path that leads nowhere leaves the main system empty; IsPlaying then answers false once
    // loading is over.
    particle_system = t->gameObject()->GetComponent<ParticleSystem>();
  }
}

void EffectInstance::Place() {
  Transform* t = obj->transform();
  if (Alive(EffectTarget)) {
    // The target's world position, rotation and scale are written as local values, so they match
    // the target only under a parent that adds no transform of its own.
    t->SetLocalPosition(EffectTarget->position() + EffectOffset);
    Quaternion targetRot = EffectTarget->rotation();
    // A zero EffectDir means no direction of its own. Any other is first turned by the target's
    // rotation, which makes it relative to the target.
    if (EffectDir == Vector3::zero())
      t->SetLocalRotation(targetRot);
    else
      t->SetLocalRotation(Quaternion::LookRotation(targetRot * EffectDir, Vector3::up()));
    t->SetLocalScale(EffectTarget->lossyScale());
    parent = EffectTarget;
    return;
  }
  t->SetLocalPosition(EffectOffset);
  if (EffectDir != Vector3::zero()) t->SetForward(EffectDir);
}

void EffectInstance::InitEffectObject(Effect* e) {
  // A load that ends after __Discard must not bring the instance back.
  if (State() == LoadState::Destoryed) return;
  if (!e) throw NullReferenceException("InitEffectObject: no effect");
  if (effect.Get() != e) effect = Ref<Effect>(e);
  if (e->loadState == LoadState::LoadError) {
    state = static_cast<int32_t>(LoadState::LoadError);
    // On a load error the callback is dropped without being called.
    OnLoadCallBack = nullptr;
    return;
  }
  state = static_cast<int32_t>(e->loadState);
  // The clone is made once. A later call finds it alive and only places it again.
  if (!Alive(obj) && Alive(e->baseobj)) {
    obj = Util::TracedInstantiate(e->baseobj.Get(), "Effect");
    if (obj) {
      obj->SetName(e->baseobj->name());
      if (Alive(EffectMgrRoot)) obj->transform()->SetParent(EffectMgrRoot.Get(), false);
      particle_system_path = e->particle_system_path;
      FindMainParticleSystem();
    }
  }
  if (Alive(obj)) {
    if (e->IsTrailRenderer)
      for (auto& trail : obj->GetComponentsInChildren<TrailRenderer>(true)) trail->Clear();
    Place();
  }
  // The manager always gives the record; an instance made bare has none to follow once its
  // effect has loaded.
  if (hasEffectData) {
    attach_positon = EffectData.AttachPositon;
    attach_rotation = EffectData.AttachRotation;
  } else if (State() == LoadState::OK) {
    throw NullReferenceException("InitEffectObject: the instance has no effect record");
  }
  if (Alive(obj) && OnLoadCallBack) {
    // The field is emptied before the call, so the callback runs once and may set a new one. While
    // there is no object yet, it stays stored for a later call.
    Ref<LoadCallback> cb = std::move(OnLoadCallBack);
    OnLoadCallBack = nullptr;
    cb->Invoke(Ref<EffectInstance>(this));
  }
}

void EffectInstance::__Setup() {
  if (State() == LoadState::Destoryed) return;
  if (Alive(obj)) {
    if (initPos != Vector3::zero()) obj->transform()->SetPosition(initPos);
    obj->SetActive(true);
  }
  // Zero means not set, for scale as for alpha, and __Discard resets both to it. A set scale
  // overrides the one Place took from the target.
  if (scale != 0 && Alive(obj)) obj->transform()->SetLocalScale(Vector3(scale, scale, scale));
  if (Alive(particle_system)) {
    bool scaleMode = scale != 0 && bScaleChangeModel;
    // The child systems are gathered only when a setting differs from its neutral value, which is
    // 1 for speed and 0 for alpha.
    if (speed != 1 || alpha != 0 || scaleMode)
      if (auto* all = GetParticleSystemAll())
        for (auto& ps : *all) {
          ps->simulationSpeed = speed;
          if (alpha != 0) ps->startColor.a *= alpha;
          if (scaleMode) ps->scalingMode = ParticleSystem::ScalingMode::Hierarchy;
        }
    particle_system->Play(true);
  }
  ApplyEndTime();
}

void EffectInstance::__Discard() {
  if (State() == LoadState::Destoryed) return;
  state = static_cast<int32_t>(LoadState::Destoryed);
  // Undoes SetKeepModelScale, which scales the systems themselves. It has to run before scale and
  // bScaleChangeModel are reset below.
  if (particle_system_collected && scale != 0 && !bScaleChangeModel)
    for (auto& ps : particle_system_all)
      if (Alive(ps)) ps->transform()->SetLocalScale(Vector3(1, 1, 1));
  if (Alive(particle_system)) {
    particle_system->Stop(true);
    if (sortingOrderChange && effect && Alive(effect->baseobj)) {
      // The sort setters do not save the earlier orders, so they are read back from the template.
      auto tpl = effect->baseobj->GetComponentsInChildren<Renderer>(true);
      auto own = particle_system->gameObject()->GetComponent<Renderer>();
      if (auto root = effect->baseobj->GetComponent<Renderer>(); own && root) own->sortingOrder = root->sortingOrder;
      // A hierarchy that grew since it was cloned keeps the orders past the template's list.
      auto mine = particle_system->gameObject()->GetComponentsInChildren<Renderer>(true);
      for (size_t i = 0; i < mine.size() && i < tpl.size(); ++i) mine[i]->sortingOrder = tpl[i]->sortingOrder;
    }
  }
  sortingOrderChange = false;
  if (Alive(obj)) {
    obj->SetActive(false);
    if (Alive(EffectMgrRoot) && obj->transform()->parent() != EffectMgrRoot.Get())
      obj->transform()->SetParent(EffectMgrRoot.Get(), true);
  }
  // Moved away only now, because the reparenting above still needs the root. Retire lets go of it.
  keptRoot_ = std::move(EffectMgrRoot);
  EffectTarget.Reset();
  parent.Reset();
  hasEffectData = false;
  OnLoadCallBack = nullptr;
  IsUnmanaged = false;
  endTime = 0;
  scale = 0;
  alpha = 0;
  bScaleChangeModel = true;
  nAddLayerValue = 0;
}

bool EffectInstance::IsPlaying() const {
  // Loading counts as playing, so a caller that polls does not take an effect that has yet to
  // start for a finished one.
  if (State() == LoadState::Loading) return true;
  if (State() != LoadState::OK || !Alive(particle_system)) return false;
  return particle_system->IsAlive(true);
}

void EffectInstance::PreLoad(bool bNoClip) {
  if (!effect) throw NullReferenceException("PreLoad: the instance has no effect");
  effect->IsPreLoad = true;
  if (!hasEffectData) throw NullReferenceException("PreLoad: the instance has no effect record");
  if (!EffectData.uiEffect || !Alive(obj)) return;
  // Each component is added only when absent, so repeated calls do not stack them.
  if (!dynamic_cast<RectTransform*>(obj->transform())) obj->AddComponent<RectTransform>();
  if (!bNoClip && !obj->GetComponent<UIParticle>()) obj->AddComponent<UIParticle>();
}

const std::vector<Ref<ParticleSystem>>* EffectInstance::GetParticleSystemAll() {
  if (!Alive(particle_system)) return nullptr;
  // A flag marks the list as collected, because an empty list can be a valid result. Systems added
  // to the hierarchy afterwards are not seen until the list is reset.
  if (!particle_system_collected) {
    particle_system_all = particle_system->gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    particle_system_collected = true;
  }
  return &particle_system_all;
}

void EffectInstance::SetParticleSystemAll(const std::vector<Ref<ParticleSystem>>* all) {
  particle_system_collected = all != nullptr;
  if (all)
    particle_system_all = *all;
  else
    particle_system_all.clear();
}

// __Discard comes first, as it still needs the effect and the particle system. On an instance
// already discarded it returns at once and the object is destroyed all the same.
void EffectInstance::Retire() {
  __Discard();
  if (Alive(obj)) Util::TracedDestroy(obj.Get());
  obj.Reset();
  particle_system.Reset();
  particle_system_all.clear();
  particle_system_collected = false;
  effect.Reset();
  keptRoot_.Reset();
}

void EffectInstance::SetScale(float fScale) {
  scale = fScale;
  if (!Alive(particle_system)) return;
  if (auto* all = GetParticleSystemAll())
    for (auto& ps : *all) ps->scalingMode = ParticleSystem::ScalingMode::Hierarchy;
  if (Alive(obj)) obj->transform()->SetLocalScale(Vector3(fScale, fScale, fScale));
}

// Stores nothing without a live main system, unlike SetScale. Clearing the flag keeps __Setup from
// changing the scaling mode and lets __Discard undo the scales.
void EffectInstance::SetKeepModelScale(float fScale) {
  if (!Alive(particle_system)) return;
  scale = fScale;
  bScaleChangeModel = false;
  if (Alive(obj)) obj->transform()->SetLocalScale(Vector3(fScale, fScale, fScale));
  if (auto* all = GetParticleSystemAll())
    for (auto& ps : *all) ps->transform()->SetLocalScale(Vector3(fScale, fScale, fScale));
}

void EffectInstance::SetRootScale(float fScale) {
  scale = fScale;
  bScaleChangeModel = false;
  if (Alive(obj)) obj->transform()->SetLocalScale(Vector3(fScale, fScale, fScale));
}

void EffectInstance::SetAlpha(float fAlpha) {
  alpha = fAlpha;
  if (!Alive(particle_system) || fAlpha == 0) return;
  // Multiplies the present alpha, so two calls with 0.5 leave a quarter of it.
  if (auto* all = GetParticleSystemAll())
    for (auto& ps : *all) ps->startColor.a *= fAlpha;
}

void EffectInstance::SetEndTime(float time) {
  // A main system that does not loop gets no end time. For the others the argument counts from
  // now: 5 at time 100 ends at 105.
  if (Alive(particle_system) && !particle_system->loop) return;
  endTime = Time::time() + time;
}

bool EffectInstance::IsPassEndTime(float curTime) {
  // An endTime of 0 means no limit. __Discard sets it back to 0, so each end time is reported
  // once.
  if (endTime == 0 || !(curTime > endTime)) return false;
  __Discard();
  return true;
}

void EffectInstance::SetVisible(bool bVisible) {
  if (Alive(obj)) obj->SetActive(bVisible);
}

void EffectInstance::SetSortOrder(int sortingOrder) {
  if (!Alive(particle_system)) return;
  // Only the difference to the last value is added: from order 3, a call with 10 gives 13 and a
  // following call with 4 gives 7.
  for (auto& r : particle_system->gameObject()->GetComponentsInChildren<Renderer>(true))
    r->sortingOrder += sortingOrder - nAddLayerValue;
  nAddLayerValue = sortingOrder;
  sortingOrderChange = true;
}

void EffectInstance::SetIncrSortOrder(int sortingOrder) {
  if (!Alive(particle_system)) return;
  if (auto own = particle_system->gameObject()->GetComponent<Renderer>()) own->sortingOrder = sortingOrder;
  int i = 0;
  // Overwrites the orders with consecutive numbers, so 10 gives 10, 11, 12. Since nAddLayerValue
  // is then 10, a later SetSortOrder(20) gives 20, 21, 22.
  for (auto& r : particle_system->gameObject()->GetComponentsInChildren<Renderer>(true)) r->sortingOrder = sortingOrder + i++;
  nAddLayerValue = sortingOrder;
  sortingOrderChange = true;
}

// Adds to the current local position, so repeated calls add up. EffectOffset is untouched, and the
// next ChangeParentPos places the object without this shift.
void EffectInstance::SetOffset(Vector3 value) {
  if (Alive(obj)) obj->transform()->SetLocalPosition(obj->transform()->localPosition() + value);
}

void EffectInstance::SetPosition(Vector3 pos) {
  if (Alive(obj)) obj->transform()->SetPosition(pos);
}

Vector3 EffectInstance::GetPosition() const { return Alive(obj) ? obj->transform()->position() : Vector3::zero(); }

void EffectInstance::Translate(Vector3 move) {
  if (Alive(obj)) obj->transform()->Translate(move, true);
}

void EffectInstance::ChangeParentPos() {
  if (Alive(obj)) Place();
}

// The new parent holds until __Discard, which moves the object back under EffectMgrRoot if that is
// still alive.
void EffectInstance::SetUIParent(Transform* uiParent) {
  if (Alive(obj)) obj->transform()->SetParent(uiParent, true);
}

}  // namespace OvyraExtend
