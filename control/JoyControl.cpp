/*
 * Turns one finger, or the primary mouse button, into stick events. A press arms the stick, later
 * movement is measured from the ring's centre and clamped to its radius, and a release recentres
 * the ball and raises the stop event. Moves are ignored until a press has armed the stick.
 * SetJoyBallBorder has to run first, since it supplies the radius that all clamping relies on.
 */
#include "control/JoyControl.h"

#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(JoyControl, Control, "", kGameModule, kTypeNone)
OVYRA_DELEGATE_IMPL_AS(JoyControl::JoyStickMove, "JoyStickMove", "JoyControl")
OVYRA_DELEGATE_IMPL_AS(JoyControl::JoyStickStop, "JoyStickStop", "JoyControl")
OVYRA_DELEGATE_IMPL_AS(JoyControl::JoyStickMoveOutRadius, "JoyStickMoveOutRadius", "JoyControl")

namespace {
// Below this many pixels from the centre the ball moves but no move is reported.
constexpr float kMinReport = 0.2f;
// Pixels of ball offset per unit of reported stick.
constexpr float kOffsetScale = 50;

RectTransform* RectOf(GameObject* obj) { return Alive(obj) ? dynamic_cast<RectTransform*>(obj->transform()) : nullptr; }

void SetAlpha(const Ref<Image>& img, float a) {
  if (Alive(img)) img->color = Color(1, 1, 1, a);
}
}  // namespace

JoyControl::JoyControl() : _downPos(0, 0) {}

void JoyControl::SetJoyBallBorder(GameObject* ball, GameObject* border) {
  if (Alive(ball)) {
    _ballImg = ball->GetComponent<Image>();
    _ballTf = Ref<RectTransform>(RectOf(ball));
  }
  if (Alive(border)) {
    _ballBorderImg = border->GetComponent<Image>();
    _ballBorderTf = Ref<RectTransform>(RectOf(border));
  }
  // Without a ring the radius is 0, so each pull is clamped to the centre and no move is reported.
  _radius = Alive(_ballBorderTf) ? _ballBorderTf->rect().width / 2 : 0;
  _AlphaLess();
}

void JoyControl::Enable(bool enable, int32_t id) {
  fingerId = id;
  SetEnabled(enable);
  if (!enable && _joystickDown) _onJoystickUp();
}

void JoyControl::_AlphaLess() {
  SetAlpha(_ballImg, 0.1f);
  SetAlpha(_ballBorderImg, 0.5f);
}

void JoyControl::_AlphaNormal() {
  SetAlpha(_ballImg, 1);
  SetAlpha(_ballBorderImg, 1);
}

void JoyControl::_onJoystickDown(Vector2 pos) {
  _AlphaNormal();
  _joystickDown = true;
  _downPos = pos;
}

void JoyControl::_onJoystickUp() {
  _AlphaLess();
  // The state is cleared before the stop event, so a listener that asks IsReachMax already gets
  // false.
  _joystickDown = false;
  _reachMax = false;
  if (Alive(_ballTf)) _ballTf->SetAnchoredPosition(Vector2(0, 0));
  if (OnJoyStickStop) OnJoyStickStop->Invoke();
}

void JoyControl::_onJoystickMove(Vector2 pos) {
  if (!_joystickDown) return;
  Vector2 centre(0, 0);
  if (Alive(_ballBorderTf)) {
    const Vector3 world = _ballBorderTf->position();
    // Under an overlay canvas the ring's world x and y are already screen pixels.
    Camera* ui = LogicManager::UiCamera();
    const Vector3 screen = Alive(ui) ? ui->WorldToScreenPoint(world) : world;
    centre = Vector2(screen.x, screen.y);
  }
  const Vector2 reach = pos - centre;
  Vector2 v = reach;
  // With a radius of 100 and the finger 300 pixels right of the centre, the ball stops at (100,
  // 0), the reported move is (2, 0) and the overshoot is (200, 0).
  if (v.magnitude() > _radius) {
    v = v.normalized() * _radius;
    _reachMax = true;
  } else {
    _reachMax = false;
  }
  if (Alive(_ballTf)) _ballTf->SetAnchoredPosition(v);
  if (v.magnitude() < kMinReport) return;
  if (OnJoyStickMove) OnJoyStickMove->Invoke(fingerId, v / kOffsetScale);
  if (_reachMax && OnJoyStickMoveOutRadius) OnJoyStickMoveOutRadius->Invoke(reach - v);
}

void JoyControl::UpdateControl() {
  if (enabled()) UpdateMobileControl();
}

void JoyControl::UpdateMobileControl() {
  const int count = Util::GetTouchCount();
  for (int i = 0; i < count; ++i) {
    const Touch t = Input::GetTouch(i);
    // The touch is matched by finger id and not by index, because an index can shift when another
    // finger lifts.
    if (t.fingerId != fingerId) continue;
    switch (t.phase) {
      case TouchPhase::Began:
        _onJoystickDown(t.position);
        break;
      case TouchPhase::Moved:
        _onJoystickMove(t.position);
        break;
      case TouchPhase::Ended:
        _onJoystickUp();
        break;
      default:
        break;
    }
    return;
  }
}

void JoyControl::UpdatePCControl() {
  const Vector3 m = Input::mousePosition();
  const Vector2 pos(m.x, m.y);
  if (Util::GetMouseButton(0)) {
    // The first frame of a press only arms the stick; moves follow from the next frame on.
    if (!_joystickDown)
      _onJoystickDown(pos);
    else
      _onJoystickMove(pos);
  } else if (Util::GetMouseButtonUp(0) || _joystickDown) {
    // A stick still down with the button no longer held is released too, even if the button-up
    // frame was not seen.
    _onJoystickUp();
  }
}

static const bool kJoyControlDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "joystick position", OvyraEngine::ProcessState::Layer::World, JoyControl::joyPos);
}  // namespace OvyraExtend
