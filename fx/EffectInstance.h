#pragma once
// One playing effect: a clone of an effect's template with its particle systems, placed at a
// point or on a target, and what a requester may change on it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "framework/Callables.h"
#include "fx/EffectDataProvider.h"

namespace OvyraExtend {

enum class LoadState : int32_t { OK = 0, Loading = 1, LoadError = 2, Destoryed = 3 };

class Effect;
class EffectList;

// Records start on a cache line, and what the late pass reads of every used instance
// (state, end time, the flags, the link to the next, object, target and offset) fills the
// first one; the first fields fill the padding at the end of the base.
class alignas(64) EffectInstance final : public OvyraEngine::Object {
  OVYRA_TYPE(EffectInstance)

 public:
  // What the instance holds and calls once its object is set up: scripts assign, add to or
  // take from it. Native requesters hand a plain function, which the manager wraps.
  using LoadCallback = Callables::EffectInstanceLoadCallback;
  using LoadFunction = std::function<void(EffectInstance*)>;

  int32_t state = 0;
  float endTime = 0;
  bool IsUnmanaged = false;
  bool attach_positon = false;
  bool attach_rotation = false;

 private:
  // Intrusive links of the effect list the instance is in.
  EffectInstance* next_ = nullptr;

 public:
  OvyraEngine::Ref<OvyraEngine::GameObject> obj;
  OvyraEngine::Ref<OvyraEngine::Transform> parent;
  OvyraEngine::Vector3 EffectOffset;

 private:
  EffectInstance* prev_ = nullptr;
  EffectList* list_ = nullptr;

 public:
  OvyraEngine::Ref<OvyraEngine::ParticleSystem> particle_system;
  float speed = 0;
  OvyraEngine::Vector3 initPos;
  OvyraEngine::Vector3 EffectDir;
  float scale = 0;
  float alpha = 0;
  bool bScaleChangeModel = true;
  bool sortingOrderChange = false;
  bool hasEffectData = false;
  int nAddLayerValue = 0;
  OvyraEngine::Ref<OvyraEngine::Transform> EffectMgrRoot;
  OvyraEngine::Ref<OvyraEngine::Transform> EffectTarget;
  OvyraEngine::Ref<Effect> effect;
  OvyraEngine::Ref<LoadCallback> OnLoadCallBack;
  // Under the object; none or empty: the object itself.
  std::optional<std::string> particle_system_path;
  CommonEffectData EffectData;

  LoadState State() const { return static_cast<LoadState>(state); }
  void InitEffectObject(Effect* e);
  void __Setup();
  void __Discard();
  void Destory() { __Discard(); }
  // Sets EffectMgrRoot for a play. The reference the last discard kept is taken back when
  // it is the same root, so that a recycled play changes no reference count.
  void SetRootForPlay(const OvyraEngine::Ref<OvyraEngine::Transform>& root) {
    if (EffectMgrRoot.Get() == root.Get()) return;
    if (keptRoot_.Get() == root.Get())
      EffectMgrRoot = std::move(keptRoot_);
    else
      EffectMgrRoot = root;
  }
  // Inline: the late pass asks it of every used instance, most of them loaded.
  bool __IsValid() const {
    if (state == static_cast<int32_t>(LoadState::OK))
      return IsUnmanaged || (OvyraEngine::Alive(particle_system) && particle_system->IsAlive(true));
    return state == static_cast<int32_t>(LoadState::Loading);
  }
  bool IsPlaying() const;
  void PreLoad(bool bNoClip);
  // Null without a main particle system; collected once.
  const std::vector<OvyraEngine::Ref<OvyraEngine::ParticleSystem>>* GetParticleSystemAll();
  // The collected list as scripts see it, or none; a script may hand its own list.
  const std::vector<OvyraEngine::Ref<OvyraEngine::ParticleSystem>>* ParticleSystemAll() const {
    return particle_system_collected ? &particle_system_all : nullptr;
  }
  void SetParticleSystemAll(const std::vector<OvyraEngine::Ref<OvyraEngine::ParticleSystem>>* all);
  // Leaves the pool for good while something still holds it: the object goes, so that the
  // holder steers nothing of a later play.
  void Retire();
  void ApplyEndTime() {
    if (OvyraEngine::Alive(particle_system) && !particle_system->loop) endTime = 0;
  }
  void SetScale(float fScale);
  void SetKeepModelScale(float fScale);
  void SetRootScale(float fScale);
  void SetAlpha(float fAlpha);
  void SetEndTime(float time);
  bool IsPassEndTime(float curTime);
  void SetVisible(bool bVisible);
  void SetSortOrder(int sortingOrder);
  void SetIncrSortOrder(int sortingOrder);
  void SetOffset(OvyraEngine::Vector3 value);
  void SetPosition(OvyraEngine::Vector3 pos);
  OvyraEngine::Vector3 GetPosition() const;
  void Translate(OvyraEngine::Vector3 move);
  void ChangeParentPos();
  void SetUIParent(OvyraEngine::Transform* uiParent);

 private:
  friend class EffectList;
  void Place();
  void FindMainParticleSystem();
  bool MainLoops() const { return particle_system && particle_system->loop; }

  std::vector<OvyraEngine::Ref<OvyraEngine::ParticleSystem>> particle_system_all;
  bool particle_system_collected = false;
  // EffectMgrRoot's reference from the last discard, handed back by the next play.
  OvyraEngine::Ref<OvyraEngine::Transform> keptRoot_;
};

// A list of instances that moves nodes without allocating; it holds a reference to each.
class EffectList {
 public:
  EffectList() = default;
  EffectList(const EffectList&) = delete;
  EffectList& operator=(const EffectList&) = delete;
  ~EffectList() { Clear(); }
  EffectInstance* First() const { return head_; }
  static EffectInstance* Next(const EffectInstance* i) { return i->next_; }
  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  bool Contains(const EffectInstance* i) const { return i && i->list_ == this; }
  void PushBack(EffectInstance* i);
  // The instance leaves the list; the caller gets the list's reference with it.
  OvyraEngine::Ref<EffectInstance> Remove(EffectInstance* i);
  OvyraEngine::Ref<EffectInstance> PopFront() { return head_ ? Remove(head_) : nullptr; }
  OvyraEngine::Ref<EffectInstance> PopBack() { return tail_ ? Remove(tail_) : nullptr; }
  void Clear() {
    while (head_) Remove(head_);
  }

 private:
  EffectInstance* head_ = nullptr;
  EffectInstance* tail_ = nullptr;
  size_t count_ = 0;
};

// Inline: every play and every late pass moves instances between the lists.
inline void EffectList::PushBack(EffectInstance* i) {
  if (!i || i->list_) return;
  i->AddRef();
  i->list_ = this;
  i->prev_ = tail_;
  i->next_ = nullptr;
  if (tail_)
    tail_->next_ = i;
  else
    head_ = i;
  tail_ = i;
  ++count_;
}

inline OvyraEngine::Ref<EffectInstance> EffectList::Remove(EffectInstance* i) {
  if (!Contains(i)) return nullptr;
  if (i->prev_)
    i->prev_->next_ = i->next_;
  else
    head_ = i->next_;
  if (i->next_)
    i->next_->prev_ = i->prev_;
  else
    tail_ = i->prev_;
  i->prev_ = i->next_ = nullptr;
  i->list_ = nullptr;
  --count_;
  // The list's count goes to the caller.
  return OvyraEngine::Ref<EffectInstance>::Adopt(i);
}

// One loaded variant of an effect row.
class Effect final : public OvyraEngine::Object {
 public:
  // What the late pass reads of every effect comes first.
  EffectList free;
  EffectList used;
  float RecoveryTime = 0;
  bool IsPreLoad = false;
  bool IsTrailRenderer = false;
  LoadState loadState = LoadState::Loading;
  std::string path;
  std::string name;
  OvyraEngine::Ref<OvyraEngine::GameObject> baseobj;
  std::string particle_system_path;
  bool hasParticleSystem = false;  // false: particle_system_path is null
};

}  // namespace OvyraExtend
