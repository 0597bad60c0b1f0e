/*
 * Reads out one process-wide TimeState, which Engine::Frame advances once a frame. The setters
 * here change just the time scale and the target frame rate. Real time since startup asks the
 * clock at every call instead, so it moves on within a frame.
 */
#include "engine/Time.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/detail/TimeState.h"

namespace OvyraEngine {
namespace detail {
TimeState& Times() {
  static TimeState t;
  return t;
}
void ResetTime() {
  // The target frame rate outlives the reset; the start is taken anew, so real time counts from
  // here.
  int fps = Times().targetFrameRate;
  Times() = TimeState{};
  Times().targetFrameRate = fps;
  Times().startNs = Clock::Get().MonotonicNs();
}
}  // namespace detail

using detail::Times;

float Time::time() { return static_cast<float>(Times().time); }
double Time::timeAsDouble() { return Times().time; }
float Time::deltaTime() { return Times().deltaTime; }
float Time::smoothDeltaTime() { return Times().smoothDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(Times().unscaledTime); }
float Time::unscaledDeltaTime() { return Times().unscaledDeltaTime; }
float Time::timeScale() { return Times().timeScale; }
void Time::SetTimeScale(float s) {
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(s >= 0.0f) || std::isinf(s)) {
    Debug::LogError("Time.timeScale is out of range. Needs to be between 0 and infinity.");
    return;
  }
  // Engine::Frame reads this when it works out the next step; the current deltaTime stays as it
  // is.
  Times().timeScale = s;
}
int Time::frameCount() { return Times().frameCount; }
double Time::realtimeSinceStartupAsDouble() {
  int64_t d = Clock::Get().MonotonicNs() - Times().startNs;
  return d > 0 ? static_cast<double>(d) * 1e-9 : 0.0;
}
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeSinceLevelLoad() { return static_cast<float>(Times().time - Times().levelLoadTime); }
int Time::targetFrameRate() { return Times().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Times().targetFrameRate = fps <= 0 ? -1 : fps; }

}  // namespace OvyraEngine
