/*
 * Projects a world point through two cameras and hands out both results together or neither.
 */
#include "ui/UIPlacement.h"

#include <cmath>

#include "engine/Camera.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

bool WorldToUIPoint(Vector3 w, Vector3* screen, Vector3* ui) {
  Camera* main = Camera::main();
  Camera* uiCam = LogicManager::UiCamera();
  if (!main || !uiCam) return false;
  Vector3 s = main->WorldToScreenPoint(w);
  Vector3 u = uiCam->ScreenToWorldPoint(Vector3(s.x, s.y, 1));
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(u.x) || !std::isfinite(u.y) || !std::isfinite(u.z))
    return false;
  // Either output may be null when the caller needs only the other.
  if (screen) *screen = s;
  if (ui) *ui = u;
  return true;
}

}  // namespace OvyraExtend
