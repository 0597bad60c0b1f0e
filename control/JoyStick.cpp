/*
 * Implements two independent sticks. The first turns the camera: drag events only set a direction,
 * and Update applies it each frame until the drag ends, so a finger held still keeps turning. The
 * second lets the scroll view move its content first and then pulls the content back inside a
 * circle.
 */
#include "control/JoyStick.h"

#include "actors/ActorMgr.h"
#include "control/ActorController.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "net/LogicManager.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ScreenRecordJoy, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ScrollCircle, ScrollRect, "", kGameModule, kTypeNone)

void ScreenRecordJoy::ReGet() {
  // Any missing link in this chain leaves cameraT null, and Update tries again once a turn is
  // wanted.
  Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  ActorController* hud = Alive(lp) ? lp->GetActorController() : nullptr;
  AttachCamera* cam = hud ? hud->MainCamera() : nullptr;
  cameraT = Ref<Transform>(Alive(cam) ? cam->transform() : nullptr);
}

void ScreenRecordJoy::Start() {
  GameObject* go = gameObject();
  if (!go) return;
  parentT = go->GetComponent<RectTransform>();
  // border holds the ball's rectangle, the part that moves with the drag.
  if (Transform* ball = go->transform()->Find("oScreenRecordJoyBall")) border = ball->gameObject()->GetComponent<RectTransform>();
  initPosition = go->transform()->position();
  Ref<ScreenRecordJoy> self(this);
  if (auto drag = EventTriggerListener::Get(go, EventTriggerType::Drag))
    drag->AddEventListener([self](const Ref<Object>& d) {
      // The listener may be called after this component is destroyed, hence the test before each
      // use.
      if (Alive(self)) self->OnDragIng(dynamic_cast<PointerEventData*>(d.Get()));
    });
  if (auto end = EventTriggerListener::Get(go, EventTriggerType::EndDrag))
    end->AddEventListener([self](const Ref<Object>& d) {
      if (Alive(self)) self->OnDragEnd(dynamic_cast<PointerEventData*>(d.Get()));
    });
}

void ScreenRecordJoy::OnDragIng(const PointerEventData*) {
  Vector3 mouse = Input::mousePosition();
  Vector2 p;
  if (!parentT ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(parentT.Get(), Vector2{mouse.x, mouse.y}, LogicManager::UiCamera(), p)) {
    moveType = 0;
    return;
  }
  if (p.magnitude() > r) p = p.normalized() * r;
  if (border) border->SetAnchoredPosition(p);
  // Any pull right turns right; every other pull, the centre included, turns left.
  moveType = p.x > 0 ? 1 : -1;
}

void ScreenRecordJoy::OnDragEnd(const PointerEventData*) {
  if (border) border->SetAnchoredPosition(Vector2{0, 0});
  moveType = 0;
}

void ScreenRecordJoy::Update() {
  if (moveType == 0) return;
  if (!Alive(cameraT)) ReGet();
  if (!Alive(cameraT)) return;
  // Only the side of the pull counts, not its length: at 20 degrees per second a 0.05 s frame
  // turns 1 degree.
  cameraT->Rotate(Vector3{0, Time::deltaTime() * static_cast<float>(moveType * speed), 0}, false);
}

void ScrollCircle::Start() {
  ScrollRect::Start();
  RectTransform* view = viewRect();
  mRadius = view ? view->rect().width * 0.5f : 0;
}

void ScrollCircle::OnDrag(PointerEventData* data) {
  ScrollRect::OnDrag(data);
  if (!content) return;
  Vector2 p = content->anchoredPosition();
  // With a radius of 100, content dragged to (300, 400) has length 500 and is put back at (60,
  // 80). A radius of 0 pins it to the centre.
  if (p.magnitude() > mRadius) SetContentAnchoredPosition(p.normalized() * mRadius);
}

Vector3 ScrollCircle::ContentDistance() const {
  RectTransform* view = viewRect();
  if (!content || !view) return Vector3{};
  return content->position() - view->position();
}

}  // namespace OvyraExtend
