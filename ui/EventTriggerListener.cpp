#include "ui/EventTriggerListener.h"

#include "engine/ui/EventSystem.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(EventTriggerListener, ScriptBehaviour, "", kGameModule, kTypeNone)

Ref<EventTriggerListener> EventTriggerListener::Get(GameObject* go, EventTriggerType type, bool readOnly) {
  if (!Alive(go)) return nullptr;
  for (auto& l : go->GetComponents<EventTriggerListener>())
    if (l->type_ == type) return l;
  if (readOnly) return nullptr;
  Ref<EventTriggerListener> l = go->AddComponent<EventTriggerListener>();
  l->type_ = type;
  return l;
}

void EventTriggerListener::Raise(const Ref<Object>& data) {
  // A click gives its object the focus before anything hears of it.
  if (type_ == EventTriggerType::PointerClick)
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
  auto copy = callbacks_;  // a callback may change the list
  for (auto& cb : copy)
    if (cb) cb(data);
}

}  // namespace OvyraExtend
