#pragma once
// The crowd-battle mini-game's joystick: it follows one finger and reports when it goes
// down, how far it moved since the last poll, and when it lifts. The controller polls it
// once a frame (UpdateControl), after its camps and soldiers.
#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraExtend {

class HumanJoyControl final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(HumanJoyControl)
 public:
  using StartFn = std::function<void()>;
  using MoveFn = std::function<void(int32_t fingerId, OvyraEngine::Vector2 move)>;
  using StopFn = std::function<void()>;

  // Movements shorter than this (screen units) are not reported; longer ones are scaled down.
  static constexpr float kMinMove = 0.2f;
  static constexpr float kMoveDiv = 20.0f;

  StartFn OnJoyStickStart;
  MoveFn OnJoyStickMove;
  StopFn OnJoyStickStop;

  int32_t fingerId = 0;

  void Init() {}
  // Reads this finger's touch of the current frame and raises the matching event.
  void UpdateControl();
  bool IsHeld() const { return held_; }

 private:
  bool held_ = false;
  OvyraEngine::Vector2 lastPos_;
};

}  // namespace OvyraExtend
