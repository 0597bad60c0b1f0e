#pragma once
// The value records of ray casts and layer masks. No collision world is simulated: these
// are what ray-cast results and layer filters look like where code hands them around.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace OvyraEngine {

class Object;

// A set of layers, one bit per layer number.
struct LayerMask {
  int32_t value = 0;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(int32_t v) : value(v) {}
  constexpr operator int32_t() const { return value; }
  // The layer of a name given in the project's layer list ("UI" is 5); -1 for an unknown name.
  static int32_t NameToLayer(std::string_view name);
  // Empty for a layer without a name.
  static std::string LayerToName(int32_t layer);
};

// One hit of a 3D ray cast.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Vector2 textureCoord;
  Object* collider = nullptr;  // the collider hit, held by the scene
};

// One hit of a 2D ray cast.
struct RaycastHit2D {
  Vector2 centroid;
  Vector2 point;
  Vector2 normal;
  float distance = 0;
  float fraction = 0;
  Object* collider = nullptr;
};

// Ray casts against the mesh and box colliders of the active scene.
class Physics {
 public:
  // The nearest hit within maxDistance of an enabled mesh or box collider whose object is active
  // and on a layer of layerMask; false when none.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask);
  // Every hit of enabled mesh and box colliders on active objects of the layers, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask);
};

template <>
struct TypeOfT<LayerMask> {
  static const Type* Get();
};
template <>
struct TypeOfT<RaycastHit> {
  static const Type* Get();
};
template <>
struct TypeOfT<RaycastHit2D> {
  static const Type* Get();
};

}  // namespace OvyraEngine
