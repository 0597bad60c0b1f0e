#include "engine/ui/UIElements.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Slider, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Text, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(RawImage, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Canvas, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

void Slider::SetValue(float v) {
  value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

Ref<Component> Slider::Clone() const {
  Ref<Slider> c(new Slider());
  c->minValue = minValue;
  c->maxValue = maxValue;
  c->value_ = value_;
  return c;
}

Ref<Component> Text::Clone() const {
  Ref<Text> c(new Text());
  c->text = text;
  c->color = color;
  c->fontSize = fontSize;
  c->font = font;
  return c;
}

Ref<Component> RawImage::Clone() const {
  Ref<RawImage> c(new RawImage());
  c->texture = texture;
  c->color = color;
  c->raycastTarget = raycastTarget;
  return c;
}

Ref<Component> Canvas::Clone() const {
  Ref<Canvas> c(new Canvas());
  c->renderMode = renderMode;
  c->overrideSorting = overrideSorting;
  c->sortingOrder = sortingOrder;
  return c;
}

}  // namespace OvyraEngine
