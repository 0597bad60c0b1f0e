#pragma once
// The on-screen stick: follows the finger that pressed the joystick panel, keeps the ball
// inside the ring and reports the ball's offset.
#include <cstdint>

#include "control/Control.h"
#include "engine/Math.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Graphic.h"

namespace OvyraEngine {
class GameObject;
class RectTransform;
}  // namespace OvyraEngine

namespace OvyraExtend {

class JoyControl : public Control {
  OVYRA_TYPE(JoyControl)
 public:
  OVYRA_DELEGATE(JoyStickMove, void(int32_t fingerId, OvyraEngine::Vector2 pos))
  OVYRA_DELEGATE(JoyStickStop, void())
  OVYRA_DELEGATE(JoyStickMoveOutRadius, void(OvyraEngine::Vector2 outVec))

  JoyControl();

  static inline OvyraEngine::Vector3 joyPos{0, 0, 0};

  bool _joystickDown = false;
  OvyraEngine::Ref<OvyraEngine::Image> _ballImg, _ballBorderImg;
  OvyraEngine::Ref<OvyraEngine::RectTransform> _ballTf, _ballBorderTf;
  int32_t fingerId = 0;
  // The ball's offset from the ring's centre / 50.
  OvyraEngine::Ref<JoyStickMove> OnJoyStickMove;
  OvyraEngine::Ref<JoyStickStop> OnJoyStickStop;
  // How far the finger went past the ring.
  OvyraEngine::Ref<JoyStickMoveOutRadius> OnJoyStickMoveOutRadius;
  OvyraEngine::Vector2 _downPos{0, 0};
  float _radius = 0;
  bool _reachMax = false;

  void Init() override {}
  // Takes the images and layout rectangles of ball and ring; the radius is half the ring's
  // width. The stick starts dimmed.
  void SetJoyBallBorder(OvyraEngine::GameObject* ball, OvyraEngine::GameObject* border);
  // Switching off while held releases the stick.
  void Enable(bool enable, int32_t fingerId);
  bool IsReachMax() const { return _reachMax; }
  void UpdateControl() override;
  // The stick driven by the touch whose finger id is fingerId.
  void UpdateMobileControl();
  // The stick driven by the primary mouse button.
  void UpdatePCControl();

  void _AlphaLess();
  void _AlphaNormal();
  void _onJoystickDown(OvyraEngine::Vector2 pos);
  void _onJoystickUp();
  // pos in screen pixels.
  void _onJoystickMove(OvyraEngine::Vector2 pos);
};

}  // namespace OvyraExtend
