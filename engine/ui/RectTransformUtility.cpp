#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/Application.h"

namespace OvyraEngine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                              Vector2& localPoint) {
  if (!rect) return false;
  Vector3 origin(screenPoint.x, screenPoint.y, 0);
  Vector3 dir(0, 0, 1);
  if (cam && cam->transform()) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float nx = w > 0 ? screenPoint.x / w * 2 - 1 : 0;
    const float ny = h > 0 ? screenPoint.y / h * 2 - 1 : 0;
    const Transform* t = cam->transform();
    if (cam->orthographic) {
      const float hy = cam->orthographicSize, hx = hy * cam->aspect();
      origin = t->position() + t->rotation() * Vector3(nx * hx, ny * hy, 0);
      dir = t->forward();
    } else {
      const float ty = std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
      origin = t->position();
      dir = t->rotation() * Vector3(nx * ty * cam->aspect(), ny * ty, 1);
    }
  }
  const Vector3 normal = rect->forward();
  const float denom = Vector3::Dot(dir, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  const float s = Vector3::Dot(rect->position() - origin, normal) / denom;
  const Vector3 local = rect->InverseTransformPoint(origin + dir * s);
  localPoint = Vector2(local.x, local.y);
  return true;
}

}  // namespace OvyraEngine
