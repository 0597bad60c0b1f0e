#pragma once
// Screen points in UI rectangles.
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace OvyraEngine {

class RectTransformUtility {
 public:
  // The screen point on the rectangle's plane in its local space. Without a camera the point
  // is taken as world x and y (a screen-space overlay canvas). False when the camera's ray
  // runs parallel to the plane.
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screen, Camera* cam, Vector2& local);
};

}  // namespace OvyraEngine
