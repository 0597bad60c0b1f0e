// Ray casts against the mesh and box colliders of the active scene, walked object by object.
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/detail/TimeState.h"
#include "engine/detail/World.h"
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

// A ray against a box in the object's local space (slabs). The ray is carried into that
// space as a point and a direction of the same parameter, so t stays the world distance.
bool HitBox(Transform* tr, Vector3 center, Vector3 size, Vector3 o, Vector3 d, float& tHit, Vector3& normal) {
  const Vector3 lo = tr->InverseTransformPoint(o);
  const Vector3 ld = tr->InverseTransformPoint(o + d) - lo;
  const float origin[3] = {lo.x - center.x, lo.y - center.y, lo.z - center.z};
  const float dir[3] = {ld.x, ld.y, ld.z};
  const float half[3] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < 1e-12f) {
      if (origin[i] < -half[i] || origin[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - origin[i]) / dir[i], t2 = (half[i] - origin[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = dir[i] > 0 ? -1.0f : 1.0f;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  tHit = tmin;
  Vector3 ln;
  if (axis == 0) ln = Vector3(sign, 0, 0);
  if (axis == 1) ln = Vector3(0, sign, 0);
  if (axis == 2) ln = Vector3(0, 0, sign);
  // An origin inside the box hits at once, facing back along the ray.
  normal = axis < 0 ? d * -1.0f : tr->TransformDirection(ln).normalized();
  return true;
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
  if (mask & (1 << (go->layer() & 31)))
    if (auto bc = go->GetComponent<BoxCollider>(); bc && bc->enabled) {
      float t;
      Vector3 n;
      if (HitBox(go->transform(), bc->center, bc->size, o, d, t, n) && t <= maxDistance && (!found || t < best.distance)) {
        found = true;
        best.distance = t;
        best.point = o + d * t;
        best.normal = n;
        best.collider = bc.Get();
        best.textureCoord = Vector2(0, 0);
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
  // Objects kept across scene loads (the actor registry's root among them) are hit too.
  std::vector<Ref<GameObject>> kept;
  for (auto& g : World::S().objects)
    if (g && g->IsAlive() && g->transform() && !g->transform()->parent() && g->IsPersistent()) kept.emplace_back(g.Get());
  for (const auto& root : kept) CastInto(root.Get(), origin, d, maxDistance, layerMask, best, found);
  if (found) hit = best;
  return found;
}

namespace detail {

namespace {
Ref<GameObject>& PressedObject() {
  static Ref<GameObject> pressed;
  return pressed;
}
GameObject* UnderPointer() {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  Vector3 o, d;
  cam->ScreenPointToRay(Input::mousePosition(), o, d);
  RaycastHit hit;
  if (!Physics::Raycast(o, d, hit, cam->farClipPlane, cam->cullingMask) || !hit.collider) return nullptr;
  auto* c = dynamic_cast<Collider*>(hit.collider);
  return c ? c->gameObject() : nullptr;
}
}  // namespace

void DispatchMouseEvents() {
  Ref<GameObject>& pressed = PressedObject();
  if (Input::GetMouseButtonDown(0)) pressed = Ref<GameObject>(UnderPointer());
  if (!Input::GetMouseButtonUp(0)) return;
  Ref<GameObject> down = std::move(pressed);
  pressed = nullptr;
  if (!Alive(down) || UnderPointer() != down.Get()) return;
  // A copy: a handler may add or remove components.
  std::vector<Ref<Component>> comps = down->components();
  for (auto& c : comps)
    if (Alive(c) && c->HooksEnabled()) c->OnMouseUpAsButton();
}

}  // namespace detail

}  // namespace OvyraEngine
