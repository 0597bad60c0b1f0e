/*
 * Drives a temporary full-screen blur on the main camera. The control's OnEnable finds the
 * RadialBlur there, switches it off and starts a routine that later enables it, feeds it strength,
 * width and centre once a frame, and disables it at the end. While enabled, the effect hands those
 * fields to its material and draws the image through it.
 */
#include "scene/RadialBlur.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(RadialBlurEffectBase, ImageEffect, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(RadialBlur, RadialBlurEffectBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(RadialBlurControl, ScriptBehaviour, "", kGameModule, kTypeNone)

void RadialBlurEffectBase::Start() {
  if (!shader) Debug::LogError("shader missing!");
  if (!SystemInfo::supportsImageEffects() || !shader || !shader->isSupported) SetEnabled(false);
}

// Alive is tested rather than null, so a material destroyed elsewhere is rebuilt on the next use.
Material* RadialBlurEffectBase::material() {
  if (!Alive(m_Material) && shader) {
    m_Material = MakeRef<Material>(shader.Get());
    m_Material->SetName(shader->name() + " (hidden)");
  }
  return m_Material.Get();
}

void RadialBlurEffectBase::OnDisable() {
  if (Alive(m_Material)) EngineObject::DestroyImmediate(m_Material.Get());
  m_Material = nullptr;
}

void RadialBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
  Material* m = material();
  if (!m) return;
  m->SetFloat("_BlurStrength", blurStrength);
  m->SetFloat("_BlurWidth", blurWidth);
  m->SetVector("_Center", Vector4(center.x, center.y, 0, 0));
  // With iteration 3, passes 0 and 1 write back into source and pass 2 writes destination.
  for (int i = 0; i < iteration; ++i) Graphics_Blit(source, i + 1 < iteration ? source : destination, m);
}

void RadialBlurControl::OnEnable() {
  if (!SystemInfo::supportsImageEffects()) {
    SetEnabled(false);
    return;
  }
  Camera* main = Camera::main();
  _radialBlur = main ? main->gameObject()->GetComponent<RadialBlur>() : nullptr;
  if (_radialBlur) _radialBlur->SetEnabled(false);
  StartCoroutine(RadialBlurCo(timeStart, duration, width, strength));
}

Routine RadialBlurControl::RadialBlurCo(float delay, float dur, float w, float s) {
  co_await WaitForSeconds(delay);
  Ref<RadialBlur> blur = _radialBlur;
  if (!Alive(blur)) co_return;
  blur->SetEnabled(true);
  float t = 0;
  // t is the fraction of dur that has passed: with dur 2 and a 0.1 s frame it grows by 0.05, so
  // both curves are read from 0 towards 1.
  while (Alive(blur)) {
    blur->blurWidth = w * blurWidthCurve.Evaluate(t);
    blur->blurStrength = s * blurStrengthCurve.Evaluate(t);
    if (Camera* main = Camera::main()) {
      const Vector3 p = main->WorldToScreenPoint(transform()->position());
      const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
      // Pixels become screen fractions: x 480 on a width of 1920 gives 0.25.
      blur->center = Vector2(sw > 0 ? p.x / sw : 0.5f, sh > 0 ? p.y / sh : 0.5f);
    }
    co_await NextFrame();
    // Without a positive duration the step would stay NaN and the blur would never end.
    t = dur > 0 ? t + Time::deltaTime() / dur : 1;
    if (t >= 1) {
      if (Alive(blur)) blur->SetEnabled(false);
      co_return;
    }
  }
}

}  // namespace OvyraExtend
