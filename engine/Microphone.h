#pragma once
// The microphone. Headless: nothing is captured from a device; a capture clip is filled by
// Feed, the stand-in for the device's sample stream (tests, the demo's synthetic voice).
// Main thread only.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/bundle/Assets.h"

namespace OvyraEngine {

class Microphone {
 public:
  // Starts capture into a new clip of lengthSec seconds at `frequency` Hz, one channel; a
  // looping capture wraps round to the clip's start. A capture already running on the
  // device is replaced.
  static Ref<AudioClip> Start(const std::optional<std::string>& deviceName, bool loop, int lengthSec, int frequency);
  static void End(const std::optional<std::string>& deviceName);
  static bool IsRecording(const std::optional<std::string>& deviceName);
  // The next sample the capture writes; 0 when nothing is captured.
  static int GetPosition(const std::optional<std::string>& deviceName);

  // Asks the user to allow recording; the answer is not awaited (and here always given).
  static void RequestUserAuthorization();
  static int AuthorizationRequests();

  // Hands the running capture these samples; answers how many were taken (a capture that
  // does not loop stops taking at its clip's end; without a capture nothing is taken).
  static size_t Feed(std::span<const float> samples);
  // The stand-in voice that tests and the demo speak: `count` samples of a 440 Hz sine at
  // half scale, sampled at `frequency` Hz.
  static std::vector<float> Tone(int count, int frequency);
  static void Reset();
};

}  // namespace OvyraEngine
