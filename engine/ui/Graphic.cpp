#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Image, Behaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)

Ref<Component> Image::Clone() const {
  Ref<Image> c(new Image());
  c->sprite = sprite;
  c->color = color;
  c->raycastTarget = raycastTarget;
  return c;
}

}  // namespace OvyraEngine
