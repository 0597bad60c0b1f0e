#pragma once
// A collider made of triangles in the object's local space, with a texture coordinate per
// vertex so that a ray hit can answer where on the texture it landed.
#include <vector>

#include "engine/Collider.h"
#include "engine/Physics.h"

namespace OvyraEngine {

class MeshCollider final : public Collider {
  OVYRA_TYPE(MeshCollider)
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;         // one per vertex, or empty
  std::vector<int> triangles;      // three vertex indexes each

 protected:
  Ref<Component> Clone() const override;
};

// Ray casts against the mesh colliders of the active scene.
class Physics {
 public:
  // The nearest hit within maxDistance of a collider whose object is active and on a layer
  // of layerMask; false when none.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask);
};

}  // namespace OvyraEngine
