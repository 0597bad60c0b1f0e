#pragma once
// UI clipping and the root of a UI hierarchy. Headless: a mask only marks the rectangle that
// its children are clipped to; a canvas marks where UI hierarchies begin.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace OvyraEngine {

class Mask final : public Behaviour {
  OVYRA_TYPE(Mask)
 public:
  bool showMaskGraphic = true;

 protected:
  Ref<Component> Clone() const override;
};

class Canvas final : public Behaviour {
  OVYRA_TYPE(Canvas)
 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
