#pragma once
// Effects shown on UI screens: records played unmanaged whatever the quality, each wrapped for
// scripts, the finished wrappers removed every frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/Callables.h"
#include "framework/Manager.h"
#include "framework/ObjectPool.h"
#include "fx/EffectManager.h"
#include "fx/WrapperList.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class UIEffectManager;

class UIEffectInstance final : public OvyraEngine::Object {
  OVYRA_TYPE(UIEffectInstance)
 public:
  // Called with the wrapped effect; scripts can assign, add to or take from it, never read it.
  using DestroyCallback = Callables::UIEffectInstanceDestroyCallback;
  using LoadCallback = std::function<void(UIEffectInstance*)>;

  EffectInstance* effectInstance() const { return _effectInstance.Get(); }
  void SetEffectInstance(EffectInstance* e) { _effectInstance = OvyraEngine::Ref<EffectInstance>(e); }
  OvyraEngine::Ref<DestroyCallback> destroyCallback;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaDestroyCallback;
  bool autoDestroy = true;

  bool IsPlaying() const { return _effectInstance && _effectInstance->IsPlaying(); }
  void SetAutoDestroy(bool on) { autoDestroy = on; }
  bool AutoDestroy() const { return autoDestroy; }
  void Destroy();
  void DestroyFromManager(UIEffectManager* manager);
  void SetLuaDestroyCallback(OvyraEngine::Ref<Korvalith::LuaFunction> fn) { luaDestroyCallback = std::move(fn); }
  void SetUIParent(OvyraEngine::Transform* parent);
  void SetSortOrder(int order);
  void SetIncrSortOrder(int order);
  void SetUIScale(float scale);
  void SetEfxRootScale(float scale);
  OvyraEngine::RectTransform* GetRectTransform();
  OvyraEngine::Transform* GetTransform() const;
  uint16_t GetId() const;

 private:
  OvyraEngine::Ref<EffectInstance> _effectInstance;
};

class UIEffectManager : public Manager {
  OVYRA_TYPE(UIEffectManager)
 public:
  // Null for an id without a row.
  OvyraEngine::Ref<UIEffectInstance> PlayEffect(uint32_t nEffectId, OvyraEngine::Transform* parent,
                                                OvyraEngine::Vector3 offset, UIEffectInstance::LoadCallback finish,
                                                bool NoClip);
  OvyraEngine::Ref<UIEffectInstance> PlayEffect(const CommonEffectData& effectData, OvyraEngine::Transform* parent,
                                                OvyraEngine::Vector3 offset, UIEffectInstance::LoadCallback finish,
                                                bool NoClip);
  void DestroyUIEffectInstance(UIEffectInstance* instance);
  size_t Count() const { return m_effectInstances.Count(); }
  // The effect manager to play through; the facade's "EffectManager" unless given.
  void UseEffectManager(EffectManager* m) { m_effect_manager = OvyraEngine::Ref<EffectManager>(m); }

  static inline Game::ObjectPool::TUSObjectPool<UIEffectInstance> pool{true};

 protected:
  void Update() override;
  void DropReferences() override;

 private:
  EffectManager* Effects();
  WrapperList<UIEffectInstance> m_effectInstances;
  OvyraEngine::Ref<EffectManager> m_effect_manager;
};

}  // namespace OvyraExtend
