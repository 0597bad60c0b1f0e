#pragma once
// Internal: the one scene the engine runs and the lists the frame driver walks.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"

namespace OvyraEngine {

class World {
 public:
  struct State {
    std::vector<Ref<GameObject>> objects;      // live scene objects, creation order
    std::vector<Ref<Component>> components;    // live components, add order (hook order)
    // The components whose update hooks run, in add order, each beside the Update function
    // it reaches (null when it has none or was switched off), found once when it is listed so
    // that the walk calls it without reading the component. `lateUpdates` holds those of them
    // that have a LateUpdate of their own, likewise. Entries switched off stay until the next
    // sweep; `components` keeps every listed component alive meanwhile.
    using HookFn = void (*)(Component*);
    struct HookEntry {
      Component* c;
      HookFn fn;
    };
    std::vector<HookEntry> running;
    std::vector<HookEntry> lateUpdates;
    bool runningStale = false;
    // The list a walk is reading. Adding, sweeping or clearing it during the walk copies it
    // to a new array and empties the old one, which `retired` keeps until the walk ends. On
    // an empty entry the walk finds the component it last called in the current array and
    // goes on after it, so it tests nothing per call beyond the entry's own function.
    const std::vector<HookEntry>* walked = nullptr;
    std::vector<std::vector<HookEntry>> retired;
    uint64_t nextOrder = 1;
    std::vector<Ref<Component>> pendingStart;  // awoken, Start not yet run
    // The hierarchy version at the last start pass and how many it left waiting: until one
    // of them moves, the waiting ones (inactive or disabled) cannot start.
    uint64_t startsCheckedAt = 0;
    size_t startsLeftWaiting = 0;
    std::vector<Ref<Coroutine>> routines;      // running routines, start order
    std::vector<Ref<ScriptBehaviour>> invokers;  // behaviours with Invoke calls pending
    struct Delayed {
      Ref<EngineObject> obj;
      double when;  // game time; <0 means at the end of this frame
    };
    std::vector<Delayed> destroyQueue;
    std::mutex postLock;
    std::vector<std::function<void()>> posted;
    std::vector<Ref<Component>> deferredAwake;  // while an Instantiate builds its copy
    int awakeSuspended = 0;
    int walking = 0;  // activity switches under way: the lists are not compacted meanwhile
    int nextInstanceId = 1;
    bool dirty = false;  // something was destroyed: compact the lists
    size_t deadObjects = 0;  // destroyed scene objects `objects` still holds
    std::string sceneName = "Main";
    bool unloadScene = false;
    std::thread::id mainThread{};
    bool mainThreadSet = false;
  };
  static State& S();
  // Moves on whenever an object's active flag, parent, components or a component's enabled
  // flag change, so answers that depend only on those can be kept between changes. Never
  // reset, so a kept answer never matches a later world by accident.
  static inline uint64_t hierarchyVersion = 1;
  static void NoteHierarchyChange() { ++hierarchyVersion; }

  static int NextInstanceId() { return S().nextInstanceId++; }
  // The add order of a registered component (0: not registered).
  static uint64_t OrderOf(const Component* c) { return c->order_; }
  static void Register(GameObject* go);
  static void Register(Component* c);
  static void NoteInvoker(ScriptBehaviour* mb);
  static void ClearInvokers();
  // Awake (once) and OnEnable for a component whose object is active.
  static void Activate(Component* c);
  static void Deactivate(Component* c);
  static void DisableOnly(Component* c);
  // After the active-in-hierarchy state of the tree under go changed.
  static void ActivationChanged(GameObject* go, bool nowActive);
  // Works out again whether c's update hooks run, after something they depend on changed.
  static void Refresh(Component* c);
  static void SetRuns(Component* c, bool on);
  template <void (Component::*Hook)()>
  static State::HookFn ResolvedHook(Component* c);
  // The function c's Hook reaches, or null when c keeps the base's empty one.
  template <void (Component::*Hook)()>
  static State::HookFn OwnHook(Component* c);
  static void List(std::vector<State::HookEntry>& list, uint32_t Component::*slot, Component* c, State::HookFn fn);
  // Whether c's update hooks may run, its object's activity aside.
  static bool Runnable(const Component* c) { return c->started_ && c->IsAlive() && c->HooksEnabled(); }
  // Whether one object is active in the hierarchy, kept until the hierarchy changes.
  struct ActiveCache {
    GameObject* go;
    uint64_t at = 0;
    bool on = false;
    bool Now();
  };
  // For a caller that holds c.
  static void Activate(Component* c, ActiveCache& active);
  static void DeactivateHeld(Component* c);
  static void DestroyImmediate(EngineObject* obj);
  static void QueueDestroy(EngineObject* obj, float delay);
  static void RunStarts();
  static void RunUpdates();
  static void RunRoutines(bool endOfFrame);
  static void RunLateUpdates();
  static void EndOfFrame();
  static void ForEachComponent(const std::function<void(Component*)>& fn);
  static void Compact();
  // Lets the destroyed scene objects go from `objects`, keeping the order of the rest.
  static void DropDeadObjects();
  static void SweepRunning();
  static void SweepList(std::vector<State::HookEntry>& list, uint32_t Component::*slot);
  static void Detach(std::vector<State::HookEntry>& list);
  static void ClearRunning();
  template <std::vector<State::HookEntry> State::*List>
  static void WalkRunning(const char* hook);
  static size_t CallHooks(const State::HookEntry* list, size_t i, size_t n, const std::vector<State::HookEntry>* walked,
                          const char* hook);
  static void NoteMainThread();

  // Hook calls with a broken hook logged, not thrown through the frame.
  static void Call(Component* c, void (*fn)(Component*), const char* hook);

  static void CallAwake(Component* c) { c->Awake(); }
  static void CallOnEnable(Component* c) { c->OnEnable(); }
  static void CallStart(Component* c) { c->Start(); }
  static void CallUpdate(Component* c) { c->Update(); }
  static void CallLateUpdate(Component* c) { c->LateUpdate(); }
  static void CallOnDisable(Component* c) { c->OnDisable(); }
  static void CallOnDestroy(Component* c) { c->OnDestroy(); }
  static void CallDropReferences(Component* c) { c->DropReferences(); }
  static void CallQuit(Component* c) { c->OnApplicationQuit(); }
  static void CallPause(Component* c, bool p) { c->OnApplicationPause(p); }
  static void DestroyObject(EngineObject* o) { o->DestroyNow(); }
  static bool DestroyQueued(EngineObject* o) { return o->destroyQueued_; }
  static void SetDestroyQueued(EngineObject* o, bool v) { o->destroyQueued_ = v; }
  static void SetName(EngineObject* o, std::string n) { o->name_ = std::move(n); }
  static Ref<Component> CloneComponent(const Component* c) { return c->Clone(); }
  static void CopyRect(RectTransform* to, const RectTransform* from);
  static void SetPersistent(GameObject* g) { g->persistent_ = true; }
};

}  // namespace OvyraEngine
