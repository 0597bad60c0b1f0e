#pragma once
// The frame driver. One frame: time, input and posted work, Start hooks, Update hooks,
// invokes and routines, LateUpdate hooks, end-of-frame routines, then deferred destroys.
#include <functional>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Exception.h"

namespace OvyraEngine {

class Engine {
 public:
  // Steps one frame whose unscaled delta is dt seconds.
  static void Frame(float dt);
  // Steps one frame with the delta measured on the clock since the previous frame.
  static void Frame();
  // Runs frames paced to the target frame rate until Application::Quit or maxFrames
  // (maxFrames < 0: no limit). Answers the number of frames run.
  static int Run(int maxFrames);
  // Destroys every scene object and resets time, input and quit state (tests, restarts).
  static void Reset();

  // The thread that steps frames (the first caller of Frame, Run or Reset).
  static bool IsMainThread();
  // From any thread: fn runs on the main thread at the start of the next frame.
  static void Post(std::function<void()> fn);
  // Number of live scene objects.
  static size_t ObjectCount();
};

// Unloads the scene: every root not kept by DontDestroyOnLoad is destroyed at the end of
// the frame; the name becomes the active scene's name.
class SceneManager {
 public:
  static void LoadScene(const std::string& name);
  static const std::string& activeSceneName();
};

}  // namespace OvyraEngine
