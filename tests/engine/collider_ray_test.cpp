// Ray casts against box colliders, screen points mapped back to the world, and the
// pointer released over an object's collider.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;

namespace {

// Counts the engine's calls of OnMouseUpAsButton on the object it is added to.
class Clicks final : public Behaviour {
  OVYRA_TYPE(Clicks)
 public:
  int count = 0;
  void OnMouseUpAsButton() override { ++count; }
};
OVYRA_TYPE_IMPL(Clicks, Behaviour, "Tests", kGameModule, kTypeNone)

class ColliderRay : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
  }
  void TearDown() override { Engine::Reset(); }
  // The transform's scale multiplies the collider's size: a size of 2 with a z scale of 3 is 6
  // deep, so it reaches 3 either side of its centre. The angles are in degrees.
  static Ref<GameObject> Box(Vector3 pos, Vector3 size, Vector3 euler = Vector3(), Vector3 scale = Vector3(1, 1, 1)) {
    Ref<GameObject> go = GameObject::Create("box");
    go->transform()->SetPosition(pos);
    go->transform()->SetRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
    go->transform()->SetLocalScale(scale);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
};

// Expected distances run to the surface, not the centre: a box of size 2 at z = 10 is met at 9,
// and with a z scale of 3 at 7. Turned by 45 degrees it shows an edge, half a diagonal (1.41421)
// nearer than its centre. An empty normal in a hit case means it is not checked, as two faces meet
// at that edge.
TEST_F(ColliderRay, BoxHitsByDistanceFaceAndShape) {
  struct Case {
    const char* what;
    Vector3 pos, size, euler, scale;
    Vector3 origin, dir;
    bool hit;
    float distance;
    Vector3 normal;
  } cases[] = {
      {"front face", {0, 0, 10}, {2, 2, 2}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
      {"beside it", {0, 0, 10}, {2, 2, 2}, {}, {1, 1, 1}, {1.5f, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"behind the origin", {0, 0, -10}, {2, 2, 2}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"from above", {0, 0, 0}, {2, 2, 2}, {}, {1, 1, 1}, {0, 5, 0}, {0, -1, 0}, true, 4, {0, 1, 0}},
      {"scaled", {0, 0, 10}, {2, 2, 2}, {}, {1, 1, 3}, {0, 0, 0}, {0, 0, 1}, true, 7, {0, 0, -1}},
      {"turned 45 degrees", {0, 0, 10}, {2, 2, 2}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, true, 10 - 1.41421f, {}},
      {"beyond the distance", {0, 0, 200}, {2, 2, 2}, {}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<GameObject> box = Box(c.pos, c.size, c.euler, c.scale);
    RaycastHit hit;
    // 100 is the longest distance, which leaves out the box whose face is at 199; -1 has all bits
    // set and so admits every layer.
    const bool got = Physics::Raycast(c.origin, c.dir, hit, 100, -1);
    EXPECT_EQ(got, c.hit);
    if (got && c.hit) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
      EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>().Get());
      if (c.normal != Vector3()) {
        EXPECT_NEAR((hit.normal - c.normal).magnitude(), 0, 1e-4f);
      }
    }
    // Needed between cases: the first box, left standing, would answer the ray of "behind the
    // origin" at distance 9.
    EngineObject::DestroyImmediate(box.Get());
  }
}

TEST_F(ColliderRay, NearestOfTwoAndDisabledOrMaskedBoxesAreSkipped) {
  // The far box is made first, so returning the first one made would fail the test.
  Ref<GameObject> far = Box({0, 0, 20}, {2, 2, 2});
  Ref<GameObject> nearBox = Box({0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
  EXPECT_EQ(hit.collider, nearBox->GetComponent<BoxCollider>().Get());
  nearBox->GetComponent<BoxCollider>()->enabled = false;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
  EXPECT_EQ(hit.collider, far->GetComponent<BoxCollider>().Get());
  // The near collider is still disabled, and the mask has every bit but 5, so neither box can
  // answer.
  far->SetLayer(5);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1 << 5)));
}

TEST_F(ColliderRay, ScreenPointsGoBackToTheWorld) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Ref<GameObject> go = GameObject::Create("cam");
    go->transform()->SetPosition(Vector3(3, 2, -5));
    go->transform()->SetRotation(Quaternion::Euler(10, 30, 0));
    Ref<Camera> cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    for (Vector3 p : {Vector3(3, 2, 5), Vector3(0, 0, 0), Vector3(10, -3, 20)}) {
      const Vector3 s = cam->WorldToScreenPoint(p);
      // The round trip works only if the screen point carries its depth in z; x and y alone fix a
      // line, not a point.
      const Vector3 back = cam->ScreenToWorldPoint(s);
      EXPECT_NEAR((back - p).magnitude(), 0, 1e-3f) << p.x << " " << p.y << " " << p.z;
    }
    EngineObject::DestroyImmediate(go.Get());
  }
}

TEST_F(ColliderRay, ReleaseOverThePressedColliderIsAClick) {
  Ref<GameObject> camObj = GameObject::Create("cam");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<Camera>();
  Ref<GameObject> box = Box({0, 0, 10}, {2, 2, 2});
  Ref<Clicks> clicks = box->AddComponent<Clicks>();
  // The box is straight ahead of the camera, so the middle of the screen lies over it and the
  // corner does not.
  const Vector3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0);
  const Vector3 corner(1, 1, 0);
  struct Case {
    const char* what;
    Vector3 down, up;
    int clicks;
  } cases[] = {
      {"down and up over it", centre, centre, 1},
      {"up elsewhere", centre, corner, 0},
      {"down elsewhere", corner, centre, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One box serves all cases, so the count starts again for each.
    clicks->count = 0;
    // Position goes in before the button, so the press belongs to c.down. The frame between press
    // and release lets the engine see them as separate events, and the extra frame at the end
    // would reveal a click that came late or was counted twice.
    Input::InjectMousePosition(c.down);
    Input::InjectMouseButtonDown(0);
    Engine::Frame(0.02f);
    Input::InjectMousePosition(c.up);
    Input::InjectMouseButtonUp(0);
    Engine::Frame(0.02f);
    Engine::Frame(0.02f);
    EXPECT_EQ(clicks->count, c.clicks);
  }
}

}  // namespace
