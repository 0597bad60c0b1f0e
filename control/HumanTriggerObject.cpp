/*
 * Loads the trigger's model through its base class, mapping a flat centre (x, y) to the world
 * point (x, nSceneHeight, y).
 */
#include "control/HumanTriggerObject.h"

#include "control/MiniHumanControl.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void HumanTriggerObject::Init() {
  Load([](Vector2 center, float) { return Vector3(center.x, MiniHumanControl::nSceneHeight, center.y); });
}

}  // namespace OvyraExtend
