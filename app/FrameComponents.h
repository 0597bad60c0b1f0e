#pragma once
// Small per-frame components: a handler run every frame or late frame, the quit and pause
// forwarder, and the frame-rate meter.
#include <functional>

#include "engine/Component.h"

namespace OvyraExtend {

using UpdateHandle = std::function<void()>;
using LateUpdateHandle = std::function<void()>;

class UpdateComponent final : public OvyraEngine::MonoBehaviour {
  OVYRA_TYPE(UpdateComponent)
 public:
  UpdateHandle OnUpdateHandle;

 protected:
  void Update() override;
};

class LateUpdateComponent final : public OvyraEngine::MonoBehaviour {
  OVYRA_TYPE(LateUpdateComponent)
 public:
  LateUpdateHandle OnUpdateHandle;

 protected:
  void LateUpdate() override;
};

// Tells the scripts about quitting and pausing once the script bridge is there.
class QuitComponent final : public OvyraEngine::MonoBehaviour {
  OVYRA_TYPE(QuitComponent)
 public:
  // Set by the script layer: called with no argument on quit, with the flag on pause.
  static inline std::function<void()> onQuit;
  static inline std::function<void(bool)> onPause;

 protected:
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
};

// Frames per second over half-second windows of real time.
class FPSUtil final : public OvyraEngine::MonoBehaviour {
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

}  // namespace OvyraExtend
