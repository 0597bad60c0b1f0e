/*
 * Registers the HUD's component base and its input control base as engine types.
 */
#include "control/Control.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(BaseComponent, OvyraEngine::ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(Control, BaseComponent, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
