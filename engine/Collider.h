#pragma once
// Colliders: the shape an object would be hit by. Headless: a box keeps its size and centre.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraEngine {

class Collider : public Component {
  OVYRA_TYPE(Collider)
 public:
  bool enabled = true;
  bool isTrigger = false;
};

class BoxCollider final : public Collider {
  OVYRA_TYPE(BoxCollider)
 public:
  Vector3 size = Vector3(1, 1, 1);
  Vector3 center = Vector3(0, 0, 0);

 protected:
  Ref<Component> Clone() const override;
};

// Shaped like the object's mesh; headless, only its presence matters.
class MeshCollider final : public Collider {
  OVYRA_TYPE(MeshCollider)
 public:
  bool convex = false;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
