#pragma once
// Frame time as the frame driver last set it. Scaled time stands still at time scale 0;
// real time comes from the injectable clock.
namespace OvyraEngine {

class Time {
 public:
  static float time();               // scaled seconds since start
  static double timeAsDouble();
  static float deltaTime();          // scaled delta of this frame
  // The scaled delta averaged over recent frames, so one slow frame does not jolt fades.
  static float smoothDeltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float s);  // negative and NaN values are refused
  static int frameCount();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeSinceLevelLoad();
  // -1 lets the run loop go as fast as it can.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace OvyraEngine
