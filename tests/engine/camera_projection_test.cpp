// A camera's point mappings after each of its inputs changes: the answers of a camera that
// has been asked before match, bit for bit, those of a camera made for the same inputs, and
// the rotation and projection formulas written out here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;

namespace {

// The camera's inputs held apart from any camera, so that one set can be given both to the camera
// asked before and to a new one. Position and rotation are missing because both cameras sit on the
// same game object and share its transform.
struct Params {
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000, orthoSize = 5;
  bool orthographic = false;
  float aspect = 0;  // 0: the screen's or the target's
  Ref<RenderTexture> target;
};

// Writes every input each time, changed or not, so a value a step turns back (aspect to 0, target
// to null) really leaves the camera. The aspect needs its own branch: 0 is a mark in Params, never
// handed to SetAspect.
void Apply(Camera& c, const Params& p) {
  c.fieldOfView = p.fieldOfView;
  c.nearClipPlane = p.nearClip;
  c.farClipPlane = p.farClip;
  c.orthographic = p.orthographic;
  c.orthographicSize = p.orthoSize;
  if (p.aspect > 0)
    c.SetAspect(p.aspect);
  else
    c.ResetAspect();
  c.targetTexture = p.target;
}

// Compared as bits, two NaNs of the same pattern match, where float equality would fail them, and
// 0 differs from -0.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

void ExpectSameBits(Vector3 got, Vector3 want) {
  EXPECT_EQ(Bits(got.x), Bits(want.x));
  EXPECT_EQ(Bits(got.y), Bits(want.y));
  EXPECT_EQ(Bits(got.z), Bits(want.z));
}

// The mappings as plain formulas over the transform's world position and rotation.
Vector3 ViewportOf(const Camera& c, Vector3 p) {
  const Transform* t = c.transform();
  // Only position and rotation enter, not scale. The order of the operations matters here and
  // below: regrouping them may change the last bit of a result, and the compare allows no
  // tolerance.
  const Vector3 local = Quaternion::Inverse(t->rotation()) * (p - t->position());
  // Half the height of the view at the point's depth. With a field of view of 60 and depth 10 that
  // is 10 * tan(30 degrees), about 5.77; an orthographic camera has the same half height at any
  // depth.
  const float hy = c.orthographic ? c.orthographicSize : local.z * std::tan(c.fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float hx = hy * c.aspect();
  // Maps -hx..hx to 0..1: local.x of -hx gives 0, 0 gives 0.5 and hx gives 1. The depth passes
  // through in world units.
  return {(local.x / hx + 1.0f) * 0.5f, (local.y / hy + 1.0f) * 0.5f, local.z};
}
Vector3 WorldOf(const Camera& c, Vector3 v) {
  const float hy = c.orthographic ? c.orthographicSize : v.z * std::tan(c.fieldOfView * Mathf::Deg2Rad * 0.5f);
  const float hx = hy * c.aspect();
  const Vector3 local((v.x * 2.0f - 1.0f) * hx, (v.y * 2.0f - 1.0f) * hy, v.z);
  const Transform* t = c.transform();
  return t->position() + t->rotation() * local;
}

// Every mapping of a few points, flattened to bits so that one compare covers them.
std::vector<uint32_t> Answers(const Camera& c) {
  std::vector<uint32_t> out;
  auto put = [&](Vector3 v) {
    for (float f : {v.x, v.y, v.z}) out.push_back(Bits(f));
  };
  // Each point serves as a world, a viewport and a screen point, scaled to suit. {10, -3, 20}
  // becomes viewport {1, -0.3, 20} and screen {400, -90, 20}, so places outside the view are
  // covered too.
  const Vector3 points[] = {{3, 2, 5}, {0, 0, 0}, {10, -3, 20}, {-7.25f, 1e-3f, 0.5f}};
  for (Vector3 p : points) {
    put(c.WorldToViewportPoint(p));
    put(c.WorldToScreenPoint(p));
    put(c.ViewportToWorldPoint({p.x * 0.1f, p.y * 0.1f, p.z}));
    put(c.ScreenToWorldPoint({p.x * 40, p.y * 30, p.z}));
    const Ray r = c.ScreenPointToRay(Vector3(p.x * 40, p.y * 30, 0));
    put(r.origin);
    put(r.direction);
    // The overload with out parameters is recorded beside the one returning a Ray, so each is
    // compared with its own counterpart from the other camera.
    Vector3 o, d;
    c.ScreenPointToRay(Vector3(p.x * 40, p.y * 30, 0), o, d);
    put(o);
    put(d);
  }
  for (const Matrix4x4& m : {c.worldToCameraMatrix(), c.projectionMatrix()})
    for (float f : {m.m00, m.m01, m.m02, m.m03, m.m10, m.m11, m.m12, m.m13, m.m20, m.m21, m.m22, m.m23, m.m30,
                    m.m31, m.m32, m.m33})
      out.push_back(Bits(f));
  // 128 words: eight vectors for each of four points make 96, and two matrices add 32. The order
  // is fixed, so an index means the same value in any two results.
  return out;
}

class CameraProjection : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    Screen::SetFacts(ScreenFacts{});
  }
  // One test resizes the screen; without this the later tests in the program would inherit that
  // size.
  void TearDown() override { Screen::SetFacts(ScreenFacts{}); }
};

TEST_F(CameraProjection, AskedCameraAnswersAsAFreshOneAfterEachChange) {
  Ref<GameObject> camObj = GameObject::Create("cam");
  Ref<GameObject> parent = GameObject::Create("rig");
  Ref<Camera> cam = camObj->AddComponent<Camera>();
  Params params;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up: each step starts from what the earlier ones left. The rig steps must come
  // while the camera is its child, as they alter the camera's world pose without a call on its own
  // transform.
  const std::vector<Step> steps = {
      {"as made", [] {}},
      {"moved", [&] { camObj->transform()->SetPosition(Vector3(20, 15, -10)); }},
      {"rotated", [&] { camObj->transform()->SetRotation(Quaternion::Euler(10, 30, 0)); }},
      {"turned by its local rotation", [&] { camObj->transform()->SetLocalRotation(Quaternion::Euler(-5, 170, 2)); }},
      {"put under a turned rig",
       [&] {
         parent->transform()->SetPosition(Vector3(-4, 1, 3));
         parent->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
         camObj->transform()->SetParent(parent->transform(), false);
       }},
      {"rig moved", [&] { parent->transform()->SetPosition(Vector3(6, -2, 9)); }},
      {"rig turned", [&] { parent->transform()->SetRotation(Quaternion::Euler(20, -60, 5)); }},
      {"rig scaled", [&] { parent->transform()->SetLocalScale(Vector3(2, 2, 2)); }},
      {"taken off the rig", [&] { camObj->transform()->SetParent(nullptr, true); }},
      {"field of view", [&] { params.fieldOfView = 35; }},
      {"aspect set", [&] { params.aspect = 2.5f; }},
      {"aspect reset", [&] { params.aspect = 0; }},
      {"screen resized", [&] { Screen::SetFacts(ScreenFacts{.width = 800, .height = 1200}); }},
      {"render target", [&] { params.target = Ref<RenderTexture>(new RenderTexture(512, 256, 0, RenderTextureFormat::ARGB32)); }},
      {"render target gone", [&] { params.target = nullptr; }},
      {"clip planes", [&] { params.nearClip = 1.5f, params.farClip = 90; }},
      {"orthographic", [&] { params.orthographic = true; }},
      {"orthographic size", [&] { params.orthoSize = 12.5f; }},
      {"perspective again, turned back to none",
       [&] {
         // Two inputs change at once. The field of view of 35 and the clip planes of 1.5 and 90
         // still hold from earlier steps.
         params.orthographic = false;
         camObj->transform()->SetRotation(Quaternion::identity());
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The result is dropped on purpose: the call gives the camera a chance to keep something from
    // the old inputs, which would then show as a difference below.
    Answers(*cam);  // asked before the change
    step.change();
    Apply(*cam, params);
    const std::vector<uint32_t> asked = Answers(*cam);
    // Sits on the same object, so it sees the same pose, but has answered nothing yet. It is
    // destroyed before the next step, which makes its own.
    Ref<Camera> fresh = camObj->AddComponent<Camera>();
    Apply(*fresh, params);
    EXPECT_EQ(asked, Answers(*fresh));
    EngineObject::DestroyImmediate(fresh.Get());
    for (Vector3 p : {Vector3(3, 2, 5), Vector3(10, -3, 20)}) {
      ExpectSameBits(cam->WorldToViewportPoint(p), ViewportOf(*cam, p));
      // Off centre on both axes, since at 0.5 the half width and half height are multiplied by 0
      // and a wrong one would not show.
      const Vector3 v(0.25f, 0.75f, p.z);
      ExpectSameBits(cam->ViewportToWorldPoint(v), WorldOf(*cam, v));
    }
  }
}

// Two cameras asked in turn, as the hit tips ask the main camera and then the UI camera:
// neither answers with the other's pose.
TEST_F(CameraProjection, CamerasAskedInTurnKeepTheirOwnPoses) {
  Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b");
  a->transform()->SetPosition(Vector3(20, 15, -10));
  a->transform()->SetRotation(Quaternion::Euler(30, 0, 0));
  b->transform()->SetPosition(Vector3(0, 0, -100));
  Ref<Camera> ca = a->AddComponent<Camera>(), cb = b->AddComponent<Camera>();
  cb->orthographic = true;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const Vector3 p(1, 2, 3);
    ExpectSameBits(ca->WorldToViewportPoint(p), ViewportOf(*ca, p));
    ExpectSameBits(cb->WorldToViewportPoint(p), ViewportOf(*cb, p));
    // Turned after being asked, so rounds 1 and 2 see b at 10 and 20 degrees while a stays still.
    // An answer kept from the round before, or taken from the other camera, would differ.
    b->transform()->SetRotation(Quaternion::Euler(0, 10.0f * static_cast<float>(round + 1), 0));
  }
}

}  // namespace
