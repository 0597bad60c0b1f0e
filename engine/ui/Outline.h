#pragma once
// The outline effect a UI graphic can carry: the graphic drawn four times more, shifted by
// the distance, in the effect's colour. Headless: it keeps its values.
#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraEngine {

class Outline final : public Behaviour {
  OVYRA_TYPE(Outline)
 public:
  Vector2 effectDistance{1, -1};
  Color effectColor{0, 0, 0, 0.5f};
  bool useGraphicAlpha = true;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
