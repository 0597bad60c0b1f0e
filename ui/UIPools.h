#pragma once
// The interface's timed pools of head titles, speech bubbles and floating tips. Each pooled
// object owns one hidden scene object; the per-frame handler ages the pools and the
// start-up preload sets their reserves and keep times.
#include <cstdint>
#include <string>

#include "app/framework/PoolEx.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

// One pooled interface object: a scene object kept at the hiding position while idle.
class PooledUIObject : public OvyraEngine::Object, public IPoolExObject {
 public:
  OvyraEngine::GameObject* gameObject() const { return go_.Get(); }
  void OnCreateFromPool() override;
  void OnDestroyFromPool() override;

 protected:
  virtual const char* ObjectName() const = 0;

 private:
  OvyraEngine::Ref<OvyraEngine::GameObject> go_;
};

class CustomActor;

// Bound to its actor while the actor holds it (HeadTitleController.cpp).
class HeadTitleController final : public PooledUIObject {
 public:
  // Show bits: 1 name, 2 hit-point bar, 4 shield bar.
  void Init(CustomActor* actor, uint32_t showBits, bool startVisible);
  void OnDestroy();
  // Head offset = up × the actor's body height.
  void RefreshPos();
  void adjustPosition(OvyraEngine::Vector3 offset) { headOffset = offset; }
  void SetVisible(bool show) { visible = show; }

  CustomActor* actor = nullptr;
  uint32_t showBits = 0;
  bool visible = false;
  int64_t hp = -1;
  int64_t huDun = -1;
  std::string nameColor;
  OvyraEngine::Vector3 headOffset;
  int32_t refreshCount = 0;  // how often the offset was recomputed

 private:
  const char* ObjectName() const override { return "HeadTitle"; }
};
class TalkController final : public PooledUIObject {
 public:
  void Init(CustomActor* actor);
  void OnDestroy();
  CustomActor* actor = nullptr;
  OvyraEngine::Vector3 offset;
  bool visible = false;

 private:
  const char* ObjectName() const override { return "TalkBubble"; }
};
class PanelFloatTip final : public PooledUIObject {
  const char* ObjectName() const override { return "FloatTip"; }
};

template <class T>
class UIObjectPool {
 public:
  UIObjectPool() : pool(true) {}
  // Releases objects idle for too long (time: game seconds).
  void FrameUpdate(float time) { pool.Update(time); }
  int32_t minReserveCount() const { return pool.minReserveCount(); }
  void set_minReserveCount(int32_t n) { pool.set_minReserveCount(n); }
  int32_t& latten() { return pool.latten; }
  PoolEx<T> pool;
};

class HeadTitleControllerPool final : public UIObjectPool<HeadTitleController> {
 public:
  static HeadTitleControllerPool& instance();
  static HeadTitleControllerPool& singleton() { return instance(); }
};
class TalkControllerPool final : public UIObjectPool<TalkController> {
 public:
  static TalkControllerPool& instance();
  static TalkControllerPool& singleton() { return instance(); }
};
class PanelFloatTipPool final : public UIObjectPool<PanelFloatTip> {
 public:
  static PanelFloatTipPool& noIcon();
  static PanelFloatTipPool& withIcon();
};

// Empties all four pools and gives back their reserves (restarts, tests).
void ResetUIPools();

}  // namespace OvyraExtend
