/*
 * Registers the type with the engine; all behaviour comes from RaycastGraphic.
 */
#include "ui/NoDrawingRayCast.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(NoDrawingRayCast, RaycastGraphic, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
