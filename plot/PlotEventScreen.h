#pragma once
// Screen, time and scene events of the plot timeline: fades, black and gray screens, the
// time scale, showing and hiding characters, talk bubbles and idle clips, the plot
// camera's actor culling, a scene object's clip, the pre-end signal and the scene load.
#include <functional>
#include <string>

#include "engine/Camera.h"
#include "plot/PlotEventBase.h"
#include "scene/GrayscaleEffect.h"

namespace OvyraExtend {


class PlotEventSceneLoad final : public PlotEventBase {
  OVYRA_TYPE(PlotEventSceneLoad)
 public:
  using SceneLoaded = std::function<void(OvyraEngine::GameObject*)>;
  void OnFire() override;
  // Scenes are never loaded by plots; the call is kept for the scripts' table.
  static void LoadSceneById(int32_t, const SceneLoaded&) {}

 private:
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline SceneLoaded s_loaded;
};

class PlotEventTimeScale final : public PlotEventBase {
  OVYRA_TYPE(PlotEventTimeScale)
 public:
  void OnFire() override;
  void OnUpdate() override;
  float m_time = 0;
  float m_start_time = 0;
};

// Driven by its own per-frame hook, so it also ends while the timeline is held.
class PlotEventScreenBlack final : public PlotEventBase {
  OVYRA_TYPE(PlotEventScreenBlack)
 public:
  void OnFire() override;
  float m_time = 0;
  float m_start_time = 0;

 protected:
  void Update() override;

 private:
  bool m_fired = false;
  bool m_done = false;
};

class PlotEventScreenGray final : public PlotEventBase {
  OVYRA_TYPE(PlotEventScreenGray)
 public:
  void OnFire() override;
  void OnUpdate() override;
  // Adds the grayscale effect to the camera's object; null for no camera.
  static GrayscaleEffect* AddGrayComponent(OvyraEngine::Camera* camera);

  float m_time = 0;
  float m_start_time = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
  OvyraEngine::Ref<GrayscaleEffect> m_effect;

 private:
  bool m_done = false;
};

class PlotEventScreenFade final : public PlotEventBase {
  OVYRA_TYPE(PlotEventScreenFade)
 public:
  void OnFire() override;
};

class PlotEventSceneObjectAnim final : public PlotEventBase {
  OVYRA_TYPE(PlotEventSceneObjectAnim)
 public:
  void OnFire() override;
};

class PlotEventScreenFadeIn final : public PlotEventBase {
  OVYRA_TYPE(PlotEventScreenFadeIn)
 public:
  void OnFire() override;
};

class PlotEventScreenFadeOut final : public PlotEventBase {
  OVYRA_TYPE(PlotEventScreenFadeOut)
 public:
  void OnFire() override;
};

class PlotEventPreEnd final : public PlotEventBase {
  OVYRA_TYPE(PlotEventPreEnd)
 public:
  void OnFire() override;
};

class PlotEventShowHideOther final : public PlotEventBase {
  OVYRA_TYPE(PlotEventShowHideOther)
 public:
  void OnFire() override;
};

class PlotEventPlayTalkTextPlayer final : public PlotEventBase {
  OVYRA_TYPE(PlotEventPlayTalkTextPlayer)
 public:
  void OnFire() override;
  std::string m_content;
  float m_time = 0;
  float m_interval = 0;
  int32_t m_audio_id = 0;
  int32_t m_char_id = 0;
  int32_t m_count = 0;
};

class PlotEventSetDefaultIdleName final : public PlotEventBase {
  OVYRA_TYPE(PlotEventSetDefaultIdleName)
 public:
  void OnFire() override;
};

class PlotEventMultiCharacterShowHide final : public PlotEventBase {
  OVYRA_TYPE(PlotEventMultiCharacterShowHide)
 public:
  void OnFire() override;
};

}  // namespace OvyraExtend
