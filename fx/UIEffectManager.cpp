/*
 * Plays effects for UI screens, wrapping each EffectInstance in a pooled UIEffectInstance that
 * callers and scripts hold. PlayEffect starts the effect through the EffectManager and lists the
 * wrapper, and Update walks that list to end wrappers whose effect has stopped, unless autoDestroy
 * is off. Destroy, DestroyUIEffectInstance and Update all end in DestroyFromManager, which runs
 * the destroy callbacks, destroys the effect and then empties the wrapper. An emptied wrapper
 * ignores its setters, and its transform and id getters give null or 0.
 */
#include "fx/UIEffectManager.h"

#include "fx/UIParticle.h"

#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UIEffectManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(UIEffectInstance, Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void UIEffectInstance::Destroy() {
  // A live manager is preferred because it also takes the wrapper off its list; without one the
  // effect is still ended and the callbacks still run.
  if (auto* m = AppFacade::LiveManager<UIEffectManager>(ManagerName::UIEffect))
    m->DestroyUIEffectInstance(this);
  else
    DestroyFromManager(nullptr);
}

void UIEffectInstance::DestroyFromManager(UIEffectManager*) {
  if (!_effectInstance) {
    Debug::LogWarning("UIEffectManager DestroyFromManager again");
    return;
  }
  // The callbacks may drop the last outside reference to this wrapper, so it and its effect are
  // held locally until the end. `_effectInstance` is cleared last: callbacks can still reach the
  // effect through the wrapper, and a later call stops at the check above.
  Ref<UIEffectInstance> keep(this);
  Ref<EffectInstance> inst = _effectInstance;
  CallDestroyCallback(destroyCallback, inst, "UIEffectInstance");
  CallDestroyFunction(luaDestroyCallback, "UIEffectInstance");
  inst->Destory();
  _effectInstance.Reset();
}

void UIEffectInstance::SetUIParent(Transform* parent) {
  if (_effectInstance) _effectInstance->SetUIParent(parent);
}
void UIEffectInstance::SetSortOrder(int order) {
  if (_effectInstance) _effectInstance->SetSortOrder(order);
}
void UIEffectInstance::SetIncrSortOrder(int order) {
  if (_effectInstance) _effectInstance->SetIncrSortOrder(order);
}
void UIEffectInstance::SetUIScale(float scale) {
  if (_effectInstance) _effectInstance->SetKeepModelScale(scale);
}
void UIEffectInstance::SetEfxRootScale(float scale) {
  if (_effectInstance) _effectInstance->SetRootScale(scale);
}

RectTransform* UIEffectInstance::GetRectTransform() {
  if (!_effectInstance || !Alive(_effectInstance->obj)) return nullptr;
  GameObject* go = _effectInstance->obj.Get();
  if (auto* r = dynamic_cast<RectTransform*>(go->transform())) return r;
  // The transform is fetched again after the add, because the one read before it was not a
  // RectTransform.
  go->AddComponent<RectTransform>();
  return dynamic_cast<RectTransform*>(go->transform());
}

Transform* UIEffectInstance::GetTransform() const {
  return _effectInstance && Alive(_effectInstance->obj) ? _effectInstance->obj->transform() : nullptr;
}

uint16_t UIEffectInstance::GetId() const {
  return _effectInstance && _effectInstance->hasEffectData ? _effectInstance->EffectData.Id : 0;
}

EffectManager* UIEffectManager::Effects() {
  // The lookup is repeated only when the cached manager is dead, so one given through
  // UseEffectManager stays in use while it lives.
  if (!Alive(m_effect_manager))
    m_effect_manager = Ref<EffectManager>(AppFacade::LiveManager<EffectManager>(ManagerName::Effect));
  return Alive(m_effect_manager) ? m_effect_manager.Get() : nullptr;
}

Ref<UIEffectInstance> UIEffectManager::PlayEffect(uint32_t nEffectId, Transform* parent, Vector3 offset,
                                                  UIEffectInstance::LoadCallback finish, bool NoClip) {
  const EffectDataProvider* p = DataManager::effectDataProvider;
  const CommonEffectData* row = p ? p->GetEffectInfo(nEffectId) : nullptr;
  // Without a provider or a row nothing is played and `finish` is not called.
  if (!row) return nullptr;
  return PlayEffect(*row, parent, offset, std::move(finish), NoClip);
}

Ref<UIEffectInstance> UIEffectManager::PlayEffect(const CommonEffectData& effectData, Transform* parent, Vector3 offset,
                                                  UIEffectInstance::LoadCallback finish, bool NoClip) {
  EffectManager* effects = Effects();
  if (!effects) return nullptr;
  Ref<UIEffectInstance> w = pool.Get();
  // Copies of the load lambda share this one holder, so `finish` runs at most once however often
  // the lambda is called.
  auto once = std::make_shared<UIEffectInstance::LoadCallback>(std::move(finish));
  Ref<EffectInstance> inst = effects->PlayEffect(
      effectData, parent, true, offset,
      [w, once, NoClip](EffectInstance* loaded) {
        // Set here as well as after the call, so that `finish` sees a wrapper with its effect even
        // if loading completes inside the PlayEffect call.
        w->SetEffectInstance(loaded);
        if (UIEffectInstance::LoadCallback cb = std::move(*once)) {
          *once = nullptr;
          cb(w.Get());
        }
        // Checked after `finish`, which may have destroyed the object. An object that already
        // carries a UIParticle is refreshed instead of getting a second one.
        if (NoClip || !Alive(loaded->obj)) return;
        if (auto clip = loaded->obj->GetComponent<UIParticle>())
          clip->Refresh();
        else
          loaded->obj->AddComponent<UIParticle>();
      },
      1.0f, Vector3(), 0, true, Vector3());
  if (!inst) {
    // Emptied before it goes back, so the pool keeps no effect alive through the wrapper.
    w->SetEffectInstance(nullptr);
    pool.Put(w);
    return nullptr;
  }
  w->SetEffectInstance(inst.Get());
  m_effectInstances.PushBack(w);
  return w;
}

void UIEffectManager::DestroyUIEffectInstance(UIEffectInstance* instance) {
  if (!instance) return;
  // The list may hold the last reference, and `instance` is still needed for Remove after the
  // callbacks have run.
  Ref<UIEffectInstance> keep(instance);
  instance->DestroyFromManager(this);
  m_effectInstances.Remove(instance);
}

void UIEffectManager::Update() {
  m_effectInstances.Walk([](UIEffectInstance& w) { return !w.IsPlaying() && w.autoDestroy; },
                         [this](UIEffectInstance& w) { w.DestroyFromManager(this); });
}

void UIEffectManager::DropReferences() {
  m_effectInstances.Clear();
  m_effect_manager.Reset();
  Manager::DropReferences();
}


// Pooled instances hold their effects: a reset drops them with the scene they played in.
static const bool kUIEffectManagerResetRegistered = ProcessState::OnReset("ui effect instances", ProcessState::Layer::World, [] {
  UIEffectManager::pool.Clear();
  UIEffectManager::pool.allocWhenEmpty = true;
});

}  // namespace OvyraExtend
