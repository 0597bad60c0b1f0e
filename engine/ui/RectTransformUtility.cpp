/*
 * Converts a screen point to a rectangle's local plane, by a camera ray for world-space canvases
 * and otherwise by taking the screen x and y as world coordinates, and builds the containment test
 * on that result.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"

namespace OvyraEngine {

namespace {
// The nearest canvas at or above t decides; with none, the answer is false.
bool UnderWorldSpaceCanvas(Transform* t) {
  for (; t; t = t->parent())
    if (auto c = t->gameObject()->GetComponent<Canvas>()) return c->renderMode == Canvas::RenderMode::WorldSpace;
  return false;
}
}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screen, Camera* cam,
                                                              Vector2& local) {
  if (!rect) return false;
  Vector3 world(screen.x, screen.y, rect->position().z);
  if (cam && UnderWorldSpaceCanvas(rect)) {
    const Ray ray = cam->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
    const Vector3 n = rect->forward();
    const float denom = Vector3::Dot(n, ray.direction);
    if (std::fabs(denom) < 1e-8f) return false;
    const float d = Vector3::Dot(n, rect->position() - ray.origin) / denom;
    // A negative distance puts the plane behind the ray's origin; the negated test also rejects
    // NaN.
    if (!(d >= 0)) return false;
    world = ray.GetPoint(d);
  }
  const Vector3 l = rect->InverseTransformPoint(world);
  local = Vector2(l.x, l.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screen, Camera* cam) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screen, cam, local) && rect->rect().Contains(local);
}

}  // namespace OvyraEngine
