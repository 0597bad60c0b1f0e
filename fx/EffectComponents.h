#pragma once
// Components that travel with effect templates: a fade of the particle amount, removal after
// a delay, and parts of a model's effects shown only for certain animations.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ParticleSystem.h"
#include "framework/Callables.h"

namespace OvyraExtend {

class EffectFade final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(EffectFade)
 public:
  struct SubSystem {
    OvyraEngine::Ref<OvyraEngine::ParticleSystem> ps;
    int particleCountMax = 0;
    float emissionRateMax = -1;  // -1: the rate was not a constant
  };
  std::vector<SubSystem> mSystems;
  float mFrom = 0.1f;
  float mTo = 1;
  float mDuration = 3;
  float mTime = 0;
  OvyraEngine::Ref<Callables::Action> mFinish;

  // Stored only; the fade's clock starts with the component. The finish runs once, on the
  // frame that reaches the target level.
  void SetFade(float from, float to, float duration, OvyraEngine::Ref<Callables::Action> finish);
  static void SetFadeValue(const SubSystem& ss, float value);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void DropReferences() override;

 private:
  void Apply(float level);
};

class DelayDestroy final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(DelayDestroy)
 public:
  float delay = 0;

 protected:
  void Start() override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

class EffectAnimaControl final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(EffectAnimaControl)
 public:
  std::vector<std::string> animaNames;
  bool visibleFlag = false;

  // Every control in the model's hierarchy, inactive ones too, shows its object for the
  // listed animations (hidden for the others, or the reverse with visibleFlag false).
  static void ProcessEffectVisible(OvyraEngine::GameObject* model, const std::string& animName);

 protected:
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

}  // namespace OvyraExtend
