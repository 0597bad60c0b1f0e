#pragma once
// Small per-frame components: a handler run every frame or late frame (native, then the
// script's), the quit and pause forwarder, and the frame-rate meters.
#include <string>

#include "framework/Callables.h"
#include "engine/Component.h"
#include "engine/ui/UIElements.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class UpdateComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(UpdateComponent)
 public:
  // A callable, so that scripts can add to or take from the native handlers (and replace them).
  OvyraEngine::Ref<Callables::UpdateHandle> OnUpdateHandle;
  OvyraEngine::Ref<Korvalith::LuaFunction> OnLuaUpdateHandle;

 protected:
  void Update() override;
};

class LateUpdateComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(LateUpdateComponent)
 public:
  OvyraEngine::Ref<Callables::LateUpdateHandle> OnUpdateHandle;
  OvyraEngine::Ref<Korvalith::LuaFunction> OnLuaUpdateHandle;

 protected:
  void LateUpdate() override;
};

// Tells the scripts about quitting ("OnQuit") and pausing ("OnPauseStateChange").
class QuitComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(QuitComponent)

 protected:
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
};

// Frames per second over half-second windows of real time.
class FPSUtil final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FPSUtil)
 public:
  static constexpr float fpsMeasurePeriod = 0.5f;
  static int GetCurFps() { return m_CurrentFps; }
  static inline int m_CurrentFps = 0;

 protected:
  void Start() override;
  void Update() override;

 private:
  int m_FpsAccumulator = 0;
  float m_FpsNextPeriod = 0;
};

// The frame rate with the screen and memory facts, shown in the text on its own object.
class FPSCounter final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FPSCounter)
 public:
  static constexpr float fpsMeasurePeriod = 0.5f;
  static constexpr const char* display = "{1}x{2} {3} {0} mem:{4}M";
  int m_CurrentFps = 0;

 protected:
  void Start() override;
  void Update() override;

 private:
  int m_FpsAccumulator = 0;
  float m_FpsNextPeriod = 0;
  OvyraEngine::Ref<OvyraEngine::Text> m_Text;
};

}  // namespace OvyraExtend
