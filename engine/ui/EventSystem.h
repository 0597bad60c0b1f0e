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

// A pointer event as the listeners get it, made for the event system that delivers it.
class PointerEventData final : public Object {
 public:
  PointerEventData() = default;
  explicit PointerEventData(EventSystem* system) : eventSystem(system) {}
  int pointerId = -1;
  Vector2 position;
  Ref<EventSystem> eventSystem;
};

}  // namespace OvyraEngine
