#pragma once
// A canvas's scaling settings and its pointer raycaster. Headless: the scaler keeps its
// settings; the raycaster answers hits among the graphics under its own canvas.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/EventSystem.h"

namespace OvyraEngine {

class CanvasScaler final : public Behaviour {
  OVYRA_TYPE(CanvasScaler)
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height.
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

 protected:
  Ref<Component> Clone() const override;
};

class GraphicRaycaster final : public Behaviour {
  OVYRA_TYPE(GraphicRaycaster)
 public:
  // Adds the graphics under this raycaster's object that take the point; nothing while
  // the raycaster is disabled or inactive.
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& hits) const;

 protected:
  Ref<Component> Clone() const override { return Ref<Component>(new GraphicRaycaster()); }
};

// Lets templates name "CanvasScaler" and "GraphicRaycaster".
void RegisterCanvasTemplateComponents();

}  // namespace OvyraEngine
