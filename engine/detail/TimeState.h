#pragma once
// Internal: what Time reads, written by the frame driver.
#include <cstdint>

namespace OvyraEngine::detail {

struct TimeState {
  double time = 0;
  double unscaledTime = 0;
  double levelLoadTime = 0;
  float deltaTime = 0;
  float smoothDeltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  int frameCount = 0;
  int targetFrameRate = -1;
  int64_t startNs = 0;
  int64_t lastFrameNs = -1;
};
TimeState& Times();
void ResetTime();

// Frame hooks of the other engine services.
void InputBeginFrame();
// Sends OnMouseUpAsButton to the object pressed and released under the pointer.
void DispatchMouseEvents();
void InputReset();
void ApplicationReset();
// True once when Application::Quit was asked for and the quit hooks should run now.
bool ApplicationTakeQuit();
bool ApplicationQuitDelivered();

}  // namespace OvyraEngine::detail
