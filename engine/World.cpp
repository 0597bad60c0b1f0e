#include "engine/detail/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/PlayerPrefs.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/detail/TimeState.h"
#include "engine/ImageEffect.h"
#include "engine/tween/Tween.h"

namespace OvyraEngine {

// ---- EngineObject

const Type* EngineObject::StaticType() {
  static const Type* t = Type::Register({"Object", "OvyraEngine", kEngineModule, Object::StaticType(), kTypeNone, nullptr});
  return t;
}

EngineObject::EngineObject() : instanceId_(World::NextInstanceId()) {}
EngineObject::~EngineObject() = default;

std::string EngineObject::ToString() const { return name() + " (" + GetType()->FullName() + ")"; }

void EngineObject::Destroy(EngineObject* obj, float delay) { World::QueueDestroy(obj, delay); }
void EngineObject::DestroyImmediate(EngineObject* obj) { World::DestroyImmediate(obj); }

void EngineObject::DontDestroyOnLoad(EngineObject* obj) {
  if (!Alive(obj)) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;  // assets are not part of the scene
  if (go->transform()->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects or components on root objects.");
    return;
  }
  World::SetPersistent(go);
}

// ---- World

World::State& World::S() {
  static State* s = new State();  // lives through static destruction
  return *s;
}

void World::NoteMainThread() {
  auto& s = S();
  if (!s.mainThreadSet) {
    s.mainThread = std::this_thread::get_id();
    s.mainThreadSet = true;
  }
}

void World::Register(GameObject* go) {
  auto& s = S();
  // A world that runs no frame (a loader, a tool) still lets destroyed objects go, once they
  // are as many as the living: each then costs about two steps of the list walk. A switch
  // walking bare pointers waits, as for the end of the frame.
  constexpr size_t kDropDeadAt = 256;
  if (s.deadObjects >= kDropDeadAt && s.deadObjects * 2 >= s.objects.size() && s.walking == 0) DropDeadObjects();
  s.objects.emplace_back(go);
}

void World::DropDeadObjects() {
  auto& s = S();
  std::erase_if(s.objects, [](const Ref<GameObject>& g) { return !g->IsAlive(); });
  s.deadObjects = 0;
}

void World::Register(Component* c) {
  // Transforms have no hooks; leaving them out halves the per-frame walk.
  if (dynamic_cast<Transform*>(c)) {
    c->hookless_ = true;
    return;
  }
  auto& s = S();
  c->order_ = s.nextOrder++;
  s.components.emplace_back(c);
}

void World::Refresh(Component* c) {
  SetRuns(c, Runnable(c) && c->gameObject() && c->gameObject()->activeInHierarchy());
}

namespace {
// The function a call of the virtual hook on c reaches. g++ gives it from the object and
// the member pointer; elsewhere a thunk makes the virtual call.
template <void (Component::*Hook)()>
void CallVirtual(Component* c) {
  (c->*Hook)();
}
}  // namespace

template <void (Component::*Hook)()>
World::State::HookFn World::ResolvedHook(Component* c) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  return (State::HookFn)(c->*Hook);
#pragma GCC diagnostic pop
#else
  (void)c;
  return &CallVirtual<Hook>;
#endif
}

template <void (Component::*Hook)()>
World::State::HookFn World::OwnHook(Component* c) {
  const State::HookFn fn = ResolvedHook<Hook>(c);
#if defined(__GNUC__) && !defined(__clang__)
  // A transform keeps every base hook, so its function is the base's empty one.
  static_assert(std::is_same_v<decltype(&Transform::Update), void (Component::*)()> &&
                std::is_same_v<decltype(&Transform::LateUpdate), void (Component::*)()> &&
                std::is_same_v<decltype(&RectTransform::Update), void (Component::*)()> &&
                std::is_same_v<decltype(&RectTransform::LateUpdate), void (Component::*)()>);
  if (fn == ResolvedHook<Hook>(c->gameObject()->transform())) return nullptr;
#endif
  return fn;
}

void World::Detach(std::vector<State::HookEntry>& list) {
  auto& s = S();
  if (s.walked != &list) return;
  s.walked = nullptr;
  std::vector<State::HookEntry> copy(list);
  for (auto& e : list) e.fn = nullptr;
  s.retired.push_back(std::move(list));
  list = std::move(copy);
}

void World::List(std::vector<State::HookEntry>& list, uint32_t Component::*slot, Component* c, State::HookFn fn) {
  Detach(list);
  if (list.empty() || list.back().c->order_ < c->order_) {
    c->*slot = static_cast<uint32_t>(list.size());
    list.push_back({c, fn});
    return;
  }
  auto at = std::upper_bound(list.begin(), list.end(), c->order_,
                             [](uint64_t o, const State::HookEntry& x) { return o < x.c->order_; });
  size_t k = static_cast<size_t>(at - list.begin());
  list.insert(at, {c, fn});
  for (; k < list.size(); ++k) list[k].c->*slot = static_cast<uint32_t>(k);
}

void World::SetRuns(Component* c, bool on) {
  if (on == c->runs_) return;
  c->runs_ = on;
  auto& s = S();
  if (c->runningSlot_ != Component::kUnlisted) {
    s.running[c->runningSlot_].fn = on ? OwnHook<&Component::Update>(c) : nullptr;
    if (c->lateSlot_ != Component::kUnlisted)
      s.lateUpdates[c->lateSlot_].fn = on ? OwnHook<&Component::LateUpdate>(c) : nullptr;
    if (!on) s.runningStale = true;
    return;
  }
  if (!on) return;
  List(s.running, &Component::runningSlot_, c, OwnHook<&Component::Update>(c));
  if (const State::HookFn late = OwnHook<&Component::LateUpdate>(c))
    List(s.lateUpdates, &Component::lateSlot_, c, late);
}

void World::ClearRunning() {
  auto& s = S();
  Detach(s.running);
  Detach(s.lateUpdates);
  for (auto& e : s.running) {
    e.c->runs_ = false;
    e.c->runningSlot_ = Component::kUnlisted;
  }
  for (auto& e : s.lateUpdates) e.c->lateSlot_ = Component::kUnlisted;
  s.running.clear();
  s.lateUpdates.clear();
  s.runningStale = false;
}

// Drops the entries of components that no longer run, keeping the order of the rest.
void World::SweepList(std::vector<State::HookEntry>& list, uint32_t Component::*slot) {
  Detach(list);
  size_t k = 0;
  for (auto& e : list) {
    if (!e.c->runs_) {
      e.c->*slot = Component::kUnlisted;
      continue;
    }
    e.c->*slot = static_cast<uint32_t>(k);
    list[k++] = e;
  }
  list.resize(k);
}

void World::SweepRunning() {
  auto& s = S();
  if (!s.runningStale) return;
  s.runningStale = false;
  SweepList(s.running, &Component::runningSlot_);
  SweepList(s.lateUpdates, &Component::lateSlot_);
}

void World::ClearInvokers() {
  for (auto& mb : S().invokers) mb->invokeListed_ = false;
  S().invokers.clear();
}

void World::NoteInvoker(ScriptBehaviour* mb) {
  auto& s = S();
  if (mb->invokeListed_) return;
  mb->invokeListed_ = true;
  s.invokers.emplace_back(mb);
}

void World::Call(Component* c, void (*fn)(Component*), const char* hook) {
  try {
    fn(c);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError(Format("{0} of {1} failed with an unknown exception", hook, c->ToString()));
  }
}

void World::Activate(Component* c) {
  if (!c->IsAlive() || !c->gameObject()) return;
  Ref<Component> keep(c);
  ActiveCache active{c->gameObject()};
  Activate(c, active);
}

bool World::ActiveCache::Now() {
  if (at != hierarchyVersion) {
    on = go->activeInHierarchy();
    at = hierarchyVersion;
  }
  return on;
}

void World::Activate(Component* c, ActiveCache& active) {
  if (!c->IsAlive() || !active.Now()) return;
  auto& s = S();
  if (s.awakeSuspended > 0) {
    s.deferredAwake.emplace_back(c);
    return;
  }
  if (!c->awoken_) {
    c->awoken_ = true;
    if (!c->hookless_) s.pendingStart.emplace_back(c);
    Call(c, CallAwake, "Awake");
    if (!c->IsAlive() || !active.Now()) return;
  }
  if (c->HooksEnabled() && !c->enabledSeen_) {
    c->enabledSeen_ = true;
    Call(c, CallOnEnable, "OnEnable");
  }
}

void World::DisableOnly(Component* c) {
  if (!c->IsAlive() || !c->enabledSeen_) return;
  Ref<Component> keep(c);
  c->enabledSeen_ = false;
  Call(c, CallOnDisable, "OnDisable");
}

void World::Deactivate(Component* c) {
  if (!c->IsAlive()) return;
  Ref<Component> keep(c);
  DeactivateHeld(c);
}

void World::DeactivateHeld(Component* c) {
  if (!c->IsAlive()) return;
  if (c->enabledSeen_) {
    c->enabledSeen_ = false;
    Call(c, CallOnDisable, "OnDisable");
  }
  // Routines end with their object's activity.
  c->EndRoutines();
}

void World::ActivationChanged(GameObject* go, bool nowActive) {
  // The hooks may add or remove components: the walk holds the list as it was. Nothing
  // registered is let go before the lists are compacted, which waits for the walk, so bare
  // pointers hold them without counting; objects switched on and off often (pooled effects)
  // have a handful, held without allocating. The transform has no hooks and is not held.
  auto& s = S();
  struct Walking {
    int& depth;
    explicit Walking(int& d) : depth(d) { ++depth; }
    ~Walking() { --depth; }
  } walking(s.walking);
  constexpr size_t kFew = 8;
  Component* few[kFew];
  std::vector<Component*> many;
  size_t n = 0;
  for (const Ref<Component>& c : go->components_) {
    if (c->hookless_) continue;
    if (n < kFew) {
      few[n] = c.Get();
    } else {
      if (n == kFew) many.assign(few, few + kFew);
      many.push_back(c.Get());
    }
    ++n;
  }
  Component* const* const comps = n <= kFew ? few : many.data();
  // The object's state is worked out again only after a hook changed the hierarchy.
  ActiveCache active{go};
  for (size_t k = 0; k < n; ++k) {
    Component* c = comps[k];
    if (nowActive) {
      Activate(c, active);
    } else {
      DeactivateHeld(c);
    }
    SetRuns(c, Runnable(c) && c->gameObject() == go && active.Now());
  }
  if (!go->transform_ || go->transform_->children_.empty()) return;
  std::vector<Transform*> kids = go->transform_->children_;
  std::vector<Ref<GameObject>> held;
  for (Transform* t : kids) held.emplace_back(t->gameObject());
  for (auto& g : held)
    if (g->IsAlive() && g->activeSelf_) ActivationChanged(g.Get(), nowActive);
}

void World::DestroyImmediate(EngineObject* obj) {
  if (!Alive(obj)) return;
  Ref<EngineObject> keep(obj);
  obj->DestroyNow();
}

void World::QueueDestroy(EngineObject* obj, float delay) {
  if (!Alive(obj)) return;
  auto& s = S();
  if (!(delay > 0.0f)) {
    if (obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    s.destroyQueue.push_back({Ref<EngineObject>(obj), -1.0});
  } else {
    s.destroyQueue.push_back({Ref<EngineObject>(obj), Time::timeAsDouble() + delay});
  }
}

void World::RunStarts() {
  auto& s = S();
  if (s.startsCheckedAt == hierarchyVersion && s.pendingStart.size() == s.startsLeftWaiting) return;
  // Taken before the starts: a change they make is seen by the next pass.
  const uint64_t version = hierarchyVersion;
  std::vector<Ref<Component>> list = std::move(s.pendingStart);
  s.pendingStart.clear();
  std::vector<Ref<Component>> rest;
  for (auto& c : list) {
    if (!c->IsAlive() || c->started_) continue;
    if (!c->HooksEnabled() || !c->gameObject()->activeInHierarchy()) {
      rest.push_back(c);
      continue;
    }
    c->started_ = true;
    Refresh(c.Get());
    Call(c.Get(), CallStart, "Start");
  }
  s.startsCheckedAt = version;
  s.startsLeftWaiting = rest.size();
  // Those added during this phase start next frame, after the ones still waiting.
  rest.insert(rest.end(), s.pendingStart.begin(), s.pendingStart.end());
  s.pendingStart = std::move(rest);
}

namespace {
bool Runs(const Component* c) {
  return c->IsAlive() && c->HooksEnabled() && c->gameObject() && c->gameObject()->activeInHierarchy();
}
}  // namespace

// Each component is asked at its turn, as a walk over every component would: one that an
// earlier hook stopped is passed over, one that an earlier hook let run again is reached
// if it comes later in add order. `components` keeps each listed one alive until the lists
// are swept, so raw pointers hold.
template <std::vector<World::State::HookEntry> World::State::*List>
void World::WalkRunning(const char* hook) {
  auto& s = S();
  SweepRunning();
  const std::vector<State::HookEntry>& list = s.*List;
  size_t i = 0;
  while (i < list.size()) {
    s.walked = &list;
    const State::HookEntry* read = list.data();
    i = CallHooks(read, i, list.size(), &list, hook);
    if (s.walked == &list) break;
    if (i == 0) continue;  // moved before anything ran: start again in the new array
    // The list moved while read[i - 1] ran: go on after that one in the new array. It is
    // gone only after a reset, which leaves nothing to walk.
    Component* const ran = read[i - 1].c;
    auto at = std::find_if(list.begin(), list.end(), [ran](const State::HookEntry& e) { return e.c == ran; });
    i = at == list.end() ? list.size() : static_cast<size_t>(at - list.begin()) + 1;
  }
  s.walked = nullptr;
  s.retired.clear();
}

// Calls the hooks of list[i, n) and answers where it stopped: n, or the empty entry at
// which it found that the list had moved. Sixteen at a time: the calls, not the list, are
// the cost of a walk, and the loop's own jumps cost as much as a call's test.
size_t World::CallHooks(const State::HookEntry* list, size_t i, size_t n, const std::vector<State::HookEntry>* walked,
                        const char* hook) {
  const auto& s = S();
  auto call = [&](size_t k) __attribute__((always_inline)) {
    const State::HookEntry e = list[k];
    if (!e.fn) [[unlikely]]
      return s.walked == walked;
    try {
      e.fn(e.c);
    } catch (const std::exception& ex) {
      Debug::LogException(ex);
    } catch (...) {
      Debug::LogError(Format("{0} of {1} failed with an unknown exception", hook, e.c->ToString()));
    }
    return true;
  };
  constexpr size_t kRun = 16;
  for (; i + kRun <= n; i += kRun) {
#pragma GCC unroll 16
    for (size_t k = 0; k < kRun; ++k)
      if (!call(i + k)) return i + k;
  }
  for (; i < n; ++i)
    if (!call(i)) return i;
  return n;
}

void World::RunUpdates() { WalkRunning<&State::running>("Update"); }

void World::RunLateUpdates() { WalkRunning<&State::lateUpdates>("LateUpdate"); }

void World::RunRoutines(bool endOfFrame) {
  auto& s = S();
  if (!endOfFrame && !s.invokers.empty()) {
    double now = Time::timeAsDouble();
    size_t n = s.invokers.size();
    for (size_t i = 0; i < n; ++i) {
      ScriptBehaviour* mb = s.invokers[i].Get();
      if (mb->IsAlive() && !mb->invokes_.empty()) mb->RunInvokes(now);
    }
    std::erase_if(s.invokers, [](const Ref<ScriptBehaviour>& mb) {
      bool drop = !mb->IsAlive() || mb->invokes_.empty();
      if (drop) mb->invokeListed_ = false;
      return drop;
    });
  }
  size_t n = s.routines.size();
  for (size_t i = 0; i < n; ++i) {
    Ref<Coroutine> r = s.routines[i];
    if (r->finished_) continue;
    bool eof = r->wait_.kind == RoutineWait::kEndOfFrame;
    if (eof != endOfFrame) continue;
    if (r->Ready()) r->Resume();
  }
  std::erase_if(s.routines, [](const Ref<Coroutine>& r) { return r->finished_; });
}

void World::EndOfFrame() {
  auto& s = S();
  // Destroys asked for by OnDestroy hooks still happen in this frame; a few rounds at most.
  for (int round = 0; round < 8 && !s.destroyQueue.empty(); ++round) {
    double now = Time::timeAsDouble();
    std::vector<State::Delayed> due, later;
    for (auto& d : s.destroyQueue) (d.when < 0 || d.when <= now ? due : later).push_back(std::move(d));
    s.destroyQueue = std::move(later);
    if (due.empty()) break;
    for (auto& d : due) {
      d.obj->destroyQueued_ = false;
      DestroyImmediate(d.obj.Get());
    }
  }
  if (s.unloadScene) {
    s.unloadScene = false;
    std::vector<Ref<GameObject>> roots;
    for (auto& g : s.objects)
      if (g->IsAlive() && g->transform_ && !g->transform_->parent_ && !g->persistent_) roots.push_back(g);
    for (auto& g : roots) DestroyImmediate(g.Get());
    detail::Times().levelLoadTime = detail::Times().time;
  }
  Compact();
}

void World::Compact() {
  auto& s = S();
  // A switch walking bare pointers waits; the end of the frame compacts.
  if (!s.dirty || s.walking > 0) return;
  s.dirty = false;
  SweepRunning();  // destroyed components leave it before `components` lets them go
  DropDeadObjects();
  std::erase_if(s.components, [](const Ref<Component>& c) { return !c->IsAlive(); });
  std::erase_if(s.pendingStart, [](const Ref<Component>& c) { return !c->IsAlive(); });
}

void World::ForEachComponent(const std::function<void(Component*)>& fn) {
  auto& s = S();
  size_t n = s.components.size();
  for (size_t i = 0; i < n; ++i) {
    Ref<Component> c = s.components[i];
    if (c->IsAlive()) fn(c.Get());
  }
}

void World::CopyRect(RectTransform* to, const RectTransform* from) {
  to->anchorMin_ = from->anchorMin_;
  to->anchorMax_ = from->anchorMax_;
  to->pivot_ = from->pivot_;
  to->anchoredPosition_ = from->anchoredPosition_;
  to->sizeDelta_ = from->sizeDelta_;
  to->localPosition_.z = from->localPosition_.z;
}

// ---- Engine

namespace {
// Share of a new frame step in the smoothed step.
constexpr float kSmoothShare = 0.2f;

void DrainPosted() {
  auto& s = World::S();
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> g(s.postLock);
    work.swap(s.posted);
  }
  for (auto& fn : work) {
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError("posted work failed with an unknown exception");
    }
  }
}
}  // namespace

void Engine::Frame(float dt) {
  World::NoteMainThread();
  static bool inFrame = false;
  if (inFrame) {
    Debug::LogError("Engine::Frame called from inside a frame; ignored");
    return;
  }
  struct Guard {
    bool& f;
    explicit Guard(bool& b) : f(b) { f = true; }
    ~Guard() { f = false; }
  } guard(inFrame);
  if (!(dt >= 0.0f) || std::isinf(dt)) dt = 0.0f;
  auto& t = detail::Times();
  t.frameCount++;
  t.unscaledDeltaTime = dt;
  t.deltaTime = dt * t.timeScale;
  // The first frame has nothing to smooth with; later ones move a fifth of the way.
  t.smoothDeltaTime = t.frameCount == 1 ? t.deltaTime : t.smoothDeltaTime + (t.deltaTime - t.smoothDeltaTime) * kSmoothShare;
  t.time += t.deltaTime;
  t.unscaledTime += dt;
  t.lastFrameNs = Clock::Get().MonotonicNs();
  detail::InputBeginFrame();
  detail::DispatchMouseEvents();
  DrainPosted();
  World::RunStarts();
  World::RunUpdates();
  Tweens::Update(t.deltaTime);
  World::RunRoutines(false);
  World::RunLateUpdates();
  detail::RenderImageEffects();
  World::RunRoutines(true);
  World::EndOfFrame();
  if (detail::ApplicationTakeQuit()) {
    World::ForEachComponent([](Component* c) {
      if (Runs(c)) World::Call(c, World::CallQuit, "OnApplicationQuit");
    });
    PlayerPrefs::Save();
  }
}

void Engine::Frame() {
  auto& t = detail::Times();
  int64_t now = Clock::Get().MonotonicNs();
  float dt = t.lastFrameNs < 0 ? 0.0f : static_cast<float>((now - t.lastFrameNs) * 1e-9);
  Frame(std::min(dt, 1.0f / 3.0f));  // a long stall must not turn into one huge step
}

int Engine::Run(int maxFrames) {
  World::NoteMainThread();
  int n = 0;
  while ((maxFrames < 0 || n < maxFrames) && !detail::ApplicationQuitDelivered()) {
    int64_t start = Clock::Get().MonotonicNs();
    Frame();
    ++n;
    int fps = Time::targetFrameRate();
    if (fps > 0) {
      int64_t left = 1000000000LL / fps - (Clock::Get().MonotonicNs() - start);
      if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    }
  }
  return n;
}

void Engine::Reset() {
  World::NoteMainThread();
  auto& s = World::S();
  for (int round = 0; round < 8 && !s.objects.empty(); ++round) {
    std::vector<Ref<GameObject>> roots;
    for (auto& g : s.objects)
      if (g->IsAlive() && g->transform() && !g->transform()->parent()) roots.push_back(g);
    for (auto& g : roots) World::DestroyImmediate(g.Get());
    s.dirty = true;
    World::Compact();
  }
  for (auto& r : std::vector<Ref<Coroutine>>(s.routines)) r->Stop();
  s.routines.clear();
  s.objects.clear();
  s.deadObjects = 0;
  World::ClearRunning();
  s.components.clear();
  s.pendingStart.clear();
  s.destroyQueue.clear();
  World::ClearInvokers();
  {
    std::lock_guard<std::mutex> g(s.postLock);
    s.posted.clear();
  }
  s.sceneName = "Main";
  s.unloadScene = false;
  detail::ResetTime();
  detail::InputReset();
  detail::ApplicationReset();
  Shader::ResetGlobals();
}
static const bool kWorldResetRegistered =
    ProcessState::OnReset("engine world", ProcessState::Layer::Engine, &Engine::Reset) &&
    ProcessState::OnReset("scene objects", ProcessState::Layer::Scene, &Engine::Reset);

bool Engine::IsMainThread() {
  auto& s = World::S();
  return s.mainThreadSet && s.mainThread == std::this_thread::get_id();
}

void Engine::Post(std::function<void()> fn) {
  auto& s = World::S();
  std::lock_guard<std::mutex> g(s.postLock);
  s.posted.push_back(std::move(fn));
}

size_t Engine::ObjectCount() {
  size_t n = 0;
  for (auto& g : World::S().objects) n += g->IsAlive();
  return n;
}

void SceneManager::LoadScene(const std::string& name) {
  auto& s = World::S();
  s.sceneName = name;
  s.unloadScene = true;
}

const std::string& SceneManager::activeSceneName() { return World::S().sceneName; }

}  // namespace OvyraEngine
