#pragma once
// The plot's gray screen: a full-screen effect drawing through the grayscale shader.
#include "scene/RadialBlur.h"

namespace OvyraExtend {

class GrayscaleEffect final : public RadialBlurEffectBase {
  OVYRA_TYPE(GrayscaleEffect)
 public:
  // Shifts the gray ramp; 0 keeps the plain luminance.
  float rampOffset = 0;

 protected:
  void OnRenderImage(OvyraEngine::RenderTexture* source, OvyraEngine::RenderTexture* destination) override;
};

}  // namespace OvyraExtend
