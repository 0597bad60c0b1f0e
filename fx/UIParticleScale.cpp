/*
 * Records the local scale of every particle system below the object, inactive ones included, and
 * on Start multiplies each once by a screen factor.
 */
#include "fx/UIParticleScale.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UIParticleScale, Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void UIParticleScale::Awake() {
  scaleDatas.clear();
  for (auto& ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    scaleDatas.push_back({Ref<Transform>(ps->transform()), ps->transform()->localScale()});
}

void UIParticleScale::Start() {
  const ScreenFacts& s = Screen::Facts();
  float aspect = s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : kDesignAspect;
  // At 1024x768 the aspect is 1.333, so the factor is 1.333 / 1.779, about 0.75.
  float factor = aspect < kDesignAspect ? aspect / kDesignAspect : 1.0f;
  for (const ScaleData& d : scaleDatas)
    if (Alive(d.transform)) d.transform->SetLocalScale(d.beginScale * factor);
}

}  // namespace OvyraExtend
