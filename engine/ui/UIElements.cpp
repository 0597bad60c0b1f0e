#include "engine/ui/UIElements.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Utf8.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Slider, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Text, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(RawImage, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(RaycastGraphic, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Canvas, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(CanvasGroup, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

void CanvasGroup::SetAlpha(float a) { alpha_ = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f); }

namespace {
// The enabled groups on t's object and above, nearest first, until f says stop.
template <class F>
bool AllGroupsAbove(const Transform* t, F f) {
  for (; t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    if (!g) continue;
    for (auto& c : g->components())
      if (c->GetType() == CanvasGroup::StaticType() && c->IsAlive()) {
        auto* group = static_cast<const CanvasGroup*>(c.Get());
        if (group->enabled() && !f(*group)) return false;
      }
  }
  return true;
}
}  // namespace

bool CanvasGroup::InteractableAt(const Transform* t) {
  return AllGroupsAbove(t, [](const CanvasGroup& g) { return g.interactable; });
}
bool CanvasGroup::BlocksRaycastsAt(const Transform* t) {
  return AllGroupsAbove(t, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

Ref<Component> CanvasGroup::Clone() const {
  Ref<CanvasGroup> c(new CanvasGroup());
  c->alpha_ = alpha_;
  c->interactable = interactable;
  c->blocksRaycasts = blocksRaycasts;
  c->SetEnabled(enabled());
  return c;
}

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
  c->raycastTarget = raycastTarget;
  c->horizontalOverflow = horizontalOverflow;
  c->verticalOverflow = verticalOverflow;
  c->font = font;
  return c;
}

namespace {
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}
}  // namespace

float Text::Advance(char32_t c) const {
  const float size = static_cast<float>(fontSize > 0 ? fontSize : 0);
  return IsWide(c) ? size : size * 0.5f;
}

Vector2 Text::Measure() const {
  if (text.empty()) return Vector2();
  float limit = 0;  // 0: no wrapping
  if (horizontalOverflow == HorizontalWrapMode::Wrap)
    if (GameObject* go = gameObject())
      if (const RectTransform* rt = RectTransform::Of(go->transform())) limit = rt->rect().width;
  float widest = 0, line = 0;
  int lines = 1;
  bool lineEmpty = true;
  for (char32_t c : DecodeUtf8(text)) {
    if (c == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      lineEmpty = true;
      ++lines;
      continue;
    }
    if (c == U'\r') continue;
    const float a = Advance(c);
    if (limit > 0 && !lineEmpty && line + a > limit) {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
    }
    line += a;
    lineEmpty = false;
  }
  widest = std::max(widest, line);
  return Vector2(widest, LineHeight() * static_cast<float>(lines));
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
