/*
 * Keeps a map from event name to a shared, read-only list of handlers and runs that list when the
 * name is fired. Adding or removing builds a changed copy and swaps it into the map, which lets a
 * handler alter the registrations of the very event that is calling it.
 */
#include "framework/EventManager.h"

#include <algorithm>

namespace OvyraExtend {

OVYRA_TYPE_IMPL(EventArgs, OvyraEngine::Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(SceneEventArgs, EventArgs, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(SkillEventArgs, EventArgs, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(EventManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

EventHandler EventHandler::FromCallable(const OvyraEngine::Ref<Callables::EventHandler>& callable) {
  static const int invoke = 0;  // one method identity for every callable target
  // The lambda holds its own Ref to the callable, while the raw pointer beside it serves only for
  // comparing handlers.
  return EventHandler(
      [callable](OvyraEngine::Object* sender, EventArgs* args) {
        callable->Invoke(OvyraEngine::Ref<OvyraEngine::Object>(sender), OvyraEngine::Ref<EventArgs>(args));
      },
      callable.Get(), reinterpret_cast<uintptr_t>(&invoke));
}

void EventManager::AddEventListener(const std::string& eventName, EventHandler handler) {
  auto next = std::make_shared<std::vector<EventHandler>>();
  if (auto it = dictEv.find(eventName); it != dictEv.end()) *next = *it->second;
  next->push_back(std::move(handler));
  dictEv[eventName] = std::move(next);
}

void EventManager::RemoveEventListener(const std::string& eventName, const EventHandler& handler) {
  auto it = dictEv.find(eventName);
  if (it == dictEv.end()) return;
  const auto& cur = *it->second;
  auto last = std::find(cur.rbegin(), cur.rend(), handler);
  if (last == cur.rend()) return;
  auto next = std::make_shared<std::vector<EventHandler>>(cur);
  // Turns the reverse position into a forward index: for [A, B, A] and handler A, the distance to
  // rend is 3, so index 2, the later A, is erased.
  next->erase(next->begin() + (std::distance(last, cur.rend()) - 1));
  if (next->empty())
    dictEv.erase(it);
  else
    it->second = std::move(next);
}

void EventManager::FireEvent(const std::string& eventName, OvyraEngine::Object* sender, EventArgs* args) {
  auto it = dictEv.find(eventName);
  if (it == dictEv.end()) return;
  // Copying the pointer matters: a handler may replace or erase this entry, which could otherwise
  // free the list during the loop.
  std::shared_ptr<const std::vector<EventHandler>> list = it->second;
  for (const EventHandler& h : *list) h(sender, args);
}

size_t EventManager::HandlerCount(const std::string& eventName) const {
  auto it = dictEv.find(eventName);
  return it == dictEv.end() ? 0 : it->second->size();
}

}  // namespace OvyraExtend
