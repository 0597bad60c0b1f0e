#pragma once
// Moves, turns and animations of registered plot characters. Plain moves are timed by the
// script; real moves involve the server for its NPCs and monsters and may hold the
// timeline until they arrive.
#include <string>

#include "actors/CustomActor.h"
#include "engine/Math.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class PlotEventCharacterLoad;

class PlotEventCharacterMove final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterMove)
 public:
  void OnFire() override;
  void OnRelease() override;

  OvyraEngine::Vector3 m_target_pos;
  float m_start_time = 0;
  float m_time = 0;
  bool m_auto_rot = false;
  std::string m_action_name;
  float m_oldspeed = 0;
  OvyraEngine::Ref<PlotEventCharacterLoad> m_character;

 private:
  void PlayRun(CustomActor* actor);
  void End();
  bool m_ended = false;
};

class PlotEventCharacterMoveReal final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterMoveReal)
 public:
  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override;

  int32_t m_char_id = 0;
  bool m_destroyed = false;
  bool m_block_event = false;
  bool m_remote_move = false;
  float m_pos_x = 0, m_pos_z = 0;

 private:
  void End(bool resume);
  bool m_ended = false;
  bool m_paused = false;
};

class PlotEventCharacterSetPositionReal final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterSetPositionReal)
 public:
  void OnFire() override;
};

class PlotEventCharacterRotate final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterRotate)
 public:
  void OnFire() override;
  void OnRelease() override;

  OvyraEngine::Quaternion m_target_rot;
  float m_start_time = 0;
  float m_time = 0;
  OvyraEngine::Ref<PlotEventCharacterLoad> m_character;
};

class PlotEventCharacterFaceToTarget final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterFaceToTarget)
 public:
  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override;

  int32_t m_char_id = 0;
  float m_start_time = 0;
  bool m_block_event = false;
  OvyraEngine::Vector3 m_target_dir;

 private:
  void End(bool resume);
  bool m_ended = false;
  bool m_paused = false;
};

class PlotEventCharacterAnimate final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCharacterAnimate)
 public:
  static inline float PlotFadeTime = 0.3f;

  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override;
  // The first of names that anim has: rewound, at speed, looping when asked, then
  // cross-faded over fade (played at once for 0); null when none matches.
  static OvyraEngine::AnimationState* Play(OvyraEngine::Animation* anim, float fade, float speed, bool loop,
                                           const std::vector<std::string>& names);

  int32_t m_char_id = 0;
  std::string m_clip_name;
  bool m_removeAnima = false;
  int32_t m_actionId = 0;
  bool m_loop = false;
  float m_speed = 1;
  float m_fade_time = 0;
  std::string sBone;
  std::string sPartPath;
  OvyraEngine::Ref<CustomActor> m_actor;

 private:
  bool StartAction(CustomActor* actor, CustomActor::ActionType type, int32_t param);
  bool StartSpec(CustomActor* actor, const std::string& clip);
  void LoadClip(CustomActor* actor);
  void End();
  bool m_ended = false;
};

}  // namespace OvyraExtend
