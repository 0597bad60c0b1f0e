#pragma once
// UI graphics: the image showing a sprite. Headless: it keeps its values.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class Image final : public Behaviour {
  OVYRA_TYPE(Image)
 public:
  Ref<Sprite> sprite;
  Color color = Color::white();
  // Whether pointer hits on the screen land on it.
  bool raycastTarget = true;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
