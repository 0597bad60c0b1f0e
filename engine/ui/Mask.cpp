/*
 * Copies a mask through CopyTo, which a subclass's Clone can call for the same two values.
 */
#include "engine/ui/Mask.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Mask, ScriptBehaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

void Mask::CopyTo(Mask& m) const {
  m.showMaskGraphic = showMaskGraphic;
  m.SetEnabled(enabled());
}

Ref<Component> Mask::Clone() const {
  Ref<Mask> m(new Mask());
  CopyTo(*m);
  return m;
}

}  // namespace OvyraEngine
