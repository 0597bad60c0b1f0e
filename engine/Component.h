#pragma once
// Components and their hooks. Awake runs inside AddComponent (or when the object first
// becomes active), Start in the next frame before the first Update.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Routine.h"

namespace OvyraEngine {

class GameObject;
class Transform;

class Component : public EngineObject {
  OVYRA_TYPE(Component)
 public:
  ~Component() override;
  // The owning scene object; stays readable (as a dead object) after destruction.
  GameObject* gameObject() const { return go_.Get(); }
  Transform* transform() const;
  std::string name() const override;
  void SetName(std::string n) override;
  int layer() const;

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;

  // Whether the update hooks run: behaviours answer their enabled flag.
  virtual bool HooksEnabled() const { return true; }
  // The pointer went down and up again over this object's collider (Physics.cpp).
  virtual void OnMouseUpAsButton() {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // After OnDestroy: drop references this component keeps to other objects, so that
  // objects holding each other (managers caching managers) are freed once destroyed.
  virtual void DropReferences() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // A fresh copy for Instantiate; components that return null are not copied.
  virtual Ref<Component> Clone() const { return nullptr; }

  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class World;
  // Ends the component's routines when its object stops being active; only script
  // behaviours run any.
  virtual void EndRoutines() {}
  Ref<GameObject> go_;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledSeen_ = false;  // OnEnable ran and OnDisable has not
  // The update hooks run: started, alive, enabled, object active in the hierarchy. Kept
  // by World::Refresh wherever one of those changes, so the frame never works it out.
  bool runs_ = false;
  bool hookless_ = false;  // a transform: its hooks do nothing and it is never listed
  static constexpr uint32_t kUnlisted = UINT32_MAX;
  uint32_t runningSlot_ = kUnlisted;  // its entry in World's running list, if listed
  uint32_t lateSlot_ = kUnlisted;     // and in its LateUpdate list
  uint64_t order_ = 0;             // add order, the order the hooks run in
};

class Behaviour : public Component {
  OVYRA_TYPE(Behaviour)
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool HooksEnabled() const override { return enabled_; }

 private:
  bool enabled_ = true;
};

class ScriptBehaviour : public Behaviour {
  OVYRA_TYPE(ScriptBehaviour)
 public:
  ~ScriptBehaviour() override;

  // Runs the routine's first step now; null (with an error logged) when the object is inactive.
  Ref<Coroutine> StartCoroutine(Routine r);
  void StopCoroutine(const Ref<Coroutine>& c);
  void StopAllCoroutines();
  size_t RunningCoroutineCount() const;

  // Calls the method declared under `method` after `time` seconds of game time.
  void Invoke(std::string_view method, float time);
  // Then every `repeatRate` seconds until cancelled.
  void InvokeRepeating(std::string_view method, float time, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

 protected:
  // Makes a method reachable by name for Invoke and InvokeRepeating.
  void DeclareMethod(std::string name, std::function<void()> fn);
  void DestroyNow() override;

 private:
  friend class World;
  friend class Coroutine;
  struct Invocation {
    std::string method;
    double next;
    double rate;  // 0 for a single call
    bool cancelled = false;
  };
  const std::function<void()>* FindMethod(std::string_view name) const;
  void EndRoutines() override { StopAllCoroutines(); }
  void RunInvokes(double now);
  void Forget(Coroutine* c);

  std::vector<Ref<Coroutine>> routines_;  // in start order; may still hold finished ones
  size_t finishedListed_ = 0;             // finished routines still listed in routines_, swept at half the list
  std::vector<std::pair<std::string, std::function<void()>>> methods_;
  std::vector<Invocation> invokes_;
  bool invokeListed_ = false;
};

}  // namespace OvyraEngine
