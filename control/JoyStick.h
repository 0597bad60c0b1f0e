#pragma once
// On-screen sticks outside the HUD's key table: the recording mode's camera-turning stick
// and a scroll view whose content stays inside a circle.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

namespace OvyraExtend {

class ScreenRecordJoy final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ScreenRecordJoy)
 public:
  OvyraEngine::Vector3 initPosition;
  float r = 90;
  OvyraEngine::Ref<OvyraEngine::RectTransform> border;
  int32_t moveType = 0;  // -1 left, 0 still, +1 right
  OvyraEngine::Ref<OvyraEngine::Transform> cameraT;
  OvyraEngine::Ref<OvyraEngine::RectTransform> parentT;
  int32_t speed = 20;  // degrees per second

  void OnDragIng(const OvyraEngine::PointerEventData* data);
  void OnDragEnd(const OvyraEngine::PointerEventData* data);

 protected:
  void Awake() override { ReGet(); }
  void Start() override;
  void Update() override;

 private:
  void ReGet();
};

class ScrollCircle final : public OvyraEngine::ScrollRect {
  OVYRA_TYPE(ScrollCircle)
 public:
  float mRadius = 0;
  void OnDrag(OvyraEngine::PointerEventData* data) override;
  OvyraEngine::Vector3 ContentDistance() const;

 protected:
  void Start() override;
};

}  // namespace OvyraExtend
