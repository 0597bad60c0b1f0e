// Ray casts against the mesh colliders of the active scene, walked object by object.
#include "engine/Physics.h"

#include <cmath>

#include "engine/Collider.h"
#include "engine/Transform.h"
#include "engine/scene/SceneManagement.h"

namespace OvyraEngine {

namespace {

// One-sided tests would miss ground seen from below; the cast is two-sided.
bool HitTriangle(Vector3 o, Vector3 d, Vector3 a, Vector3 b, Vector3 c, float& t, float& u, float& v) {
  const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(d, e2);
  const float det = Vector3::Dot(e1, p);
  if (std::fabs(det) < 1e-8f) return false;
  const float inv = 1.0f / det;
  const Vector3 s = o - a;
  u = Vector3::Dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const Vector3 q = Vector3::Cross(s, e1);
  v = Vector3::Dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = Vector3::Dot(e2, q) * inv;
  return t >= 0;
}

void CastInto(GameObject* go, Vector3 o, Vector3 d, float maxDistance, int32_t mask, RaycastHit& best, bool& found) {
  if (!go->activeInHierarchy()) return;
  if (mask & (1 << (go->layer() & 31)))
    if (auto mc = go->GetComponent<MeshCollider>(); mc && mc->enabled) {
      Transform* tr = go->transform();
      const auto& vs = mc->vertices;
      for (size_t i = 0; i + 2 < mc->triangles.size(); i += 3) {
        const int ia = mc->triangles[i], ib = mc->triangles[i + 1], ic = mc->triangles[i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(ia) >= vs.size() || static_cast<size_t>(ib) >= vs.size() ||
            static_cast<size_t>(ic) >= vs.size())
          continue;
        const Vector3 a = tr->TransformPoint(vs[ia]), b = tr->TransformPoint(vs[ib]), c = tr->TransformPoint(vs[ic]);
        float t, u, v;
        if (!HitTriangle(o, d, a, b, c, t, u, v) || t > maxDistance || (found && t >= best.distance)) continue;
        found = true;
        best.distance = t;
        best.point = o + d * t;
        best.normal = Vector3::Cross(b - a, c - a).normalized();
        best.collider = mc.Get();
        best.textureCoord = Vector2(0, 0);
        if (mc->uv.size() == vs.size()) {
          const float w = 1 - u - v;
          best.textureCoord = Vector2(mc->uv[ia].x * w + mc->uv[ib].x * u + mc->uv[ic].x * v,
                                      mc->uv[ia].y * w + mc->uv[ib].y * u + mc->uv[ic].y * v);
        }
      }
    }
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* c = t->GetChild(i)) CastInto(c->gameObject(), o, d, maxDistance, mask, best, found);
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask) {
  const float len = direction.magnitude();
  if (!(len > 0)) return false;
  const Vector3 d = direction * (1.0f / len);
  bool found = false;
  RaycastHit best;
  for (const auto& root : SceneManagement::SceneManager::GetActiveScene().GetRootGameObjects())
    if (Alive(root)) CastInto(root.Get(), origin, d, maxDistance, layerMask, best, found);
  if (found) hit = best;
  return found;
}

}  // namespace OvyraEngine
