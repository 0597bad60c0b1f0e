#pragma once
// A scroll view: dragging moves its content rectangle. Headless: the drag handlers are
// called with the pointer's event data and move the content by the pointer's travel.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"

namespace OvyraEngine {

class ScrollRect : public Behaviour {
  OVYRA_TYPE(ScrollRect)
 public:
  Ref<RectTransform> content;
  bool horizontal = true;
  bool vertical = true;

  virtual void OnBeginDrag(const PointerEventData* data);
  virtual void OnDrag(const PointerEventData* data);
  virtual void OnEndDrag(const PointerEventData*) {}
  // The view's own rectangle.
  RectTransform* viewRect() const;

 protected:
  void Start() override {}
  virtual void SetContentAnchoredPosition(Vector2 position);
  Ref<Component> Clone() const override;

 private:
  Vector2 pointerStart_;
  Vector2 contentStart_;
};

}  // namespace OvyraEngine
