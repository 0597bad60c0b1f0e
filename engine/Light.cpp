/*
 * Registers the light component's type and lets a light be cloned by copying its four settings one
 * by one.
 */
#include "engine/Light.h"

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Light, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

Ref<Component> Light::Clone() const {
  Ref<Light> l(new Light());
  l->type = type;
  l->color = color;
  l->intensity = intensity;
  l->cullingMask = cullingMask;
  return l;
}

}  // namespace OvyraEngine
