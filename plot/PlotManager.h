#pragma once
// Plays plots: reads the script, gives the plot its own camera and UI, takes control from
// the local player, fires the script's events on the plot clock, and at the end gives the
// game back (camera, culling, time scale, control, streaming centre, auto-fight).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/Manager.h"
#include "engine/Camera.h"
#include "engine/RenderTexture.h"
#include "engine/ui/UIElements.h"
#include "engine/Math.h"
#include "plot/PlotEventBase.h"
#include "plot/PlotEventFactory.h"
#include "plot/PlotEventType.h"
#include "plot/PlotScript.h"
#include "resources/ResHelper.h"
#include "ui/FadeComponent.h"

namespace OvyraEngine {
class Camera;
class Canvas;
class GameObject;
class RenderTexture;
}  // namespace OvyraEngine

namespace OvyraExtend {

class CustomActor;
class ResHelper;

class PlotManager : public Manager {
  OVYRA_TYPE(PlotManager)
 public:
  using PlotFinishCallback = std::function<void()>;
  // The analytics report (mark, value, state, number); filled by the composition root.
  static inline std::function<void(int mark, const std::string& value, int state, int nums)> rig;
  static constexpr int kRbiPlot = 3;
  static constexpr int kRbiCompelete = 0;
  static constexpr int kRbiStart = 1;

  static PlotManager* GetInstance() { return m_instance; }

  // ----- playing
  void PlayPlot(int32_t id, PlotFinishCallback finish);
  void Stop();
  bool IsPlaying() const { return static_cast<bool>(m_playing); }
  void Update() override;
  PlotEventBase* FirePlotEvent(PlotEvent* e, int32_t i);
  template <class T>
  T* FireEvent(PlotEvent* e, int32_t index) {
    return static_cast<T*>(FireWith(e, index, [](OvyraEngine::GameObject* go) -> PlotEventBase* {
      return go->AddComponent<T>().Get();
    }));
  }
  bool HasLiveEvents(std::initializer_list<PlotEventType> types) const;
  float GetTime() const;
  void SkipTime(float length) { m_time_skipped += length; }
  void PauseTime();
  // InvalidOperationException without a matching PauseTime.
  void ResumeTime();
  PlotEvent* GetFiringEvent() const { return m_firing_event.Get(); }
  void OnPlayEnd();
  PlotScript* GetPlaying() const { return m_playing.Get(); }
  int32_t GetPlayingId() const { return playingId; }

  // ----- camera and UI
  void SetCamera(OvyraEngine::Camera* camera);
  OvyraEngine::Camera* GetCamera() const;
  bool CanControlCamera() const { return m_camera_control; }
  void SetCameraControl(bool on) { m_camera_control = on; }
  OvyraEngine::Vector3 GetDefaultCameraPos() const;
  OvyraEngine::Quaternion GetDefaultCameraRot() const;
  OvyraEngine::Canvas* GetCanvas() const;
  void ShowUIMain(bool show);
  void SetCameraCulling(bool hide_actor);
  void SetEffect(OvyraEngine::GameObject* effect);
  void CameraLoadComplete() { m_load_complete = true; }
  OvyraEngine::Camera* GetTextureCamera(int32_t w, int32_t h, float fov);
  PlotCameraLoaderBase* GetCameraLoader() const { return m_camera_loader.Get(); }

  // ----- fades
  void FadeIn(float time, FadeComponent::FadeAction action);
  void FadeInImmediate();
  void FadeOut(float time);
  void FadeInProcess();
  bool SkipFadeIn() const { return m_playing && m_playing->SkipFadeIn(); }
  void SetPreStop() { m_pre_stop = true; }
  bool IsPreStop() const { return m_pre_stop; }
  void SetErrorFlag() { m_errorflag = true; }
  bool IsRecoverCameraOnce() const { return m_playing && m_playing->IsRecoverCameraOnce(); }
  bool AddGray() const { return m_bAddGray; }
  void SetAddGray(bool on) { m_bAddGray = on; }
  void SaveAutoFight();
  void RestoreAutoFight();
  // "configs/plot/plot_" + id + ".txt"; the callback runs at once, with null when missing.
  static void LoadPlotScriptData(int32_t id, const std::function<void(const std::vector<uint8_t>*)>& callback);

  // ----- characters
  static OvyraEngine::Ref<CustomActor> CreateActor(uint16_t id, int32_t relateCharId);
  PlotCharacterLoadBase* GetChar(int32_t id) const;
  // InvalidOperationException when the id is registered already.
  void SetChar(int32_t id, PlotCharacterLoadBase* c);
  void RemoveChar(int32_t id) { m_chars.erase(id); }
  PlotCharacterLoadBase* GetCharLocal() const;
  void CheckChars();
  void RestoreChars();
  const std::map<int32_t, OvyraEngine::Ref<PlotCharacterLoadBase>>& Chars() const { return m_chars; }

  // The dispatch table; tests and tools may hand their own.
  const PlotEventTable& Table() const { return m_table ? *m_table : GetPlotEventTable(); }
  void SetEventTable(const PlotEventTable* table) { m_table = table; }
  ResHelper* GetResCache() const { return resCache.Get(); }
  size_t PauseDepth() const { return m_pause_time_stack.size(); }
  bool IsReady() const { return m_ready; }
  bool IsLoadComplete() const { return m_load_complete; }

 protected:
  void Start() override;
  void OnDestroy() override;

  PlotEventBase* FireWith(PlotEvent* e, int32_t index, PlotEventFactory create);
  void ContinueLoad(int32_t id, const std::vector<uint8_t>* bytes);
  void Ready();
  // Runs one guarded step of the end; a failure is logged and the next step still runs.
  void EndStep(const std::function<void()>& step);
  void CameraSave(PlotEvent* e);
  bool DispatchStep();

  bool m_bAddGray = false;
  OvyraEngine::Ref<ResHelper> resCache;
  bool m_auto_fight_state = false;
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline PlotManager* m_instance = nullptr;
  int32_t playingId = -1;
  OvyraEngine::Ref<PlotScript> m_playing;
  PlotFinishCallback m_play_finish_callback;
  float m_play_start_time = 0;
  float m_time_skipped = 0;
  OvyraEngine::Ref<PlotCameraLoaderBase> m_camera_loader;
  OvyraEngine::Ref<OvyraEngine::Camera> m_loaded_camera;
  std::map<int32_t, OvyraEngine::Ref<PlotCharacterLoadBase>> m_chars;
  OvyraEngine::Ref<OvyraEngine::Canvas> m_game_canvas;
  float m_time_scale_old = 1;
  bool m_camera_control = false;
  OvyraEngine::Ref<OvyraEngine::Camera> m_texture_camera;
  std::vector<float> m_pause_time_stack;
  OvyraEngine::Ref<OvyraEngine::Camera> m_main_camera;
  OvyraEngine::Ref<PlotEvent> m_firing_event;
  bool m_pre_stop = false;
  int32_t m_fadein_count = 0;
  int32_t m_start_effect = 0;
  bool m_stop_dispatch = false;
  bool m_ready = false;
  bool m_load_complete = false;
  float m_play_start_load_time = 0;
  bool m_errorflag = false;
  OvyraEngine::Ref<OvyraEngine::RenderTexture> rt;
  // Bumped by every end, so an update that an event ended stops at once.
  uint32_t m_end_count = 0;
  bool m_ending = false;
  // A character load fired since the last registry check.
  bool m_chars_dirty = false;
  const PlotEventTable* m_table = nullptr;
};

}  // namespace OvyraExtend
