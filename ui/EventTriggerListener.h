#pragma once
// UI input listeners: one component per event type on a scene object, holding the
// callbacks that the input calls with its event data.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

enum class EventTriggerType : int {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Deselect = 9,
  BeginDrag = 13,
  EndDrag = 14,
};

class EventTriggerListener final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(EventTriggerListener)
 public:
  using Callback = std::function<void(const OvyraEngine::Ref<OvyraEngine::Object>& data)>;
  // The object's listener for the event type, added when it has none unless readOnly is set;
  // null for no object (or none with readOnly).
  static OvyraEngine::Ref<EventTriggerListener> Get(OvyraEngine::GameObject* go, EventTriggerType type, bool readOnly = false);
  void AddEventListener(Callback cb) { callbacks_.push_back(std::move(cb)); }
  // Empties the callback list.
  void RemoveEventListener(EventTriggerType) { callbacks_.clear(); }
  // What the input does when the event happens.
  void Raise(const OvyraEngine::Ref<OvyraEngine::Object>& data);
  EventTriggerType type() const { return type_; }
  size_t listenerCount() const { return callbacks_.size(); }

 private:
  EventTriggerType type_ = EventTriggerType::PointerClick;
  std::vector<Callback> callbacks_;
};

}  // namespace OvyraExtend
