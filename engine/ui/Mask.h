#pragma once
// UI clipping. Headless: a mask only marks the rectangle that its children are clipped to.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"

namespace OvyraEngine {

class Mask : public Behaviour {
  OVYRA_TYPE(Mask)
 public:
  bool showMaskGraphic = true;

 protected:
  Ref<Component> Clone() const override;
  void CopyTo(Mask& m) const;
};

}  // namespace OvyraEngine
