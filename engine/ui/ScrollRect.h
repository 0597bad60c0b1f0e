#pragma once
// A scroll view: dragging moves its content rectangle inside the viewport. Headless: the drag
// handlers are called with the pointer's event data and move the content by the pointer's
// travel; after a drag with inertia the content keeps moving and slows down frame by frame.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"

namespace OvyraEngine {

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  OVYRA_TYPE(ScrollRect)
 public:
  Ref<RectTransform> content;
  // The visible window; the view's own rectangle when none is set.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  // The share of the speed kept after one second of coasting.
  float decelerationRate = 0.135f;
  // Content speed in units per second, measured while dragging.
  Vector2 velocity;

  void OnBeginDrag(PointerEventData* data) override;
  void OnDrag(PointerEventData* data) override;
  void OnEndDrag(PointerEventData* data) override;
  // The view's own rectangle.
  RectTransform* viewRect() const;
  // The viewport's rectangle in its own space.
  Rect viewportRect() const;
  // The content's size (its rectangle's width and height).
  Vector2 contentSize() const;
  // The content's offset within its scrollable range, 0 to 1 on each axis: x 0 at the left
  // end, y 1 at the top. With content no larger than the view, 1 when the content's start
  // lies before the view's, else 0.
  Vector2 normalizedPosition() const { return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition()); }
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity = Vector2(0, 0); }

 protected:
  void Start() override {}
  void LateUpdate() override;
  virtual void SetContentAnchoredPosition(Vector2 position);
  Ref<Component> Clone() const override;

 private:
  // The content's and the viewport's bounds in the viewport's space.
  void Bounds(Rect& contentBounds, Rect& viewBounds) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  bool dragging_ = false;
};

}  // namespace OvyraEngine
