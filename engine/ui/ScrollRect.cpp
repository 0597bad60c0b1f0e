#include "engine/ui/ScrollRect.h"

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(ScrollRect, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

RectTransform* ScrollRect::viewRect() const {
  GameObject* go = gameObject();
  return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

void ScrollRect::OnBeginDrag(const PointerEventData* data) {
  if (!data || !content) return;
  pointerStart_ = data->position;
  contentStart_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(const PointerEventData* data) {
  if (!data || !content) return;
  Vector2 d{data->position.x - pointerStart_.x, data->position.y - pointerStart_.y};
  SetContentAnchoredPosition(Vector2{contentStart_.x + (horizontal ? d.x : 0), contentStart_.y + (vertical ? d.y : 0)});
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  if (content) content->SetAnchoredPosition(position);
}

Ref<Component> ScrollRect::Clone() const {
  Ref<ScrollRect> c(new ScrollRect());
  c->horizontal = horizontal;
  c->vertical = vertical;
  return c;
}

}  // namespace OvyraEngine
