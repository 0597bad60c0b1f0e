#include "engine/Camera.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Camera, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  if (Alive(targetTexture) && targetTexture->height() > 0)
    return static_cast<float>(targetTexture->width()) / static_cast<float>(targetTexture->height());
  const ScreenFacts& screen = Screen::Facts();
  return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
}

namespace {
// Every projection of a perspective camera needs the tangent of half its field of view, and
// the field rarely changes: the last answer is kept per thread (a pure function's memo).
// Keyed on the bits, so that -0 and +0 (and each NaN) keep their own answers; it starts as
// the answer for +0.
float HalfFovTan(float fieldOfView) {
  thread_local uint32_t lastFov = 0;
  thread_local float lastTan = 0;
  const uint32_t bits = std::bit_cast<uint32_t>(fieldOfView);
  if (bits != lastFov) {
    lastTan = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    lastFov = bits;
  }
  return lastTan;
}

// The nine factors of operator*(Quaternion, Vector3), formed as it forms them.
void Factors(Quaternion q, float m[9]) {
  const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  m[0] = 1 - (yy + zz), m[1] = xy - wz, m[2] = xz + wy;
  m[3] = xy + wz, m[4] = 1 - (xx + zz), m[5] = yz - wx;
  m[6] = xz - wy, m[7] = yz + wx, m[8] = 1 - (xx + yy);
}

// The product with the factors, summed in the product's order.
Vector3 Turned(const float m[9], Vector3 v) {
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
          m[6] * v.x + m[7] * v.y + m[8] * v.z};
}
}  // namespace

const Camera::Turn& Camera::turn(Quaternion rotation) const {
  using Bits = std::array<uint64_t, 2>;
  if (!turn_.known || std::bit_cast<Bits>(rotation) != std::bit_cast<Bits>(turn_.rotation)) {
    Factors(rotation, turn_.toWorld);
    Factors(Quaternion::Inverse(rotation), turn_.toLocal);
    turn_.rotation = rotation;
    turn_.known = true;
  }
  return turn_;
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  Vector3 local = p;
  if (const Transform* t = transform()) local = Turned(turn(t->rotation()).toLocal, p - t->position());
  float hx, hy;
  if (orthographic) {
    hy = orthographicSize;
    hx = orthographicSize * aspect();
  } else {
    hy = local.z * HalfFovTan(fieldOfView);
    hx = hy * aspect();
  }
  return {(local.x / hx + 1.0f) * 0.5f, (local.y / hy + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  Vector3 v = WorldToViewportPoint(p);
  const ScreenFacts& screen = Screen::Facts();
  return {v.x * static_cast<float>(screen.width), v.y * static_cast<float>(screen.height), v.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  const float vx = sw > 0 ? screen.x / sw * 2 - 1 : 0, vy = sh > 0 ? screen.y / sh * 2 - 1 : 0;
  Transform* t = transform();
  const Quaternion rot = t ? t->rotation() : Quaternion::identity();
  const Vector3 pos = t ? t->position() : Vector3(0, 0, 0);
  Ray r;
  if (orthographic) {
    r.origin = pos + rot * Vector3(vx * orthographicSize * aspect(), vy * orthographicSize, nearClipPlane);
    r.direction = rot * Vector3(0, 0, 1);
    return r;
  }
  const float hy = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  const Vector3 local(vx * hy * aspect(), vy * hy, 1);
  r.origin = pos + rot * (local * nearClipPlane);
  r.direction = (rot * local).normalized();
  return r;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  float hx, hy;
  if (orthographic) {
    hy = orthographicSize;
    hx = orthographicSize * aspect();
  } else {
    hy = v.z * HalfFovTan(fieldOfView);
    hx = hy * aspect();
  }
  const Vector3 local((v.x * 2.0f - 1.0f) * hx, (v.y * 2.0f - 1.0f) * hy, v.z);
  const Transform* t = transform();
  return t ? t->position() + Turned(turn(t->rotation()).toWorld, local) : local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
  const ScreenFacts& screen = Screen::Facts();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  return ViewportToWorldPoint({w > 0 ? p.x / w : 0, h > 0 ? p.y / h : 0, p.z});
}

void Camera::ScreenPointToRay(Vector3 p, Vector3& origin, Vector3& direction) const {
  if (orthographic) {
    origin = ScreenToWorldPoint({p.x, p.y, 0});
    direction = ScreenToWorldPoint({p.x, p.y, 1}) - origin;
  } else {
    Transform* t = transform();
    origin = t ? t->position() : Vector3();
    direction = ScreenToWorldPoint({p.x, p.y, 1}) - origin;
  }
  direction = direction.normalized();
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  Matrix4x4 view = t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse() : Matrix4x4::identity();
  return Matrix4x4::Scale({1, 1, -1}) * view;  // camera space looks down -z
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float w = orthographicSize * aspect();
    return Matrix4x4::Ortho(-w, w, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

std::vector<Camera*>& Camera::All() {
  static auto* all = new std::vector<Camera*>();  // lives through static destruction
  return *all;
}

Camera::Camera() { All().push_back(this); }
Camera::~Camera() { std::erase(All(), this); }

// Asked several times a frame (head titles, the follow camera, taps), so the answer is kept
// until the hierarchy changes: every add, destroy, activation, enabling, parent and tag
// change counts, and no component leaves the world without a destroy.
Camera* Camera::main() {
  static uint64_t checkedAt = 0;
  static Camera* found = nullptr;
  if (checkedAt == World::hierarchyVersion) return found;
  // The first in the order components were added, as a walk of the world's list finds it.
  found = nullptr;
  uint64_t first = 0;
  for (Camera* cam : All()) {
    if (!cam->IsAlive() || !cam->isActiveAndEnabled() || !cam->gameObject()->CompareTag("MainCamera")) continue;
    const uint64_t order = World::OrderOf(cam);
    if (order != 0 && (!found || order < first)) {
      found = cam;
      first = order;
    }
  }
  checkedAt = World::hierarchyVersion;
  return found;
}

Ref<Component> Camera::Clone() const {
  Ref<Camera> c(new Camera());
  c->fieldOfView = fieldOfView;
  c->nearClipPlane = nearClipPlane;
  c->farClipPlane = farClipPlane;
  c->orthographic = orthographic;
  c->orthographicSize = orthographicSize;
  c->cullingMask = cullingMask;
  c->depth = depth;
  c->aspect_ = aspect_;
  c->clearFlags = clearFlags;
  c->backgroundColor = backgroundColor;
  c->depthTextureMode = depthTextureMode;
  c->targetTexture = targetTexture;
  c->replacementShader_ = replacementShader_;
  c->replacementTag_ = replacementTag_;
  return c;
}

}  // namespace OvyraEngine
