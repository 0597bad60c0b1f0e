#pragma once
// UI input listeners: one component class per pointer-event kind on a scene object, holding
// the chain of callbacks that the event system's handler of that kind runs with its event
// data. Also the one-callback click listener of the UI library and the click sound.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace OvyraExtend {

// Numbered as the event system numbers its kinds; only nine have a listener class.
enum class EventTriggerType : int {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

// Whether the kind has a listener class.
bool HasListenerClass(EventTriggerType type);

class EventTriggerListener : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(EventTriggerListener)
 public:
  using Callback = std::function<void(const OvyraEngine::Ref<OvyraEngine::Object>& data)>;
  // The object's listener of the kind, added when it has none unless readOnly is set; null
  // for no object, with readOnly and none there, and for kinds without a listener class.
  static OvyraEngine::Ref<EventTriggerListener> Get(OvyraEngine::GameObject* go, EventTriggerType et,
                                                    bool readOnly = false);
  void AddEventListener(Callback action) { callback_.push_back(std::move(action)); }
  // Drops every callback; the kind is the listener's own.
  void RemoveEventListener(EventTriggerType) { callback_.clear(); }
  // The chain, in the order added.
  const std::vector<Callback>& GetEventCallback() const { return callback_; }
  // Runs the chain with the data.
  void Invoke(const OvyraEngine::Ref<OvyraEngine::Object>& eventData);
  // What the event system's handler of this kind does (a click selects first).
  virtual void Raise(const OvyraEngine::Ref<OvyraEngine::Object>& data) { Invoke(data); }
  virtual EventTriggerType type() const = 0;
  size_t listenerCount() const { return callback_.size(); }

 protected:
  // A callback may hold the component that added it.
  void DropReferences() override { callback_.clear(); }

 private:
  std::vector<Callback> callback_;
};

#define OVYRA_LISTENER(Name, Kind, Handler, Method, Data)                                       \
  class Name final : public EventTriggerListener, public OvyraEngine::Handler {                  \
    OVYRA_TYPE(Name)                                                                             \
   public:                                                                                       \
    EventTriggerType type() const override { return EventTriggerType::Kind; }                    \
    void Method(OvyraEngine::Data* data) override { Raise(OvyraEngine::Ref<OvyraEngine::Object>(data)); } \
  };

OVYRA_LISTENER(PointerEnterEventTriggerListener, PointerEnter, IPointerEnterHandler, OnPointerEnter, PointerEventData)
OVYRA_LISTENER(PointerExitEventTriggerListener, PointerExit, IPointerExitHandler, OnPointerExit, PointerEventData)
OVYRA_LISTENER(PointerDownEventTriggerListener, PointerDown, IPointerDownHandler, OnPointerDown, PointerEventData)
OVYRA_LISTENER(PointerUpEventTriggerListener, PointerUp, IPointerUpHandler, OnPointerUp, PointerEventData)
OVYRA_LISTENER(DragEventTriggerListener, Drag, IDragHandler, OnDrag, PointerEventData)
OVYRA_LISTENER(DeselectEventTriggerListener, Deselect, IDeselectHandler, OnDeselect, BaseEventData)
OVYRA_LISTENER(BeginDragEventTriggerListener, BeginDrag, IBeginDragHandler, OnBeginDrag, PointerEventData)
OVYRA_LISTENER(EndDragEventTriggerListener, EndDrag, IEndDragHandler, OnEndDrag, PointerEventData)
#undef OVYRA_LISTENER

class PointerClickEventTriggerListener final : public EventTriggerListener, public OvyraEngine::IPointerClickHandler {
  OVYRA_TYPE(PointerClickEventTriggerListener)
 public:
  EventTriggerType type() const override { return EventTriggerType::PointerClick; }
  void OnPointerClick(OvyraEngine::PointerEventData* eventData) override;
  // The element becomes the selected object before any callback runs.
  void Raise(const OvyraEngine::Ref<OvyraEngine::Object>& data) override;
  // A click at the element's own screen point under the UI camera.
  void OnPointerClickAuto();
  // The element's path below its panel root, names joined by "/"; empty for a panel root.
  static std::string GetParent(OvyraEngine::GameObject* oChild);
};

// The UI library's click listener: one callback, which a set replaces.
class UIEventTriggerListener final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IPointerClickHandler {
  OVYRA_TYPE(UIEventTriggerListener)
 public:
  using VoidDelegate = std::function<void(OvyraEngine::GameObject* go, OvyraEngine::Vector2 delta)>;
  VoidDelegate OnClick;
  // The object's listener, added when missing; null for no object.
  static OvyraEngine::Ref<UIEventTriggerListener> Get(OvyraEngine::GameObject* go);
  void OnPointerClick(OvyraEngine::PointerEventData* eventData) override;

 protected:
  void DropReferences() override;
};

// Plays its clip when its element is clicked, under the UI sound settings.
class UISound final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(UISound)
 public:
  OvyraEngine::Ref<OvyraEngine::AudioClip> Clip;
  OvyraEngine::Ref<OvyraEngine::AudioSource> source;
  uint32_t handle = 0;
  std::string Name;
  void OnClick(OvyraEngine::GameObject* go, OvyraEngine::Vector2 delta);

 protected:
  void Awake() override;
  void OnDestroy() override;
  // A template copy keeps the clip and name; it registers on its own object.
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

}  // namespace OvyraExtend
