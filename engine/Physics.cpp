// Ray casts against the mesh and box colliders of the active scene, walked object by object.
#include "engine/Physics.h"

#include <algorithm>
#include <array>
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
  // Solves o + d*t = a + e1*u + e2*v for t, u and v, leaving as soon as one of them rules the hit
  // out. u is the weight of corner b and v that of c. Since callers pass a unit d, t is a distance
  // in world units.
  const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(d, e2);
  const float det = Vector3::Dot(e1, p);
  // A determinant near zero means that the ray runs parallel to the triangle's plane or that the
  // triangle has hardly any area; dividing by it would give useless numbers. Taking the absolute
  // value is what lets both sides be hit.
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

// The corner indexes and barycentric weights of a triangle hit.
struct TriangleHit {
  int ia = 0, ib = 0, ic = 0;
  float u = 0, v = 0;
};

// The ray's nearest triangle of a mesh collider within maxDistance and nearer than `best`
// (when `found`): it fills best's distance, point, normal and collider, and `tri`; false
// when no triangle is nearer.
bool CastMesh(MeshCollider* mc, Transform* tr, Vector3 o, Vector3 d, float maxDistance, RaycastHit& best, bool& found,
              TriangleHit& tri) {
  // Kept apart from `found`, which may already be true from another collider: the caller must
  // replace the texture coordinate only when this mesh supplied the new nearest hit.
  bool nearer = false;
  const auto& vs = mc->vertices;
  // An incomplete triple at the end is ignored: 7 indexes give two triangles.
  for (size_t i = 0; i + 2 < mc->triangles.size(); i += 3) {
    const int ia = mc->triangles[i], ib = mc->triangles[i + 1], ic = mc->triangles[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || static_cast<size_t>(ia) >= vs.size() || static_cast<size_t>(ib) >= vs.size() ||
        static_cast<size_t>(ic) >= vs.size())
      continue;
    const Vector3 a = tr->TransformPoint(vs[ia]), b = tr->TransformPoint(vs[ib]), c = tr->TransformPoint(vs[ic]);
    float t, u, v;
    // A tie keeps the hit found first, because an equal distance does not replace it.
    if (!HitTriangle(o, d, a, b, c, t, u, v) || t > maxDistance || (found && t >= best.distance)) continue;
    found = nearer = true;
    best.distance = t;
    best.point = o + d * t;
    // The normal follows the order of the corners and is not turned towards the ray, so a triangle
    // hit from behind reports a normal pointing away from the origin.
    best.normal = Vector3::Cross(b - a, c - a).normalized();
    best.collider = mc;
    tri = TriangleHit{ia, ib, ic, u, v};
  }
  return nearer;
}

bool HitBox(const BoxCollider& box, Transform* tr, Vector3 o, Vector3 d, float& t, Vector3& normal);

void CastInto(GameObject* go, Vector3 o, Vector3 d, float maxDistance, int32_t mask, RaycastHit& best, bool& found) {
  // An inactive object ends the walk for everything below it. A layer outside the mask skips only
  // this object's own colliders; its children are still visited and tested by their own layers.
  if (!go->activeInHierarchy()) return;
  if (mask & (1 << (go->layer() & 31)))
    if (auto mc = go->GetComponent<MeshCollider>(); mc && mc->enabled)
      if (TriangleHit tri; CastMesh(mc.Get(), go->transform(), o, d, maxDistance, best, found, tri)) {
        // Cleared first, since best may still carry the coordinate of a farther collider hit
        // earlier in the walk.
        best.textureCoord = Vector2(0, 0);
        if (mc->uv.size() == mc->vertices.size()) {
          // The three weights add up to 1. With u = 0.25 and v = 0.5, corner a gets 0.25, so the
          // result is a quarter of a's coordinate, a quarter of b's and half of c's.
          const float w = 1 - tri.u - tri.v;
          const auto& uv = mc->uv;
          best.textureCoord = Vector2(uv[tri.ia].x * w + uv[tri.ib].x * tri.u + uv[tri.ic].x * tri.v,
                                      uv[tri.ia].y * w + uv[tri.ib].y * tri.u + uv[tri.ic].y * tri.v);
        }
      }
  if (mask & (1 << (go->layer() & 31)))
    if (auto bc = go->GetComponent<BoxCollider>(); bc && bc->enabled) {
      float t;
      Vector3 n;
      if (HitBox(*bc, go->transform(), o, d, t, n) && t <= maxDistance && (!found || t < best.distance)) {
        found = true;
        best.distance = t;
        best.point = o + d * t;
        best.normal = n;
        best.collider = bc.Get();
        best.textureCoord = Vector2(0, 0);
      }
    }
  // best and found are shared by the whole recursion, so each subtree only has to beat the nearest
  // hit so far.
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* c = t->GetChild(i)) CastInto(c->gameObject(), o, d, maxDistance, mask, best, found);
}

// A box is hit where the ray, taken into the box's local space, enters it (or at its own
// origin when it starts inside).
bool HitBox(const BoxCollider& box, Transform* tr, Vector3 o, Vector3 d, float& t, Vector3& normal) {
  // Cuts the ray with the three pairs of parallel faces in local space and keeps the stretch that
  // lies between all of them; tmin is where that stretch begins and tmax where it ends.
  const Vector3 half = box.size * 0.5f;
  const Vector3 lo = box.center - half, hi = box.center + half;
  const Vector3 lo_o = tr->InverseTransformPoint(o);
  const Vector3 far = tr->InverseTransformPoint(o + d);
  // Must not be normalized: its length carries the object's scale, which keeps t in world units.
  // At scale 2, a box of local half size 1 seen from 10 units away has a local origin of -5 and a
  // step of 0.5, so t = (-1 + 5) / 0.5 = 8.
  const Vector3 ld = far - lo_o;  // local distance per world unit along d
  // Starting tmin at 0 rejects boxes wholly behind the origin. If no face raises it, the ray
  // starts inside, and axis stays -1.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  const float os[3] = {lo_o.x, lo_o.y, lo_o.z}, ds[3] = {ld.x, ld.y, ld.z};
  const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    // The ray runs parallel to this pair of faces: it lies between them for its whole length or
    // misses the box, and a division by nearly zero is avoided.
    if (std::fabs(ds[i]) < 1e-12f) {
      if (os[i] < los[i] || os[i] > his[i]) return false;
      continue;
    }
    float t1 = (los[i] - os[i]) / ds[i], t2 = (his[i] - os[i]) / ds[i];
    // A ray moving up the axis enters through the low face, whose normal is negative. When the
    // swap shows that it moves down the axis, it enters through the high face instead.
    float s = -1;
    if (t1 > t2) std::swap(t1, t2), s = 1;
    if (t1 > tmin) tmin = t1, axis = i, sign = s;
    tmax = std::min(tmax, t2);
    // The ray leaves one pair of faces before it has entered another, so it passes the box by.
    if (tmin > tmax) return false;
  }
  if (!std::isfinite(tmin)) return false;
  t = tmin;
  Vector3 n(0, 0, 0);
  if (axis == 0) n.x = sign;
  if (axis == 1) n.y = sign;
  if (axis == 2) n.z = sign;
  // A start inside the box has no entry face, so the normal simply points back along the ray.
  normal = axis < 0 ? -d : (tr->TransformDirection(n)).normalized();
  return true;
}

void CastAllInto(GameObject* go, Vector3 o, Vector3 d, float maxDistance, int32_t mask, std::vector<RaycastHit>& hits) {
  if (!go->activeInHierarchy()) return;
  Transform* tr = go->transform();
  if (mask & (1 << (go->layer() & 31))) {
    if (auto mc = go->GetComponent<MeshCollider>(); mc && mc->enabled) {
      // Fresh for this collider, so that a nearer one elsewhere cannot hide it. A mesh contributes
      // at most one hit, its nearest triangle.
      RaycastHit best;
      bool found = false;
      TriangleHit tri;
      CastMesh(mc.Get(), tr, o, d, maxDistance, best, found, tri);
      if (found) hits.push_back(best);
    }
    for (auto& box : go->GetComponents<BoxCollider>()) {
      if (!box->enabled) continue;
      float t;
      Vector3 n;
      if (!HitBox(*box, tr, o, d, t, n) || t > maxDistance) continue;
      RaycastHit h;
      h.distance = t;
      h.point = o + d * t;
      h.normal = n;
      h.collider = box.Get();
      hits.push_back(h);
    }
  }
  for (int i = 0; i < tr->childCount(); ++i)
    if (Transform* c = tr->GetChild(i)) CastAllInto(c->gameObject(), o, d, maxDistance, mask, hits);
}

// The layer names of the project's settings; the first eight are the engine's own.
constexpr std::array<std::string_view, 32> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Ground", "", "LocalPlayer", "NPC",
    "", "Monster", "", "", "", "", "", "", "Plot", "", "", "UIScene", "UISceneShadow"};

}  // namespace

int32_t LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers are stored as empty names, so an empty search would otherwise match the first
  // of them, layer 3.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kLayerNames.size(); ++i)
    if (kLayerNames[i] == name) return static_cast<int32_t>(i);
  return -1;
}

std::string LayerMask::LayerToName(int32_t layer) {
  if (layer < 0 || layer >= static_cast<int32_t>(kLayerNames.size())) return {};
  return std::string(kLayerNames[static_cast<size_t>(layer)]);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
  std::vector<RaycastHit> hits;
  const float len = direction.magnitude();
  // Written as negated comparisons so that NaN fails too. A zero direction cannot be scaled to
  // unit length and yields no hits.
  if (!(len > 0) || !(maxDistance >= 0)) return hits;
  const Vector3 d = direction * (1.0f / len);
  // Every loaded scene: a UI stage is loaded beside the world.
  using SceneManagement::SceneManager;
  for (int i = 0; i < SceneManager::sceneCount(); ++i)
    for (const auto& root : SceneManager::GetSceneAt(i).GetRootGameObjects())
      if (Alive(root)) CastAllInto(root.Get(), origin, d, maxDistance, layerMask, hits);
  // Stable, so hits at equal distance stay in the order in which the walk met them.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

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
  // Only parentless objects are gathered, because CastInto reaches their children itself. Meeting
  // an object twice would change nothing, as an equal distance never replaces a hit.
  for (auto& g : World::S().objects)
    if (g && g->IsAlive() && g->transform() && !g->transform()->parent() && g->IsPersistent()) kept.emplace_back(g.Get());
  for (const auto& root : kept) CastInto(root.Get(), origin, d, maxDistance, layerMask, best, found);
  // The caller's record is written only on success; after a miss it keeps its old contents.
  if (found) hit = best;
  return found;
}

namespace detail {

namespace {
// Remembers the object under the pointer from the press until the release, which may come many
// frames later.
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
  // The camera's far plane and culling mask bound the search, so an object on a layer this camera
  // leaves out cannot be clicked.
  if (!Physics::Raycast(o, d, hit, cam->farClipPlane, cam->cullingMask) || !hit.collider) return nullptr;
  auto* c = dynamic_cast<Collider*>(hit.collider);
  return c ? c->gameObject() : nullptr;
}
}  // namespace

void DispatchMouseEvents() {
  Ref<GameObject>& pressed = PressedObject();
  if (Input::GetMouseButtonDown(0)) pressed = Ref<GameObject>(UnderPointer());
  if (!Input::GetMouseButtonUp(0)) return;
  // The remembered press is taken out and cleared before any handler runs, so each press serves
  // one release at most. The object may have been destroyed in between, hence the Alive test, and
  // the release must land on the same object to count as a click.
  Ref<GameObject> down = std::move(pressed);
  pressed = nullptr;
  if (!Alive(down) || UnderPointer() != down.Get()) return;
  // A copy: a handler may add or remove components.
  std::vector<Ref<Component>> comps = down->components();
  // Tested again for each component, since an earlier handler may have destroyed or disabled a
  // later one.
  for (auto& c : comps)
    if (Alive(c) && c->HooksEnabled()) c->OnMouseUpAsButton();
}

}  // namespace detail

}  // namespace OvyraEngine
