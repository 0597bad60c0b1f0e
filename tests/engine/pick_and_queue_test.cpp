// Named layers, every hit of a ray in distance order, screen rays, queued cross-fades and
// the sprite renderer's template form.
#include <gtest/gtest.h>

#include <limits>

#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;

namespace {

class Picks : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    // The screen rays depend on this size: (400, 300) is the centre of the view and its aspect is
    // 4 to 3.
    Screen::SetFacts(ScreenFacts{.width = 800, .height = 600});
  }
  void TearDown() override { Engine::Reset(); }
  static Ref<GameObject> Box(const char* name, Vector3 at, int layer = 0, Vector3 size = Vector3(1, 1, 1)) {
    Ref<GameObject> g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->SetLayer(layer);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // Names keep the order of the hits, so one comparison checks both which objects were hit and
  // their order.
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(dynamic_cast<Component*>(h.collider)->gameObject()->name());
    return out;
  }
};

TEST_F(Picks, LayerNames) {
  struct Case {
    // Names match by exact case, so "ui" finds nothing, and an empty name is refused even though
    // LayerToName can answer one.
    const char* name;
    int layer;
  } cases[] = {{"Default", 0}, {"UI", 5}, {"Water", 4}, {"ui", -1}, {"", -1}, {"Nope", -1}};
  for (const Case& c : cases) EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST_F(Picks, RaycastAllAnswersEveryHitNearestFirst) {
  // The boxes are created out of distance order, so hits listed in creation order would fail.
  Box("far", Vector3(0, 0, 9));
  Box("near", Vector3(0, 0, 3));
  Box("other layer", Vector3(0, 0, 5), 7);
  Box("aside", Vector3(4, 0, 5));
  Ref<GameObject> off = Box("inactive", Vector3(0, 0, 6));
  off->SetActive(false);
  Ref<GameObject> tri = GameObject::Create("mesh");
  auto mc = tri->AddComponent<MeshCollider>();
  mc->vertices = {{-1, -1, 7}, {1, -1, 7}, {0, 2, 7}};
  mc->triangles = {0, 1, 2};
  // A rotated, scaled box is hit on its face.
  Ref<GameObject> turned = Box("turned", Vector3(0, 0, 12), 0, Vector3(2, 2, 2));
  turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  const float inf = std::numeric_limits<float>::infinity();
  // The direction has length 2, yet distances are in world units: the near box's face is at 3 -
  // 0.5 = 2.5, not 1.25. The mask has every bit but layer 7's.
  auto hits = Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 2), inf, ~(1 << 7));
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"near", "mesh", "far", "turned"}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_EQ(hits[0].normal, Vector3(0, 0, -1));
  // Turned by 45 degrees, the 2-wide box points an edge at the ray, half a diagonal or sqrt(2)
  // before its centre: about 10.586.
  EXPECT_NEAR(hits[3].distance, 12 - std::sqrt(2.0f), 1e-3f);
  // The reach of 8 stops short of the far box, whose face is at 8.5, and the full mask lets the
  // layer 7 box in at 4.5.
  EXPECT_EQ(Names(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 1), 8, -1)),
            (std::vector<std::string>{"near", "other layer", "mesh"}));
  // A zero direction points nowhere and gives no hits, even with an endless reach.
  EXPECT_TRUE(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 0), inf, -1).empty());
  // A ray starting inside a box hits it at once.
  hits = Physics::RaycastAll(Vector3(0, 0, 3), Vector3(0, 0, 1), 1, -1);
  ASSERT_EQ(Names(hits), std::vector<std::string>{"near"});
  EXPECT_FLOAT_EQ(hits[0].distance, 0);
}

TEST_F(Picks, ScreenRaysOfBothProjections) {
  Ref<GameObject> go = GameObject::Create("cam");
  auto cam = go->AddComponent<Camera>();
  go->transform()->SetPosition(Vector3(0, 1, -10));
  Ray centre = cam->ScreenPointToRay(Vector3(400, 300, 0));
  EXPECT_NEAR(centre.direction.z, 1, 1e-5f);
  // Rays start on the near plane, not at the camera's own position.
  EXPECT_NEAR(centre.origin.z, -10 + cam->nearClipPlane, 1e-5f);
  // The top edge of the view leaves at half the field of view.
  Ray top = cam->ScreenPointToRay(Vector3(400, 600, 0));
  // The field of view is not set here, so 30 degrees also pins the default at 60, measured
  // vertically.
  EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * Mathf::Rad2Deg, 30, 1e-3f);
  cam->orthographic = true;
  cam->orthographicSize = 2;
  Ray corner = cam->ScreenPointToRay(Vector3(800, 600, 0));
  // The orthographic size is half the view's height: the camera's y of 1 plus 2 gives 3. Half the
  // width is that 2 times the aspect, about 2.667.
  EXPECT_NEAR(corner.origin.y, 3, 1e-5f);
  EXPECT_NEAR(corner.origin.x, 2 * 800.0f / 600.0f, 1e-4f);
  EXPECT_EQ(corner.direction, Vector3(0, 0, 1));
}

TEST_F(Picks, QueuedCrossFadeWaitsForTheOthersAndIsDroppedByANewPlay) {
  Ref<GameObject> go = GameObject::Create("anim");
  auto a = go->AddComponent<Animation>();
  Ref<AnimationClip> once(new AnimationClip("Hit", 0.25f));
  once->wrapMode = WrapMode::Once;
  Ref<AnimationClip> loop(new AnimationClip("Idle", 1));
  loop->wrapMode = WrapMode::Loop;
  a->AddClip(once.Get(), "Hit");
  a->AddClip(loop.Get(), "Idle");
  a->Play("Hit");
  EXPECT_TRUE(a->CrossFadeQueued("Idle", 0.1f));
  // An unknown clip is refused and leaves the queue as it was, which the next check relies on.
  EXPECT_FALSE(a->CrossFadeQueued("None"));
  EXPECT_EQ(a->queued(), std::vector<std::string>{"Idle"});
  EXPECT_FALSE(a->IsPlaying("Idle"));
  // Three frames make 0.3 seconds, past the end of the 0.25 second clip, so the queued one gets
  // its turn.
  for (int i = 0; i < 3; ++i) Engine::Frame(0.1f);
  EXPECT_TRUE(a->IsPlaying("Idle"));
  EXPECT_TRUE(a->queued().empty());
  // Behind a looping clip it waits; a new play drops it.
  a->Play("Idle");
  a->CrossFadeQueued("Hit");
  // Two seconds cover the one-second loop twice; reaching the end of a cycle does not count as
  // finishing.
  for (int i = 0; i < 20; ++i) Engine::Frame(0.1f);
  EXPECT_FALSE(a->IsPlaying("Hit"));
  a->Play("Idle");
  EXPECT_TRUE(a->queued().empty());
  // PlayNow does not wait, so the clip plays before another frame has run, even over a loop.
  a->CrossFadeQueued("Hit", 0.3f, QueueMode::PlayNow);
  EXPECT_TRUE(a->IsPlaying("Hit"));
  a->CrossFadeQueued("Idle");
  // Stopping drops what is queued as well, so Idle cannot start later by itself.
  a->Stop();
  EXPECT_TRUE(a->queued().empty());
}

TEST_F(Picks, SpriteRendererFromATemplate) {
  Ref<Template> t = Template::Parse(
      "bg", R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": {"name": "bg", "rect": [0, 0, 512, 256]},
        "material": {"shader": "Sprites/Default"}}}]})");
  Ref<GameObject> g = t->Instantiate();
  auto sr = g->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(sr);
  ASSERT_TRUE(sr->sprite);
  EXPECT_EQ(sr->sprite->rect().width, 512);
  EXPECT_EQ(sr->sprite->rect().height, 256);
  EXPECT_EQ(sr->sharedMaterial()->shader()->fullName(), "Sprites/Default");
  Ref<GameObject> copy = EngineObject::Instantiate(g.Get(), nullptr, false);
  // The pointers are compared: a copied object shares the sprite and does not get one of its own.
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite.Get(), sr->sprite.Get());
  // A bad sprite leaves the renderer out, logged.
  Ref<Template> bad = Template::Parse("bad", R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": {"rect": [1, "x", 2, 3]}}}]})");
  // Only the component is lost: Instantiate still answers an object, on which the renderer is then
  // looked for.
  EXPECT_FALSE(bad->Instantiate()->GetComponent<SpriteRenderer>());
}

}  // namespace
