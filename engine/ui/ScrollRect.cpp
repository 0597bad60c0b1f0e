/*
 * Scrolls a content rectangle by pointer drags, by inertia and by normalized position. OnBeginDrag
 * records where pointer and content start, OnDrag places the content from those, and LateUpdate
 * measures the speed during the drag and coasts on it after OnEndDrag. The moves made here go
 * through the virtual SetContentAnchoredPosition, so a subclass can intercept them. Without live
 * content the methods that move it do nothing.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(ScrollRect, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

RectTransform* ScrollRect::viewRect() const {
  GameObject* go = gameObject();
  return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

Rect ScrollRect::viewportRect() const {
  if (Alive(viewport)) return viewport->rect();
  RectTransform* r = viewRect();
  return r ? r->rect() : Rect();
}

Vector2 ScrollRect::contentSize() const { return Alive(content) ? content->rect().size() : Vector2(0, 0); }

void ScrollRect::OnBeginDrag(PointerEventData* data) {
  if (!data || !Alive(content)) return;
  pointerStart_ = data->position;
  contentStart_ = content->anchoredPosition();
  prevPosition_ = contentStart_;
  velocity = Vector2(0, 0);
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData* data) {
  // A drag with no begin before it is ignored, as the recorded start positions would not belong to
  // it.
  if (!data || !Alive(content) || !dragging_) return;
  Vector2 d{data->position.x - pointerStart_.x, data->position.y - pointerStart_.y};
  // Placed from the drag's total travel, so steps do not accumulate error: content starting at x
  // 10 with the pointer going from 100 to 130 lands at 40.
  SetContentAnchoredPosition(Vector2{contentStart_.x + (horizontal ? d.x : 0), contentStart_.y + (vertical ? d.y : 0)});
}

void ScrollRect::OnEndDrag(PointerEventData*) {
  dragging_ = false;
  if (!inertia) velocity = Vector2(0, 0);
}

void ScrollRect::LateUpdate() {
  if (!Alive(content)) return;
  const float dt = Time::unscaledDeltaTime();
  // The drag branch divides by dt, so a frame without elapsed time must stop here.
  if (dt <= 0) return;
  const Vector2 pos = content->anchoredPosition();
  if (dragging_) {
    // The speed of the last frame of the drag is what the content coasts with.
    velocity = Vector2((pos.x - prevPosition_.x) / dt, (pos.y - prevPosition_.y) / dt);
    prevPosition_ = pos;
    return;
  }
  if (!inertia || (velocity.x == 0 && velocity.y == 0)) return;
  // The exponent makes slowing independent of frame rate: at 0.135, half a second keeps about
  // 0.367 of the speed, and two such steps keep 0.135.
  const float keep = std::pow(decelerationRate, dt);
  velocity = Vector2(velocity.x * keep, velocity.y * keep);
  // Decay alone only approaches zero, so an axis slower than 1 unit per second is stopped.
  if (std::abs(velocity.x) < 1) velocity.x = 0;
  if (std::abs(velocity.y) < 1) velocity.y = 0;
  SetContentAnchoredPosition(
      Vector2(pos.x + (horizontal ? velocity.x * dt : 0), pos.y + (vertical ? velocity.y * dt : 0)));
  prevPosition_ = content->anchoredPosition();
}

void ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) const {
  viewBounds = viewportRect();
  const Rect c = content->rect();
  // The content's rectangle moved by its place in its parent, which is the viewport.
  const Vector3 lp = content->localPosition();
  contentBounds = Rect(c.x + lp.x, c.y + lp.y, c.width, c.height);
}

float ScrollRect::NormalizedPosition(int axis) const {
  if (!Alive(content)) return 0;
  Rect cb, vb;
  Bounds(cb, vb);
  const float cMin = axis == 0 ? cb.xMin() : cb.yMin(), vMin = axis == 0 ? vb.xMin() : vb.yMin();
  const float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
  if (hidden <= 0) return vMin > cMin + 0.0001f ? 1.0f : 0.0f;
  // With the view starting at 0 and 100 wide, and content starting at -50 and 300 wide, 200 is
  // hidden and the result is 50 / 200 = 0.25.
  return (vMin - cMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!Alive(content) || !std::isfinite(value)) return;
  Rect cb, vb;
  Bounds(cb, vb);
  const float cMin = axis == 0 ? cb.xMin() : cb.yMin(), vMin = axis == 0 ? vb.xMin() : vb.yMin();
  const float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
  // The inverse of NormalizedPosition: for that same layout, 0.5 wants the content's start at
  // -100, a shift of -50.
  const float shift = (vMin - value * hidden) - cMin;
  Vector2 pos = content->anchoredPosition();
  if (axis == 0)
    pos.x += shift;
  else
    pos.y += shift;
  SetContentAnchoredPosition(pos);
  velocity = Vector2(0, 0);
  // Moved along with the jump, so that a drag in progress does not measure it as speed.
  prevPosition_ = content->anchoredPosition();
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  if (Alive(content)) content->SetAnchoredPosition(position);
}

Ref<Component> ScrollRect::Clone() const {
  Ref<ScrollRect> c(new ScrollRect());
  c->horizontal = horizontal;
  c->vertical = vertical;
  c->inertia = inertia;
  c->decelerationRate = decelerationRate;
  return c;
}

}  // namespace OvyraEngine
