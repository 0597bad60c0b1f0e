#include "control/HumanJoyControl.h"

#include "engine/Input.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(HumanJoyControl, ScriptBehaviour, "", kGameModule, kTypeNone)

void HumanJoyControl::UpdateControl() {
  const Touch* mine = nullptr;
  std::vector<Touch> all = Input::touches();
  for (const Touch& t : all)
    if (t.fingerId == fingerId) {
      mine = &t;
      break;
    }
  if (!mine) {
    // A finger that vanished without an end phase still ends the drag, so no press is left held.
    if (held_) {
      held_ = false;
      if (OnJoyStickStop) OnJoyStickStop();
    }
    return;
  }
  switch (mine->phase) {
    case TouchPhase::Began:
      if (held_) break;
      held_ = true;
      lastPos_ = mine->position;
      if (OnJoyStickStart) OnJoyStickStart();
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: {
      if (!held_) {
        // A drag seen first mid-move starts here so a stop always follows a start.
        held_ = true;
        lastPos_ = mine->position;
        if (OnJoyStickStart) OnJoyStickStart();
        break;
      }
      const Vector2 d = mine->position - lastPos_;
      lastPos_ = mine->position;
      if (d.magnitude() >= kMinMove && OnJoyStickMove) OnJoyStickMove(fingerId, d * (1.0f / kMoveDiv));
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!held_) break;
      held_ = false;
      if (OnJoyStickStop) OnJoyStickStop();
      break;
  }
}

}  // namespace OvyraExtend
