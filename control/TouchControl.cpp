/*
 * Binds the touch control and its callback types to the engine's type macros, and holds no
 * behaviour of its own. The callbacks are invoked from the control's per-frame updates, which test
 * most of them for a connected handler first.
 */
#include "control/TouchControl.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// Every delegate the class declares has one matching line below, with the same name in quotes and
// the class name as its owner, so a callback added to the class needs its line here too.
OVYRA_TYPE_IMPL(TouchControl, Control, "", kGameModule, kTypeNone)
OVYRA_DELEGATE_IMPL_AS(TouchControl::Touch, "Touch", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchDown, "TouchDown", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchUp, "TouchUp", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchMove, "TouchMove", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchStop, "TouchStop", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchRight, "TouchRight", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchRightDown, "TouchRightDown", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchRightMove, "TouchRightMove", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchRightUp, "TouchRightUp", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchFingerBegin, "TouchFingerBegin", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchFingerMove, "TouchFingerMove", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchFingerEnd, "TouchFingerEnd", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchZoom, "TouchZoom", "TouchControl")
OVYRA_DELEGATE_IMPL_AS(TouchControl::TouchZoomCancel, "TouchZoomCancel", "TouchControl")

}  // namespace OvyraExtend
