/*
 * Hands the current ramp offset to the effect's material, then draws the source picture through it
 * into the destination.
 */
#include "scene/GrayscaleEffect.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(GrayscaleEffect, RadialBlurEffectBase, "", kGameModule, kTypeNone)

void GrayscaleEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
  Material* m = material();
  if (!m) return;
  m->SetFloat("_RampOffset", rampOffset);
  Graphics_Blit(source, destination, m);
}

}  // namespace OvyraExtend
