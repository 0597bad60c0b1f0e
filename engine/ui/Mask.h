#pragma once
// UI clipping. Headless: a mask only marks the rectangle that its children are clipped to.
// It is the UI toolkit's mask, a script behaviour like the toolkit's other components.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"

namespace OvyraEngine {

class Mask : public ScriptBehaviour {
  OVYRA_TYPE(Mask)
 public:
  bool showMaskGraphic = true;

 protected:
  Ref<Component> Clone() const override;
  void CopyTo(Mask& m) const;
};

}  // namespace OvyraEngine
