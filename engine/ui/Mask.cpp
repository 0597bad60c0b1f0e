#include "engine/ui/Mask.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Mask, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

Ref<Component> Mask::Clone() const {
  Ref<Mask> m(new Mask());
  m->showMaskGraphic = showMaskGraphic;
  m->SetEnabled(enabled());
  return m;
}


}  // namespace OvyraEngine
