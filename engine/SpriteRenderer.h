#pragma once
// A renderer that draws one sprite in the scene. Headless: it keeps its sprite and colour.
#include "engine/Renderer.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class SpriteRenderer final : public Renderer {
  OVYRA_TYPE(SpriteRenderer)
 public:
  Ref<Sprite> sprite;
  Color color = Color::white();

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
