// The HUD's input half: the key table the controls write and the local player reads, the
// joystick panel, camera drags, pinch zoom and taps on the world.
#include "control/ActorController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/ActorControllerParts.h"
#include "control/AttachCamera.h"
#include "control/JoyControl.h"
#include "control/LocalPlayer.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/Util.h"
#include "fx/SettingManager.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using HudParts::Local;
using HudParts::Settings;

namespace {
// The hook may be unset, which counts as no plot playing.
bool PlotPlaying() { return Util::plotPlaying && Util::plotPlaying(); }
}  // namespace

// ----- key table -----

void ActorController::SetKeyDown(EControl e) {
  if (e < 0 || e >= Control::eControlCount) return;
  float& entry = controlState[static_cast<size_t>(e)];
  // A held key keeps the time of its first press. Controls may repeat the call each frame without
  // making an old press look like the newest one.
  if (entry != 0) return;
  // The first frame's time is 0; a press then still reads as down.
  entry = std::max(Time::time(), 1e-6f);
  cacheReleaseSkill = e;
}

void ActorController::SetKeyUp(EControl e) {
  // Only the table entry is cleared; cacheReleaseSkill keeps the key.
  if (e >= 0 && e < Control::eControlCount) controlState[static_cast<size_t>(e)] = 0;
}

bool ActorController::IsKeyDown(EControl e) const {
  return e >= 0 && e < Control::eControlCount && controlState[static_cast<size_t>(e)] > 0;
}

void ActorController::ClearControlState() {
  controlState.fill(0);
  cacheReleaseSkill = Control::eNone;
}

Control::EControl ActorController::GetLastInputAttackKey() {
  if (EnableAttackControlRefer < 0) return Control::eNone;
  EControl best = Control::eNone;
  float bestTime = 0;
  // The most recent press wins. With the normal attack held since 3.0 and a skill since 5.2, the
  // skill is returned, and after its release the normal attack again. On equal times the lower key
  // wins. The loop needs the enum values from eSkillNormal to eSkillJump to be consecutive table
  // indices.
  for (int v = Control::eSkillNormal; v <= Control::eSkillJump; ++v) {
    float t = controlState[static_cast<size_t>(v)];
    if (t > bestTime) {
      best = static_cast<EControl>(v);
      bestTime = t;
      // A held key makes the remembered tap obsolete, so the cache survives this call only when
      // nothing is held or attacks are muted.
      cacheReleaseSkill = Control::eNone;
    }
  }
  return best;
}

void ActorController::SkillFire(EControl index, bool fire) {
  if (fire) {
    SetKeyDown(index);
    CheckTranfer(false);
  } else {
    SetKeyUp(index);
  }
}

// ----- joystick -----

void ActorController::OnJoyPanelDown(const PointerEventData* data) {
  if (!data || !oJoyPanelTf || !oJoyBorderTf) return;
  Vector2 local;
  // If the screen point can't be mapped onto the panel, the press is ignored and the stick stays
  // at rest.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(oJoyPanelTf.Get(), data->position, LogicManager::UiCamera(),
                                                                local))
    return;
  // Shifts the border by half of joySizeDelta: a press at local (300, 200) with a size of (200,
  // 200) places it at (200, 100).
  oJoyBorderTf->SetAnchoredPosition(Vector2{local.x - joySizeDelta.x / 2, local.y - joySizeDelta.y / 2});
  // Has to come before LimitJoyBorderPos, which does nothing while the stick is disabled.
  if (joyControl) joyControl->Enable(true, data->pointerId);
  LimitJoyBorderPos();
  joyStickDown = true;
}

void ActorController::OnJoyPanelUp() {
  if (joyControl) joyControl->Enable(false, 0);
  if (oJoyBorderTf) oJoyBorderTf->SetAnchoredPosition(joyOriPos);
  joyStickDown = false;
}

void ActorController::clearDownState() {
  if (joyStickDown) OnJoyPanelUp();
}

void ActorController::JoyStickMove(int32_t fingerId, Vector2 pos) {
  // Stick moves are ignored during a plot, so the player can't walk off in the middle of it.
  if (PlotPlaying()) return;
  JoyDesMovePos = Vector3{pos.x, 0, pos.y};
  SetKeyDown(Control::eJoyMove);
  joyStickFingerId = fingerId;
  controlByJoyStick = true;
}

void ActorController::JoyStickStop() {
  if (PlotPlaying()) return;
  SetKeyUp(Control::eJoyMove);
  controlByJoyStick = false;
  // While auto-fighting, where the stick stopped becomes the fight's anchor.
  if (LocalPlayer* lp = Local()) lp->CheckResetAutoFightPos();
}

// Unlike JoyStickStop, this also works during a plot and leaves the auto-fight position alone.
void ActorController::StopJoyStick() {
  SetKeyUp(Control::eJoyMove);
  controlByJoyStick = false;
}

void ActorController::JoyStickMoveOutRadius(Vector2 outVec) {
  SettingManager* s = Settings();
  if (!s || !s->stick_dynamic() || !oJoyBorderTf) return;
  // With the dynamic stick, the border follows by the amount the finger went past its radius, then
  // is pulled back inside the allowed area.
  oJoyBorderTf->SetAnchoredPosition(oJoyBorderTf->anchoredPosition() + outVec);
  LimitJoyBorderPos();
}

void ActorController::LimitJoyBorderPos() {
  if (!joyControl || !joyControl->enabled() || !oJoyBorderTf) return;
  Camera* ui = LogicManager::UiCamera();
  if (!ui) return;
  Vector3 sp = ui->WorldToScreenPoint(oJoyBorderTf->position());
  float r = _maxJoyRadius;
  // The stick is kept in the left half of the screen, a full radius from each edge. With a width
  // of 1920 and a radius of 100, a border at x 40 moves to 100 and one at 900 to 860.
  float halfW = static_cast<float>(Screen::width() / 2);
  float h = static_cast<float>(Screen::height());
  float x = sp.x, y = sp.y;
  if (sp.x - r < 0)
    x = r;
  else if (sp.x + r > halfW)
    x = halfW - r;
  if (sp.y - r < 0)
    y = r;
  else if (sp.y + r > h)
    y = h - r;
  // An exact comparison is right here: x and y are untouched copies unless a limit applied, and an
  // unmoved border skips the round trip through world space.
  if (x == sp.x && y == sp.y) return;
  oJoyBorderTf->SetPosition(ui->ScreenToWorldPoint(Vector3{x, y, 1}));
}

// ----- camera gestures -----

void ActorController::OnTouchFingerBegin(int32_t fingerId, float x, float y) {
  if (controlByJoyStick && fingerId == joyStickFingerId) return;
  // The newest finger takes over the drag, and moves of earlier ones are then ignored.
  curTouchFingerId = fingerId;
  OnMoveCameraBegin(x, y);
}

void ActorController::OnTouchFingerMove(int32_t fingerId, float x, float y) {
  if (controlByJoyStick && fingerId == joyStickFingerId) return;
  if (fingerId != curTouchFingerId) return;
  OnMoveCamera(x, y);
}

void ActorController::OnMoveCameraBegin(float x, float y) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // A drag can't begin where both coordinates lie in the lower half of their range, the stick's
  // corner, nor during a pinch.
  if ((x <= w / 2 && y <= h / 2) || _zoom) return;
  cameraStartX = x;
  cameraStartY = y;
  cameraStart = true;
}

void ActorController::OnMoveCamera(float x, float y) {
  if (!Alive(_camera) || !cameraStart) return;
  float w = static_cast<float>(std::max(Screen::width(), 1)), h = static_cast<float>(std::max(Screen::height(), 1));
  // Dragging across the full width is one full turn: 192 pixels on a 1920-pixel screen give 36
  // degrees.
  float dx = (x - cameraStartX) * 360 / w;
  if (_isOnRec) {
    float dy = (cameraStartY - y) * 360 / h;
    // Each move turns one axis, the one with the larger change. The other keeps its start point,
    // so its small movements add up until they win.
    if (std::fabs(dx) > std::fabs(dy)) {
      cameraStartX = x;
      _camera->Rotate(CameraRotateInfo::Axis::eY, std::clamp(dx, -360.0f, 360.0f), 0);
    } else {
      cameraStartY = y;
      _camera->Rotate(CameraRotateInfo::Axis::eX, dy, 1);
    }
    return;
  }
  cameraStartX = x;
  _camera->Rotate(CameraRotateInfo::Axis::eY, std::clamp(dx, -360.0f, 360.0f), 0);
  if (shiftDown) {
    float dy = (cameraStartY - y) * 360 / h;
    cameraStartY = y;
    _camera->Rotate(CameraRotateInfo::Axis::eX, dy, 1);
  }
}

// ----- zoom and taps -----

void ActorController::Zoom(float distance) {
  // A zoom refused because of the stick doesn't set the flag, so camera drags stay possible.
  if (_Zoom(distance)) _zoom = true;
}

void ActorController::ZoomCancel() {
  _zoom = false;
  // This stamp starts the glide that UpdateController plays out.
  _zoomStartTime = Time::time();
}

bool ActorController::_Zoom(float distance) {
  if (controlByJoyStick) return false;
  LogicManager::Zoom(distance, -distance);
  // Remembered for the glide, which goes on in the same direction.
  _zoomDir = distance > 0 ? 1 : -1;
  return true;
}

void ActorController::OnClick(float x, float y) {
  if (LocalPlayer* lp = Local()) lp->MoveByTouch(Vector2{x, y});
}

void ActorController::TouchMove(float x, float y) {
  if (controlByJoyStick) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  Ray ray = cam->ScreenPointToRay(Vector3{x, y, 0});
  RaycastHit hit;
  // The ray has no length limit and tests all layers. A tap that hits nothing doesn't move the
  // player.
  if (!Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(), -1)) return;
  auto* col = dynamic_cast<Component*>(hit.collider);
  // A tap on an actor isn't a walk order.
  if (col && col->gameObject() && col->gameObject()->CompareTag("Actor")) return;
  float hw = static_cast<float>(Screen::width() / 2), hh = static_cast<float>(Screen::height() / 2);
  // The direction runs from the screen's centre to the finger. On 1920 by 1080, a touch at (1260,
  // 940) gives (300, 0, 400), normalized to (0.6, 0, 0.8).
  JoyDesMovePos = Vector3{x - hw, 0, y - hh}.normalized();
  SetKeyDown(Control::eJoyMove);
}

}  // namespace OvyraExtend
