#pragma once
// The touch screen outside the UI: taps, single-finger camera drags and pinch zoom, reported
// through callbacks the HUD connects. Positions are screen pixels, origin bottom left.
#include <cstdint>

#include "control/Control.h"
#include "engine/Math.h"
#include "engine/core/Delegate.h"

namespace OvyraExtend {

class TouchControl : public Control {
  OVYRA_TYPE(TouchControl)
 public:
  OVYRA_DELEGATE(Touch, void(float x, float y))
  OVYRA_DELEGATE(TouchDown, void(float x, float y))
  OVYRA_DELEGATE(TouchUp, void(float x, float y))
  OVYRA_DELEGATE(TouchMove, void(float x, float y))
  OVYRA_DELEGATE(TouchStop, void())
  OVYRA_DELEGATE(TouchRight, void(float x, float y))
  OVYRA_DELEGATE(TouchRightDown, void(float x, float y))
  OVYRA_DELEGATE(TouchRightMove, void(float x, float y))
  OVYRA_DELEGATE(TouchRightUp, void(float x, float y))
  OVYRA_DELEGATE(TouchFingerBegin, void(int32_t fingerId, float x, float y))
  OVYRA_DELEGATE(TouchFingerMove, void(int32_t fingerId, float x, float y))
  OVYRA_DELEGATE(TouchFingerEnd, void(int32_t fingerId, float x, float y))
  OVYRA_DELEGATE(TouchZoom, void(float distance))
  OVYRA_DELEGATE(TouchZoomCancel, void())

  OvyraEngine::Ref<TouchDown> OnTouchDown;
  OvyraEngine::Ref<TouchUp> OnTouchUp;
  OvyraEngine::Ref<Touch> OnClick;
  OvyraEngine::Ref<TouchMove> OnTouchMove;
  OvyraEngine::Ref<TouchStop> OnTouchStop;
  OvyraEngine::Ref<TouchRightDown> OnTouchRightDown;
  OvyraEngine::Ref<TouchRightMove> OnTouchRightMove;
  OvyraEngine::Ref<TouchRightUp> OnTouchRightUp;
  OvyraEngine::Ref<TouchRight> OnRightClick;
  OvyraEngine::Ref<TouchFingerBegin> OnTouchFingerBegin;
  OvyraEngine::Ref<TouchFingerMove> OnTouchFingerMove;
  OvyraEngine::Ref<TouchFingerEnd> OnTouchFingerEnd;
  OvyraEngine::Ref<TouchZoom> OnTouchZoom;
  OvyraEngine::Ref<TouchZoomCancel> OnTouchZoomCancel;

  // Touch and mouse state of the updates below.
  bool _touchDown = false;
  OvyraEngine::Vector3 _downPos{0, 0, 0};
  float touchDownTime = 0;
  bool _rightMouseDown = false;
  OvyraEngine::Vector3 _rightDownPos{0, 0, 0};
  float _rightDownTime = 0;
  OvyraEngine::Vector2 _zoomPos1{0, 0}, _zoomPos2{0, 0};
  float _zoomDistance = 0;
  bool _zoomEnable = false;
  float delayCheckTime = 0.2f;
  void Init() override;
  // A desktop build reads the mouse instead of the touches (the two forms share their
  // begun flag, so only one of them may run).
  static inline bool runMouseForm = false;
  // While enabled: the touch update, or the mouse form where a desktop build asks for it.
  void UpdateControl() override;
  void UpdateMobileControl();
  void UpdatePCControl();
};

}  // namespace OvyraExtend
