#pragma once
// The in-process event bus: handlers registered under an event name run in registration
// order when the name is fired. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Callables.h"
#include "framework/Manager.h"

namespace OvyraExtend {

class EventArgs : public OvyraEngine::Object {
  OVYRA_TYPE(EventArgs)
};

class SceneEventArgs final : public EventArgs {
  OVYRA_TYPE(SceneEventArgs)
 public:
  SceneEventArgs(int32_t oldId, int32_t newId, int32_t x_, int32_t y_)
      : oldSceneId(oldId), newSceneId(newId), x(x_), y(y_) {}
  int32_t oldSceneId, newSceneId, x, y;
};

class SkillEventArgs final : public EventArgs {
  OVYRA_TYPE(SkillEventArgs)
 public:
  SkillEventArgs(uint32_t skill, uint32_t target) : skillId(skill), targetId(target) {}
  uint32_t skillId, targetId;
};

// A handler with an identity: two handlers are equal when they have the same target object
// and the same function, as delegates compare.
class EventHandler {
 public:
  using Fn = std::function<void(OvyraEngine::Object* sender, EventArgs* args)>;

  EventHandler() = default;
  // A free function: its address is the identity.
  EventHandler(void (*fn)(OvyraEngine::Object*, EventArgs*))
      : fn_(fn), target_(nullptr), method_(reinterpret_cast<uintptr_t>(fn)) {}
  // Any callable under an explicit identity (a script function's reference, for example).
  EventHandler(Fn fn, const void* target, uintptr_t method) : fn_(std::move(fn)), target_(target), method_(method) {}
  // A script's callable: the callable is the target, so converting the same function again
  // (which gives the same callable) removes this registration.
  static EventHandler FromCallable(const OvyraEngine::Ref<Callables::EventHandler>& callable);
  // obj->method(sender, args).
  template <class C>
  static EventHandler Bind(C* obj, void (C::*method)(OvyraEngine::Object*, EventArgs*)) {
    return EventHandler([obj, method](OvyraEngine::Object* s, EventArgs* a) { (obj->*method)(s, a); }, obj,
                        MethodId(method));
  }

  void operator()(OvyraEngine::Object* sender, EventArgs* args) const {
    if (fn_) fn_(sender, args);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  friend bool operator==(const EventHandler& a, const EventHandler& b) {
    return a.target_ == b.target_ && a.method_ == b.method_;
  }

 private:
  template <class M>
  static uintptr_t MethodId(M method) {
    // One static per distinct member function pointer value gives a stable address.
    static std::deque<std::pair<M, int>> ids;  // deque: the addresses stay put
    for (auto& [m, n] : ids)
      if (m == method) return reinterpret_cast<uintptr_t>(&n);
    ids.emplace_back(method, 0);
    return reinterpret_cast<uintptr_t>(&ids.back().second);
  }
  Fn fn_;
  const void* target_ = nullptr;
  uintptr_t method_ = 0;
};

class EventManager : public Manager {
  OVYRA_TYPE(EventManager)
 public:
  void AddEventListener(const std::string& eventName, EventHandler handler);
  void AddEventListener(const std::string& eventName, const OvyraEngine::Ref<Callables::EventHandler>& handler) {
    if (handler) AddEventListener(eventName, EventHandler::FromCallable(handler));
  }
  // Removes the last registration equal to the handler; the name's entry goes with its last handler.
  void RemoveEventListener(const std::string& eventName, const EventHandler& handler);
  void RemoveEventListener(const std::string& eventName, const OvyraEngine::Ref<Callables::EventHandler>& handler) {
    if (handler) RemoveEventListener(eventName, EventHandler::FromCallable(handler));
  }
  // Calls the handlers registered when the fire starts, in order; a handler's exception
  // reaches the caller and the rest do not run.
  void FireEvent(const std::string& eventName, OvyraEngine::Object* sender = nullptr, EventArgs* args = nullptr);
  bool HasEvent(const std::string& eventName) const { return dictEv.count(eventName) > 0; }
  size_t HandlerCount(const std::string& eventName) const;

 private:
  // Each list is replaced, never edited, so a fire in progress keeps the list it started with.
  std::map<std::string, std::shared_ptr<const std::vector<EventHandler>>> dictEv;
};

}  // namespace OvyraExtend
