/*
 * Clones a sprite renderer: CopyTo runs on the new object first, then the sprite and colour
 * declared here follow.
 */
#include "engine/SpriteRenderer.h"


namespace OvyraEngine {

OVYRA_TYPE_IMPL(SpriteRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)

Ref<Component> SpriteRenderer::Clone() const {
  Ref<SpriteRenderer> r(new SpriteRenderer());
  CopyTo(*r);
  r->sprite = sprite;
  r->color = color;
  return r;
}


}  // namespace OvyraEngine
