/*
 * Decides when a button click reaches its listeners, and teaches the template reader to build UI
 * components from JSON. Each registered function receives the object under construction and its
 * JSON fields, adds one component and copies over the fields that pass their checks; a field that
 * is absent or of the wrong type leaves the component's default. References to other objects
 * cannot be resolved at that moment, so the scroll view queues them until the build has finished.
 * Registration has to run before a template that names these components is built.
 */
#include "engine/ui/UIControls.h"

#include <mutex>

#include "engine/GameObject.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TemplateLinks.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIElements.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Button, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

void Button::Click() {
  // The button must be alive, switched on by its own flag, and enabled on an active object before
  // anything else is asked.
  if (!IsAlive() || !interactable || !isActiveAndEnabled()) return;
  // The button's own flag is not enough: the canvas group check for its transform must agree as
  // well.
  if (!CanvasGroup::InteractableAt(transform())) return;
  onClick.Invoke();
}

Ref<Component> Button::Clone() const {
  Ref<Button> b(new Button());
  b->interactable = interactable;
  b->SetEnabled(enabled());
  return b;  // listeners belong to the original's owner, not to copies
}

void RegisterUITemplateComponents() {
  // Outside the once guard below, so it runs on each call to this function.
  RegisterCanvasTemplateComponents();
  static std::once_flag once;
  // Later calls skip the block, and a thread arriving during the first call waits until the
  // registrations are complete.
  std::call_once(once, [] {
    Template::RegisterComponent("Text", [](GameObject& go, const nlohmann::json& f) {
      auto t = go.AddComponent<Text>();
      // The order of the tests matters here and in the functions below. Reading a missing key of a
      // const nlohmann::json with operator[] is undefined, so contains comes first; the type test
      // then keeps get from throwing on a value of another kind.
      if (f.contains("text") && f["text"].is_string()) t->text = f["text"].get<std::string>();
      if (f.contains("fontSize") && f["fontSize"].is_number_integer()) {
        const int size = f["fontSize"].get<int>();
        // Sizes from 1 to 1000 are taken; 0 or 1200 leaves the default in place.
        if (size > 0 && size <= 1000) t->fontSize = size;
      }
      if (f.contains("horizontalOverflow") && f["horizontalOverflow"].is_number_integer()) {
        const int mode = f["horizontalOverflow"].get<int>();
        // Checked before the cast, since static_cast would accept a number that names no mode: 2
        // is dropped here.
        if (mode == 0 || mode == 1) t->horizontalOverflow = static_cast<Text::HorizontalWrapMode>(mode);
      }
      if (f.contains("verticalOverflow") && f["verticalOverflow"].is_number_integer()) {
        const int mode = f["verticalOverflow"].get<int>();
        if (mode == 0 || mode == 1) t->verticalOverflow = static_cast<Text::VerticalWrapMode>(mode);
      }
    });
    Template::RegisterComponent("RawImage", [](GameObject& go, const nlohmann::json& f) {
      auto r = go.AddComponent<RawImage>();
      if (f.contains("raycastTarget") && f["raycastTarget"].is_boolean()) r->raycastTarget = f["raycastTarget"].get<bool>();
      if (f.contains("texture") && f["texture"].is_string())
        r->texture = Template::BuildingTexture(f["texture"].get<std::string>());
    });
    Template::RegisterComponent("Canvas", [](GameObject& go, const nlohmann::json& f) {
      auto c = go.AddComponent<Canvas>();
      if (f.contains("renderMode") && f["renderMode"].is_number_integer()) {
        const int mode = f["renderMode"].get<int>();
        // Modes 0, 1 and 2 are accepted; 3 or -1 keeps the component's own mode.
        if (mode >= 0 && mode <= 2) c->renderMode = static_cast<Canvas::RenderMode>(mode);
      }
      if (f.contains("sortingOrder") && f["sortingOrder"].is_number_integer()) c->sortingOrder = f["sortingOrder"].get<int>();
      if (f.contains("planeDistance") && f["planeDistance"].is_number()) c->planeDistance = f["planeDistance"].get<float>();
    });
    Template::RegisterComponent("EventSystem", [](GameObject& go, const nlohmann::json&) { go.AddComponent<EventSystem>(); });
    Template::RegisterComponent("Image", [](GameObject& go, const nlohmann::json& f) {
      auto r = go.AddComponent<Image>();
      if (f.contains("raycastTarget") && f["raycastTarget"].is_boolean()) r->raycastTarget = f["raycastTarget"].get<bool>();
      if (f.contains("type") && f["type"].is_number_integer()) {
        int t = f["type"].get<int>();
        // The bounds follow Image::Type, Simple 0 to Filled 3. A new enumerator needs a wider
        // bound here, or templates cannot select it; the same holds for the fill method below.
        if (t >= 0 && t <= 3) r->type = static_cast<Image::Type>(t);
      }
      if (f.contains("fillMethod") && f["fillMethod"].is_number_integer()) {
        int m = f["fillMethod"].get<int>();
        if (m >= 0 && m <= 4) r->fillMethod = static_cast<Image::FillMethod>(m);
      }
      // Goes through the setter, which holds the amount within 0 to 1, so no range test is needed
      // here.
      if (f.contains("fillAmount") && f["fillAmount"].is_number()) r->SetFillAmount(f["fillAmount"].get<float>());
    });
    // A layout rectangle in place of the plain transform: anchors, pivot, position, size.
    Template::RegisterComponent("RectTransform", [](GameObject& go, const nlohmann::json& f) {
      auto r = go.AddComponent<RectTransform>();
      // Writes out only for an array of exactly two numbers. Anything else, such as [1] or [1,
      // "a"], leaves the value that was read from the component.
      auto v2 = [&](const char* key, Vector2& out) {
        if (f.contains(key) && f[key].is_array() && f[key].size() == 2 && f[key][0].is_number() && f[key][1].is_number())
          out = Vector2(f[key][0].get<float>(), f[key][1].get<float>());
      };
      // The current values are read before any setter runs, so a key missing from the template
      // writes back what the component already had.
      Vector2 aMin = r->anchorMin(), aMax = r->anchorMax(), pivot = r->pivot(), pos = r->anchoredPosition(),
              size = r->sizeDelta();
      v2("anchorMin", aMin);
      v2("anchorMax", aMax);
      v2("pivot", pivot);
      v2("anchoredPosition", pos);
      v2("sizeDelta", size);
      r->SetAnchorMin(aMin);
      r->SetAnchorMax(aMax);
      r->SetPivot(pivot);
      // Position and size are set last, so any adjustment the anchor and pivot setters make to
      // them is overwritten by the template's values.
      r->SetAnchoredPosition(pos);
      r->SetSizeDelta(size);
    });
    Template::RegisterComponent("Slider", [](GameObject& go, const nlohmann::json& f) {
      auto s = go.AddComponent<Slider>();
      if (f.contains("interactable") && f["interactable"].is_boolean()) s->interactable = f["interactable"].get<bool>();
    });
    Template::RegisterComponent("CanvasGroup", [](GameObject& go, const nlohmann::json& f) {
      auto g = go.AddComponent<CanvasGroup>();
      if (f.contains("alpha") && f["alpha"].is_number()) g->SetAlpha(f["alpha"].get<float>());
      if (f.contains("interactable") && f["interactable"].is_boolean()) g->interactable = f["interactable"].get<bool>();
      if (f.contains("blocksRaycasts") && f["blocksRaycasts"].is_boolean())
        g->blocksRaycasts = f["blocksRaycasts"].get<bool>();
    });
    Template::RegisterComponent("CanvasRenderer",
                                [](GameObject& go, const nlohmann::json&) { go.AddComponent<CanvasRenderer>(); });
    // The content and the viewport are objects below the view, found once the copy is built.
    Template::RegisterComponent("ScrollRect", [](GameObject& go, const nlohmann::json& f) {
      // Held as a Ref because the queued functions below capture it and run after this one has
      // returned.
      Ref<ScrollRect> s = go.AddComponent<ScrollRect>();
      if (f.contains("horizontal") && f["horizontal"].is_boolean()) s->horizontal = f["horizontal"].get<bool>();
      if (f.contains("vertical") && f["vertical"].is_boolean()) s->vertical = f["vertical"].get<bool>();
      if (f.contains("inertia") && f["inertia"].is_boolean()) s->inertia = f["inertia"].get<bool>();
      using Part = Ref<RectTransform> ScrollRect::*;
      // Pointers to members let one loop fill both fields: each JSON key is paired with the
      // ScrollRect reference it sets.
      const std::pair<const char*, Part> parts[] = {{"content", &ScrollRect::content}, {"viewport", &ScrollRect::viewport}};
      for (const auto& entry : parts) {
        const char* key = entry.first;
        const Part part = entry.second;
        if (!f.contains(key) || !f[key].is_string()) continue;
        // The path is copied into the closure, as the JSON behind f need not outlive this call.
        // The member pointer is captured by value for the same reason: the loop's variables are
        // gone by then.
        TemplateLinks::AfterBuild([s, part, path = f[key].get<std::string>()] {
          // The view may have been destroyed before the queue runs, hence the check. The path is
          // looked up below the view's own object, so each built copy links to its own parts.
          if (Alive(s)) (s.Get()->*part) = Ref<RectTransform>(TemplateLinks::RectBelow(*s->gameObject(), path, "ScrollRect"));
        });
      }
    });
    Template::RegisterComponent("Button", [](GameObject& go, const nlohmann::json& f) {
      auto b = go.AddComponent<Button>();
      // Only the switch comes from the template; click listeners have to be added in code
      // afterwards.
      if (f.contains("interactable") && f["interactable"].is_boolean()) b->interactable = f["interactable"].get<bool>();
    });
  });
}

}  // namespace OvyraEngine
