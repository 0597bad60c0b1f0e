#pragma once
// The boss card on the plot's interface: texts, difficulty stars and two stages of
// interface effects 1.2 s apart on the plot clock.
#include <string>

#include "engine/GameObject.h"
#include "fx/UIEffectManager.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class PlotEventUIBossDescShow final : public PlotEventBase {
  OVYRA_TYPE(PlotEventUIBossDescShow)
 public:
  static inline const std::string kTemplate = "PlotBossDesc";
  static constexpr float kStarSpacing = 35;

  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override;

  OvyraEngine::Ref<UIEffectInstance> m_oEffectInstance1, m_oEffectInstance2, m_oEffectInstance3, m_oEffectInstance4;
  float m_effect_start_time = 0;
  float m_effect_time = 0;
  // Looked up from the facade on first need, and again once it is gone.
  static inline OvyraEngine::Ref<UIEffectManager> m_ouiEffectManager;
  float m_start_time = 0;
  float m_time = 0;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_ui;

 private:
  void Show(OvyraEngine::GameObject* card);
  void EffectStage1();
  void EffectStage2();
  OvyraEngine::Ref<UIEffectInstance> PlayUIEffect(uint32_t id);
  void DestroyEffects();
  std::string m_title, m_name, m_skill, m_desc;
  int32_t m_difficult = 0;
  bool m_ended = false;
};

}  // namespace OvyraExtend
