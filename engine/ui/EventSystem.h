#pragma once
// Pointer hits on the UI: the graphics under a screen point. Under a screen-space canvas a
// graphic's world x and y are screen pixels; its rectangle is its rect transform's rectangle
// around that position (scale and rotation are not applied).
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraEngine {

class PointerEventData;

struct RaycastResult {
  Ref<GameObject> gameObject;
};

class EventSystem final : public Behaviour {
  OVYRA_TYPE(EventSystem)
 public:
  // The first event system that is enabled on an active object; null when none.
  static EventSystem* current();
  // Empties hits, then adds every graphic that takes pointer hits (a raw image or a text
  // that is a raycast target, active and enabled) under an active screen-space canvas and
  // whose rectangle holds the point.
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& hits) const;
  // Adds the hits among the graphics under one canvas object, by the rules above.
  static void RaycastCanvas(const GameObject* root, const PointerEventData& data, std::vector<RaycastResult>& hits);
  // The UI object that has the focus (a clicked button, a text field being typed into); null
  // when none or once it is destroyed.
  GameObject* currentSelectedGameObject() const { return Alive(selected_) ? selected_.Get() : nullptr; }
  void SetSelectedGameObject(GameObject* obj) { selected_ = Ref<GameObject>(obj); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  Ref<Component> Clone() const override { return Ref<Component>(new EventSystem()); }

 private:
  Ref<GameObject> selected_;
};

// An event as the handlers get it, made for the event system that delivers it. Scripts hold
// events as handles and hand them back to the handlers.
class BaseEventData : public Object {
  OVYRA_TYPE(BaseEventData)
 public:
  BaseEventData() = default;
  explicit BaseEventData(EventSystem* system) : eventSystem(system) {}
  Ref<EventSystem> eventSystem;
};

// A pointer event: where the pointer is and where it went down.
class PointerEventData final : public BaseEventData {
  OVYRA_TYPE(PointerEventData)
 public:
  PointerEventData() = default;
  explicit PointerEventData(EventSystem* system) : BaseEventData(system) {}
  int pointerId = -1;
  Vector2 position;
  Vector2 pressPosition;
};

// The handlers a component answers, numbered as the event kinds are (enter 0 ... end drag 14).
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData* data) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData* data) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData* data) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData* data) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData* data) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData* data) = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData* data) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData* data) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData* data) = 0;
};

// Delivers an event to every enabled component of the object that answers the handler, in
// component order; whether any did.
struct ExecuteEvents {
  template <class Handler, class Data>
  static bool Execute(GameObject* go, Data* data, void (Handler::*fn)(Data*)) {
    if (!Alive(go)) return false;
    bool any = false;
    const std::vector<Ref<Component>> list = go->components();  // a handler may add or remove
    for (const Ref<Component>& c : list) {
      auto* h = dynamic_cast<Handler*>(c.Get());
      if (!h || !c->IsAlive() || !c->HooksEnabled()) continue;
      (h->*fn)(data);
      any = true;
    }
    return any;
  }
};

}  // namespace OvyraEngine
