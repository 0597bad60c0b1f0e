// The touch control's per-frame updates: pinch zoom and single-finger drags outside the UI,
// and the mouse form with wheel, clicks and the secondary button.
#include <cmath>

#include "framework/Util.h"
#include "control/TouchControl.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
bool OverUI(Vector2 p) { return LogicManager::IsScreenPositionOverUI(p); }
}  // namespace

void TouchControl::Init() {}

void TouchControl::UpdateControl() {
  if (!enabled()) return;
  if (runMouseForm)
    UpdatePCControl();
  else
    UpdateMobileControl();
}

// The touch count picks the path. No touches closes a running pinch, two touches outside the UI
// are a pinch and return before the finger loop, and everything else, including a pair with one
// finger over the UI, is handled finger by finger.
void TouchControl::UpdateMobileControl() {
  int n = Util::GetTouchCount();
  if (n == 0) {
    if (_zoomEnable) {
      if (OnTouchZoomCancel) OnTouchZoomCancel->Invoke();
      _zoomEnable = false;
    }
    return;
  }
  if (n == 2) {
    OvyraEngine::Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
    Vector2 p0 = t0.position, p1 = t1.position;
    if (!OverUI(p0) && !OverUI(p1)) {
      _zoomEnable = true;
      // The frame in which the second finger lands only records the starting distance. Without
      // this the first step would be measured against the distance left from an earlier pinch.
      if (t1.phase == TouchPhase::Began) {
        _zoomPos1 = p0;
        _zoomPos2 = p1;
        _zoomDistance = Vector2::Distance(p0, p1);
        return;
      }
      float d = Vector2::Distance(p0, p1);
      // Steps come only from a whole pixel; slower changes add up until they reach one.
      if (std::fabs(d - _zoomDistance) < 1) return;
      float old = _zoomDistance;
      _zoomDistance = d;
      _zoomPos1 = p0;
      _zoomPos2 = p1;
      // With a stored distance of 200, a reading of 200.6 is held back and 201.2 then reports
      // 0.012. Positive steps mean the fingers move apart.
      if (OnTouchZoom) OnTouchZoom->Invoke((d - old) / 100);
      return;
    }
  } else if (_zoomEnable) {
    // One finger, or three and more, ends the pinch, and the same touches still go through the
    // loop below in this frame.
    if (OnTouchZoomCancel) OnTouchZoomCancel->Invoke();
    _zoomEnable = false;
  }
  for (int i = 0; i < n; ++i) {
    OvyraEngine::Touch t = Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        if (OnTouchFingerBegin && !OverUI(t.position)) {
          // Moves and ends are reported only after this flag is set, so a finger that lands on the
          // UI does not start a drag by itself.
          _rightMouseDown = true;
          OnTouchFingerBegin->Invoke(t.fingerId, t.position.x, t.position.y);
        }
        break;
      case TouchPhase::Moved:
        if (_rightMouseDown && OnTouchFingerMove && !OverUI(t.position))
          OnTouchFingerMove->Invoke(t.fingerId, t.position.x, t.position.y);
        break;
      case TouchPhase::Ended:
        if (_rightMouseDown && OnTouchFingerEnd && !OverUI(t.position))
          OnTouchFingerEnd->Invoke(t.fingerId, t.position.x, t.position.y);
        // Shared by all fingers: any ending finger clears it.
        _rightMouseDown = false;
        break;
      default:
        break;
    }
  }
}

void TouchControl::UpdatePCControl() {
  float w = Input::GetAxis("Mouse ScrollWheel");
  // _zoomEnable works as a latch here: one zoom per turn of the wheel, then a cancel once it reads
  // zero. Readings of 0.1, 0.1, 0 give one zoom of 0.8 and one cancel.
  if (w != 0 && !_zoomEnable) {
    if (OnTouchZoom) OnTouchZoom->Invoke(w * 8);
    _zoomEnable = true;
  } else if (w == 0 && _zoomEnable) {
    if (OnTouchZoomCancel) OnTouchZoomCancel->Invoke();
    _zoomEnable = false;
  }
  Vector3 m = Input::mousePosition();
  Vector2 m2{m.x, m.y};
  auto near = [](Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // Compares squares to spare the root: within 10 pixels counts as near, so an offset of 6 and 8
    // (36 + 64 = 100) just passes.
    return dx * dx + dy * dy <= 100;
  };
  if (Util::GetMouseButton(0)) {
    if (!OverUI(m2)) {
      // A press that began over the UI and is dragged off it starts here, with the point where it
      // left the UI as its down position.
      if (!_touchDown) {
        _downPos = m;
        if (OnTouchDown) OnTouchDown->Invoke(m.x, m.y);
      }
      _touchDown = true;
      if (OnTouchMove) {
        touchDownTime += Time::deltaTime();
        OnTouchMove->Invoke(m.x, m.y);
      }
    }
  } else if ((Util::GetMouseButtonUp(0) && !OverUI(m2)) || _touchDown) {
    // A click needs a short hold and a release near the press, so it is tested before the hold
    // time is reset below. Having _touchDown set is enough to get here, so a press that began
    // outside the UI is also closed when released over it.
    if (touchDownTime < delayCheckTime && near(m, _downPos) && OnClick) OnClick->Invoke(m.x, m.y);
    if (OnTouchStop) OnTouchStop->Invoke();
    if (OnTouchUp) OnTouchUp->Invoke(m.x, m.y);
    touchDownTime = 0;
    _touchDown = false;
  }
  if (Util::GetMouseButton(1)) {
    // Leaves the secondary press as it stands while the pointer is over the UI; dragging off again
    // continues it.
    if (OverUI(m2)) return;
    if (_rightMouseDown) {
      if (OnTouchRightMove) {
        OnTouchRightMove->Invoke(m.x, m.y);
        _rightDownTime += Time::deltaTime();
      }
    } else {
      _rightDownPos = m;
      if (OnTouchRightDown) OnTouchRightDown->Invoke(m.x, m.y);
    }
    _rightMouseDown = true;
    return;
  }
  // Reached only when the secondary button is not held. Goes on for a release outside the UI or
  // for a press still open, and clearing the flag at the end makes that happen once.
  if (!((Util::GetMouseButtonUp(1) && !OverUI(m2)) || _rightMouseDown)) return;
  if (_rightDownTime < delayCheckTime && near(m, _rightDownPos) && OnRightClick) OnRightClick->Invoke(m.x, m.y);
  if (OnTouchRightUp) OnTouchRightUp->Invoke(m.x, m.y);
  _rightDownTime = 0;
  _rightMouseDown = false;
}

}  // namespace OvyraExtend
