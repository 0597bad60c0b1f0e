#pragma once
// A UI image showing a sprite, and the outline effect a graphic can carry. Headless: they
// keep their values.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class Image final : public Behaviour {
  OVYRA_TYPE(Image)
 public:
  Ref<Sprite> sprite;
  Color color = Color::white();
  // Whether pointer hits on the screen land on it.
  bool raycastTarget = true;
  // Sizes the rect transform to the sprite's rectangle.
  void SetNativeSize();

 protected:
  Ref<Component> Clone() const override;
};

// Draws the graphic of its object four times more, shifted by the distance, in its colour.
class Outline final : public Behaviour {
  OVYRA_TYPE(Outline)
 public:
  Vector2 effectDistance{1, -1};
  Color effectColor{0, 0, 0, 0.5f};
  bool useGraphicAlpha = true;

 protected:
  Ref<Component> Clone() const override;
};

class Camera;
class RectTransform;

struct RectTransformUtility {
  // The screen point on the rectangle's plane in its local space. Without a camera the point
  // is taken as world x and y (a screen-space overlay canvas). False when the camera's ray
  // runs parallel to the plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
};

}  // namespace OvyraEngine
