/*
 * Carries components through enabling and destruction, and gives script behaviours coroutines and
 * calls scheduled by name. Changes to a component's state are reported to World, which is also
 * told of new coroutines and invocations. A coroutine is listed both here and in World, while
 * scheduled calls wait in invokes_ until RunInvokes is given a time that has reached theirs. In a
 * script behaviour's DestroyNow the base part runs first, hooks included, and only then are
 * routines and waiting calls dropped.
 */
#include "engine/Component.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Component, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Behaviour, Component, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(ScriptBehaviour, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

Component::~Component() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
std::string Component::name() const { return go_ ? go_->name() : EngineObject::name(); }
void Component::SetName(std::string n) {
  if (go_) go_->SetName(std::move(n));
}
int Component::layer() const { return go_ ? go_->layer() : 0; }

void Component::DestroyNow() {
  if (!IsAlive()) return;
  GameObject* go = go_.Get();
  // A live transform goes only together with its object, whose destroying_ flag lets it past this
  // check.
  if (go && go->transform() == this && go->IsAlive() && !go->destroying_) {
    Debug::LogError(Format(
        "Can't destroy the Transform component of '{0}'; destroy the scene object instead.", go->name()));
    return;
  }
  // Erasing the entry in components_ may drop the last other reference; this one keeps the
  // component valid until the function returns.
  Ref<Component> keep(this);
  World::NoteHierarchyChange();
  // The flag is cleared before the hook, so a DestroyNow made inside OnDisable does not call
  // OnDisable again.
  if (enabledSeen_) {
    enabledSeen_ = false;
    World::Call(this, World::CallOnDisable, "OnDisable");
  }
  if (awoken_) World::Call(this, World::CallOnDestroy, "OnDestroy");
  World::Call(this, World::CallDropReferences, "DropReferences");
  MarkDestroyed();
  World::Refresh(this);
  // When the whole object is being destroyed, its list is left untouched here.
  if (go && !go->destroying_) std::erase_if(go->components_, [this](const Ref<Component>& c) { return c.Get() == this; });
  World::S().dirty = true;
}

void Behaviour::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  World::NoteHierarchyChange();
  World::Refresh(this);
  // On an inactive object only the flag changes and no hook is called from here.
  if (!IsAlive() || !gameObject() || !gameObject()->activeInHierarchy()) return;
  if (on) {
    World::Activate(this);
  } else {
    // Disabling keeps routines running; only the object's deactivation stops them.
    World::DisableOnly(this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && IsAlive() && gameObject() && gameObject()->activeInHierarchy();
}

// ---- ScriptBehaviour

ScriptBehaviour::~ScriptBehaviour() {
  // Every host is cleared before the first Stop, so no listed routine points back at this
  // behaviour while it is being torn down.
  for (auto& r : routines_) r->host_ = nullptr;
  for (auto& r : std::vector<Ref<Coroutine>>(routines_)) r->Stop();
}

Ref<Coroutine> ScriptBehaviour::StartCoroutine(Routine r) {
  if (!r.Valid()) return nullptr;
  if (!IsAlive() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError(Format("Coroutine couldn't be started because the game object '{0}' is inactive!", name()));
    return nullptr;
  }
  Ref<Coroutine> c(new Coroutine(this, std::move(r)));
  routines_.push_back(c);
  World::S().routines.push_back(c);
  // Runs after both lists hold the routine, so one that finishes in its first step is already
  // listed.
  c->Resume();
  return c;
}

void ScriptBehaviour::StopCoroutine(const Ref<Coroutine>& c) {
  if (c && c->host_ == this) c->Stop();
}

void ScriptBehaviour::StopAllCoroutines() {
  // Walks a copy, because a routine that ends can lead to Forget, which erases from routines_.
  for (auto& r : std::vector<Ref<Coroutine>>(routines_)) r->Stop();
}

size_t ScriptBehaviour::RunningCoroutineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const Ref<Coroutine>& r) { return !r->IsDone(); }));
}

void ScriptBehaviour::Forget(Coroutine*) {
  // Finished routines stay listed until they are half the list, then go in one sweep:
  // thousands ending in one frame cost one pass, not one scan each.
  if (++finishedListed_ * 2 <= routines_.size()) return;
  // With 10 listed, the fifth finish gives 5 * 2 = 10 and returns above; the sixth gives 12 and
  // sweeps.
  std::erase_if(routines_, [](const Ref<Coroutine>& r) { return r->IsDone(); });
  finishedListed_ = 0;
}

void ScriptBehaviour::DeclareMethod(std::string name, std::function<void()> fn) {
  for (auto& [n, f] : methods_)
    if (n == name) {
      // Waiting invocations keep only the name, so they will call the new function.
      f = std::move(fn);
      return;
    }
  methods_.emplace_back(std::move(name), std::move(fn));
}

const std::function<void()>* ScriptBehaviour::FindMethod(std::string_view name) const {
  for (auto& [n, f] : methods_)
    if (n == name) return &f;
  return nullptr;
}

void ScriptBehaviour::Invoke(std::string_view method, float time) {
  if (!FindMethod(method)) {
    Debug::LogError(Format("Trying to Invoke method: {0}.{1} couldn't be called.", GetType()->Name(), method));
    return;
  }
  // A negative delay counts as zero, and the rate of 0 marks a single call.
  invokes_.push_back({std::string(method), Time::timeAsDouble() + std::max(0.0f, time), 0.0});
  World::NoteInvoker(this);
}

void ScriptBehaviour::InvokeRepeating(std::string_view method, float time, float repeatRate) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(repeatRate > 0.00001f)) {
    Debug::LogError(Format("InvokeRepeating of {0}.{1}: the repeat rate must be above 0.00001", GetType()->Name(),
                           method));
    return;
  }
  if (!FindMethod(method)) {
    Debug::LogError(Format("Trying to Invoke method: {0}.{1} couldn't be called.", GetType()->Name(), method));
    return;
  }
  invokes_.push_back({std::string(method), Time::timeAsDouble() + std::max(0.0f, time), repeatRate});
  World::NoteInvoker(this);
}

void ScriptBehaviour::CancelInvoke() {
  // Entries are only marked, since a method called by RunInvokes may cancel while that loop is
  // indexing the list; it erases them at its end.
  for (auto& i : invokes_) i.cancelled = true;
}

void ScriptBehaviour::CancelInvoke(std::string_view method) {
  for (auto& i : invokes_)
    if (i.method == method) i.cancelled = true;
}

bool ScriptBehaviour::IsInvoking() const {
  return std::any_of(invokes_.begin(), invokes_.end(), [](const Invocation& i) { return !i.cancelled; });
}

bool ScriptBehaviour::IsInvoking(std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const Invocation& i) { return !i.cancelled && i.method == method; });
}

void ScriptBehaviour::RunInvokes(double now) {
  // Indexes, not iterators: a called method may add invocations.
  for (size_t k = 0; k < invokes_.size() && IsAlive(); ++k) {
    if (invokes_[k].cancelled || now < invokes_[k].next) continue;
    std::string method = invokes_[k].method;
    // Settled before the call, so a single call no longer counts as waiting inside its own method.
    // A repeat advances from its due time, not from now: due at 2.0 with rate 0.5 and run at 2.1,
    // it is next due at 2.5.
    if (invokes_[k].rate > 0)
      invokes_[k].next += invokes_[k].rate;
    else
      invokes_[k].cancelled = true;
    const std::function<void()>* fn = FindMethod(method);
    if (!fn) continue;
    // A copy, because the method may declare others, which can move the entries of methods_, or
    // replace itself while running.
    std::function<void()> call = *fn;
    // A standard exception is logged here, so the remaining invocations still get their turn.
    try {
      call();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled; });
}

void ScriptBehaviour::DestroyNow() {
  if (!IsAlive()) return;
  Ref<Component> keep(this);
  Behaviour::DestroyNow();
  if (IsAlive()) return;  // refused
  StopAllCoroutines();
  // This can empty the list under RunInvokes when a called method destroys its own behaviour; that
  // loop checks the size and IsAlive before each entry.
  invokes_.clear();
}

}  // namespace OvyraEngine
