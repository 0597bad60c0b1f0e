#pragma once
// A light: its kind, colour, intensity and the layers it lights. Nothing is lit.
#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraEngine {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Behaviour {
  OVYRA_TYPE(Light)
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  int cullingMask = -1;  // every layer

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
