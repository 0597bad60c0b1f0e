/*
 * Copies an outline effect into a new object, value by value: distance, colour and the alpha
 * switch.
 */
#include "engine/ui/Outline.h"

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Outline, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

Ref<Component> Outline::Clone() const {
  Ref<Outline> c(new Outline());
  c->effectDistance = effectDistance;
  c->effectColor = effectColor;
  c->useGraphicAlpha = useGraphicAlpha;
  return c;
}

}  // namespace OvyraEngine
