/*
 * Defines the collider types and how the two concrete shapes are copied, setting by setting.
 */
#include "engine/Collider.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Collider, Component, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(BoxCollider, Collider, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(MeshCollider, Collider, "OvyraEngine", kEngineModule, kTypeNone)

Ref<Component> MeshCollider::Clone() const {
  Ref<MeshCollider> c(new MeshCollider());
  // The base class's fields are copied by hand in both Clone methods; one left out would fall back
  // to its default.
  c->enabled = enabled;
  c->isTrigger = isTrigger;
  c->convex = convex;
  return c;
}

Ref<Component> BoxCollider::Clone() const {
  Ref<BoxCollider> c(new BoxCollider());
  c->enabled = enabled;
  c->isTrigger = isTrigger;
  c->size = size;
  c->center = center;
  return c;
}

}  // namespace OvyraEngine
