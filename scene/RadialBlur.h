#pragma once
// A radial blur swept across the screen for a moment: the effect on the main camera and
// the scene object that drives it along two curves.
#include "engine/ImageEffect.h"
#include "engine/Routine.h"

namespace OvyraExtend {

// Image effects that draw through one material made from their shader.
class RadialBlurEffectBase : public OvyraEngine::ImageEffect {
  OVYRA_TYPE(RadialBlurEffectBase)
 public:
  OvyraEngine::Ref<OvyraEngine::Shader> shader;
  // Made from the shader on first use, hidden; gone when the effect is disabled.
  OvyraEngine::Material* material();

 protected:
  void Start() override;
  void OnDisable() override;

  OvyraEngine::Ref<OvyraEngine::Material> m_Material;
};

class RadialBlur final : public RadialBlurEffectBase {
  OVYRA_TYPE(RadialBlur)
 public:
  int iteration = 1;
  float blurStrength = 0;
  float blurWidth = 0;
  OvyraEngine::Vector2 center{0.5f, 0.5f};

 protected:
  void OnRenderImage(OvyraEngine::RenderTexture* source, OvyraEngine::RenderTexture* destination) override;
};

class RadialBlurControl final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(RadialBlurControl)
 public:
  int iteration = 1;
  OvyraEngine::AnimationCurve blurStrengthCurve, blurWidthCurve;
  float strength = 500;
  float width = 0.5f;
  float timeStart = 0;
  float duration = 1;

  OvyraEngine::Routine RadialBlurCo(float delay, float duration, float width, float strength);
  RadialBlur* radialBlur() const { return _radialBlur.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override { StopAllCoroutines(); }

 private:
  OvyraEngine::Ref<RadialBlur> _radialBlur;
};

}  // namespace OvyraExtend
