/*
 * Keeps a canvas's scaling settings and answers pointer casts for one canvas object.
 * GraphicRaycaster has no hit test of its own; it passes its object to EventSystem, which adds to
 * the caller's list. Template support is separate: the registration gives Template a builder for
 * both components, which adds the component and then overrides its defaults from the JSON fields.
 */
#include "engine/ui/CanvasScaler.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/bundle/Template.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(CanvasScaler, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(GraphicRaycaster, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

Ref<Component> CanvasScaler::Clone() const {
  Ref<CanvasScaler> c(new CanvasScaler());
  // Copied field by field, so a setting added to the class needs a line here or clones start with
  // its default.
  c->uiScaleMode = uiScaleMode;
  c->referenceResolution = referenceResolution;
  c->screenMatchMode = screenMatchMode;
  c->matchWidthOrHeight = matchWidthOrHeight;
  c->referencePixelsPerUnit = referencePixelsPerUnit;
  return c;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& hits) const {
  // Hits already in the list stay, since RaycastCanvas appends without clearing.
  if (!IsAlive() || !isActiveAndEnabled()) return;
  EventSystem::RaycastCanvas(gameObject(), data, hits);
}

void RegisterCanvasTemplateComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    Template::RegisterComponent("CanvasScaler", [](GameObject& go, const nlohmann::json& f) {
      auto s = go.AddComponent<CanvasScaler>();
      const int mode = f.value("uiScaleMode", 0);
      // A number outside the ScaleMode values, such as 3, leaves the default ConstantPixelSize.
      if (mode >= 0 && mode <= 2) s->uiScaleMode = static_cast<CanvasScaler::ScaleMode>(mode);
      // Taken only as an array of exactly two numbers; otherwise 800 by 600 stays.
      if (f.contains("referenceResolution") && f["referenceResolution"].is_array() &&
          f["referenceResolution"].size() == 2 && f["referenceResolution"][0].is_number() &&
          f["referenceResolution"][1].is_number())
        s->referenceResolution = Vector2(f["referenceResolution"][0].get<float>(), f["referenceResolution"][1].get<float>());
      if (f.contains("matchWidthOrHeight") && f["matchWidthOrHeight"].is_number())
        s->matchWidthOrHeight = f["matchWidthOrHeight"].get<float>();
      if (f.contains("referencePixelsPerUnit") && f["referencePixelsPerUnit"].is_number())
        s->referencePixelsPerUnit = f["referencePixelsPerUnit"].get<float>();
    });
    Template::RegisterComponent("GraphicRaycaster", [](GameObject& go, const nlohmann::json&) { go.AddComponent<GraphicRaycaster>(); });
  });
}

}  // namespace OvyraEngine
