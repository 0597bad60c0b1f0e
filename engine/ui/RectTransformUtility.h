#pragma once
// Screen points in UI rectangles. Under a screen-space canvas a UI object's world x and y
// are screen pixels (see EventSystem.h), so the camera matters only for world-space canvases.
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace OvyraEngine {

class RectTransformUtility {
 public:
  // The screen point in the rectangle's local plane; false when a world-space rectangle's
  // plane is not met by the camera's ray through the point.
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screen, Camera* cam, Vector2& local);
  // Whether the rectangle holds the screen point (false where the conversion fails).
  static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screen, Camera* cam);
};

}  // namespace OvyraEngine
