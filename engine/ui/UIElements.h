#pragma once
// The few UI elements the start-up screens need. Headless: they keep their values.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/UIControls.h"

namespace OvyraEngine {

class Slider final : public Behaviour {
  OVYRA_TYPE(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value() const { return value_; }
  // Kept within minValue..maxValue.
  void SetValue(float v);

 protected:
  Ref<Component> Clone() const override;

 private:
  float value_ = 0;
};

class Text final : public Behaviour {
  OVYRA_TYPE(Text)
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 14;
  Ref<Font> font;

 protected:
  Ref<Component> Clone() const override;
};

class RawImage final : public Behaviour {
  OVYRA_TYPE(RawImage)
 public:
  Ref<Texture2D> texture;
  Color color = Color::white();

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
