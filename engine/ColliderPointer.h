#pragma once
// Colliders as buttons: a press that began on a collider seen through a camera and was
// released over the same collider reaches the components of the collider's object that
// take it. The pointer is added to the camera's object; it reads mouse button 0 each frame.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace OvyraEngine {

// A component that takes a press and release on its object's collider.
class IMouseAsButtonHandler {
 public:
  virtual ~IMouseAsButtonHandler() = default;
  virtual void OnMouseUpAsButton() = 0;
};

class ColliderPointer final : public Behaviour {
  OVYRA_TYPE(ColliderPointer)
 public:
  // The nearest collider object under the screen point that the camera sees (its culling
  // mask), or null.
  static GameObject* HitUnder(const Camera& camera, Vector2 screen);
  // What the frame does with the mouse; callable directly.
  void Press(Vector2 screen);
  void Release(Vector2 screen);
  GameObject* pressed() const { return pressed_.Get(); }

 protected:
  void Update() override;
  Ref<Component> Clone() const override { return Ref<Component>(new ColliderPointer()); }

 private:
  Ref<GameObject> pressed_;
};

}  // namespace OvyraEngine
