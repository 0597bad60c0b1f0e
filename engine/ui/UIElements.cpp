#include "engine/ui/UIElements.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Slider, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Text, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(RawImage, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(RaycastGraphic, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Canvas, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

void Slider::SetValue(float v) {
  value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

Ref<Component> Slider::Clone() const {
  Ref<Slider> c(new Slider());
  c->minValue = minValue;
  c->maxValue = maxValue;
  c->interactable = interactable;
  c->value_ = value_;
  return c;
}

namespace {
std::vector<Text*>& LiveTexts() {
  static auto* v = new std::vector<Text*>();
  return *v;
}
}  // namespace

const std::vector<Text*>& Text::All() { return LiveTexts(); }

void Text::Awake() { LiveTexts().push_back(this); }

// Both: a destroyed text leaves the list at once, one freed without a destroy step at last.
void Text::OnDestroy() {
  auto& v = LiveTexts();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Text::~Text() { Text::OnDestroy(); }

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
  c->renderTexture = renderTexture;
  c->material = material;
  c->color = color;
  c->raycastTarget = raycastTarget;
  return c;
}

namespace {
// Held, so that a canvas destroyed without its tear-down is skipped rather than read freed.
std::vector<Ref<Canvas>>& Canvases() {
  static std::vector<Ref<Canvas>> all;
  return all;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() {
  std::erase_if(Canvases(), [](const Ref<Canvas>& c) { return !Alive(c); });
  // Kept between calls: a pointer cast runs every frame and allocates nothing.
  static std::vector<Canvas*> out;
  out.clear();
  for (auto& c : Canvases()) out.push_back(c.Get());
  return out;
}
void Canvas::Awake() { Canvases().push_back(Ref<Canvas>(this)); }
void Canvas::OnDestroy() {
  std::erase_if(Canvases(), [this](const Ref<Canvas>& c) { return c.Get() == this; });
}

Ref<Component> Canvas::Clone() const {
  Ref<Canvas> c(new Canvas());
  c->renderMode = renderMode;
  c->overrideSorting = overrideSorting;
  c->sortingOrder = sortingOrder;
  c->planeDistance = planeDistance;
  return c;
}

}  // namespace OvyraEngine
