#pragma once
// An effect from the effect table on the plot: on the plot canvas, following a character,
// or under the event. It ends at its time, or when its particles die.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "fx/EffectInstance.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class PlotEventEffectPlay final : public PlotEventBase {
  OVYRA_TYPE(PlotEventEffectPlay)
 public:
  void OnFire() override;
  void OnUpdate() override;

  OvyraEngine::Ref<OvyraEngine::GameObject> m_char;
  OvyraEngine::Vector3 m_pos;
  OvyraEngine::Vector3 m_rot;
  float m_speed = 0;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_effect;
  bool m_attach_rot = false;
  float m_time = 0;
  float m_start_time = 0;
  OvyraEngine::Ref<OvyraEngine::ParticleSystem> m_ps;
  bool m_ui_effect = false;
  OvyraEngine::Ref<EffectInstance> m_inst;

 private:
  void Place();
  void Follow();
  bool m_ended = false;
};

}  // namespace OvyraExtend
