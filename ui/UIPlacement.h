#pragma once
// UI that follows a world point: projected by the main camera, then taken back as the point
// at depth 1 in front of the UI camera.
#include "engine/Math.h"

namespace OvyraExtend {

// False when a camera is missing or the point does not project; nothing is written then,
// so no NaN reaches a transform.
bool WorldToUIPoint(OvyraEngine::Vector3 world, OvyraEngine::Vector3* screen, OvyraEngine::Vector3* ui);

}  // namespace OvyraExtend
