/*
 * Checks the maths, scene and input helpers of Util on small hand-made scenes. The maths tests
 * need no engine state, while the others use a fixture that resets the process before and after.
 * Objects are created, placed or injected first, then the helper is called and the object read
 * back. Deferred deletion and injected input take effect when Engine::Frame runs, so the place of
 * those calls is part of the tests.
 */
#include <gtest/gtest.h>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "plot/PlotManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

TEST(UtilMaths, ToleranceIsInclusiveIn32BitFloats) {
  struct Case {
    float a, b;
    // The limit is 0.0001 and counts as equal. The third row fails because the nearest 32-bit
    // float to 1.0001 lies about 0.000100017 above 1, just over the limit.
    bool equal;
  } cases[] = {{0.0f, 0.0001f, true}, {1.0f, 1.00009f, true}, {1.0f, 1.0001f, false}, {-5, -5, true}};
  for (auto& c : cases) EXPECT_EQ(Util::AlmostEquals(c.a, c.b), c.equal) << c.a << " " << c.b;
  EXPECT_TRUE(Util::AlmostLarge(100, 100));
  EXPECT_FALSE(Util::AlmostLarge(101, 100));
  EXPECT_FALSE(Util::AlmostLarge(5, 1));  // not an ordering
  EXPECT_TRUE(Util::IsZero(0.0001f, -0.0001f, 0));
  EXPECT_FALSE(Util::IsZero(0, 0, 0.0002f));
  EXPECT_TRUE(Util::AlmostEquals(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.00005f)));
}

TEST(UtilMaths, SegmentsAndRotation) {
  struct Case {
    Vector2 s1, e1, s2, e2;
    bool hit;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},   // crossing
      {{0, 0}, {1, 0}, {1, 0}, {2, 5}, true},   // shared end point
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false},  // boxes apart
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},   // collinear overlap
      {{0, 0}, {2, 2}, {0, 1}, {0.4f, 5}, false},
  };
  // The last row is the hard one: the bounding boxes overlap, but the second segment stays above
  // the line y = x, so a box test alone would report a hit. Both overloads must agree on every
  // row.
  for (auto& c : cases) {
    EXPECT_EQ(Util::LineIntersect(c.s1, c.e1, c.s2, c.e2), c.hit);
    EXPECT_EQ(Util::LineIntersect(c.s1.x, c.s1.y, c.e1.x, c.e1.y, c.s2.x, c.s2.y, c.e2.x, c.e2.y), c.hit);
  }
  // A positive angle turns clockwise, so (1, 0) goes to (0, -1). The tolerance allows for the
  // cosine of 90 degrees not being exactly zero in floating point.
  Vector2 r = Util::RotationMatrix({1, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, -1, 1e-6);
  Vector2 up = Util::RotationMatrix({0, 1}, 90);  // clockwise
  EXPECT_NEAR(up.x, 1, 1e-6);
  EXPECT_DOUBLE_EQ(Util::mult({1, 0}, {0, 1}, {0, 0}), 1.0);
}

// Resets the process on both sides of a test, so objects, managers and injected input do not reach
// the next one.
class UtilScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
};

TEST_F(UtilScene, MarkerPositions) {
  auto go = GameObject::Create("T");
  go->transform()->SetPosition({-10000, 5, 0});
  // One coordinate at -10000 is not enough. The marker is (-10000, -10000, 0) as a whole, compared
  // with the small tolerance, so a z of 0.00005 still matches below.
  EXPECT_TRUE(Util::IsValidPos(go->transform()));
  go->transform()->SetPosition({-10000, -10000, 0.00005f});
  EXPECT_FALSE(Util::IsValidPos(go->transform()));
  auto parent = GameObject::Create("P");
  parent->transform()->SetPosition({3, 3, 3});
  go->transform()->SetParent(parent->transform(), false);
  Util::SetInvalidLocalPos(go->transform());
  EXPECT_FALSE(Util::IsValidLocalPos(go->transform()));
  // The parent at (3, 3, 3) moves the world position to (-9997, -9997, 3), so the local and the
  // world check must not be mixed.
  EXPECT_TRUE(Util::IsValidPos(go->transform()));  // world position is off by the parent
  Util::SetInvalidPos(go->transform());
  EXPECT_FALSE(Util::IsValidPos(go->transform()));
  auto ui = GameObject::Create("UI")->AddComponent<RectTransform>();
  EXPECT_TRUE(Util::IsValidPos(ui.Get()));
  Util::SetInvalidPos(ui.Get());
  EXPECT_FALSE(Util::IsValidPos(ui.Get()));
}

TEST_F(UtilScene, Layouts) {
  auto parent = GameObject::Create("Canvas")->AddComponent<RectTransform>();
  parent->SetSizeDelta({400, 200});
  auto r = GameObject::Create("R")->AddComponent<RectTransform>();
  r->SetParent(parent.Get(), false);
  // A scale other than one is set first, to show that MatchRect resets it as well as taking the
  // parent's size.
  r->SetLocalScale({2, 2, 2});
  Util::MatchRect(r.Get());
  EXPECT_EQ(r->rect().size(), Vector2(400, 200));
  EXPECT_EQ(r->localScale(), Vector3::one());
  Util::LeftCenter(r.Get(), 12);
  EXPECT_EQ(r->anchorMin(), Vector2(0, 0.5f));
  EXPECT_EQ(r->pivot(), Vector2(0, 0.5f));
  EXPECT_EQ(r->anchoredPosition(), Vector2(12, 0));
  Util::Center(r.Get());
  EXPECT_EQ(r->anchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(r->anchoredPosition(), Vector2(0, 0));
}

TEST_F(UtilScene, ChildPeerLayersAndComponents) {
  auto root = GameObject::Create("Root");
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto off = GameObject::Create("off");
  a->transform()->SetParent(root->transform());
  b->transform()->SetParent(a->transform());
  off->transform()->SetParent(root->transform());
  off->SetActive(false);
  EXPECT_EQ(Util::Child(root.Get(), "a/b"), b.Get());
  EXPECT_EQ(Util::Child(root->transform(), "missing"), nullptr);
  // Peers are looked up through the parent, and inactive ones are found too.
  EXPECT_EQ(Util::Peer(a.Get(), "off"), off.Get());
  EXPECT_EQ(Util::Peer(root.Get(), "a"), nullptr);  // a root has no peers
  Util::SetLayerRecursively(root.Get(), 5);
  EXPECT_EQ(b->layer(), 5);
  EXPECT_EQ(off->layer(), 0);  // inactive parts keep theirs

  auto cam = Util::Add<Camera>(b.Get());
  b->AddComponent<Camera>();
  auto only = Util::Add<Camera>(b->transform());
  // Add leaves exactly one component of the type: both earlier cameras go and a new one takes
  // their place, so references held from before, such as cam, are dead.
  EXPECT_EQ(b->GetComponents<Camera>().size(), 1u);
  EXPECT_EQ(b->GetComponent<Camera>(), only);
  EXPECT_FALSE(cam->IsAlive());
  EXPECT_EQ(Util::Get<Camera>(root.Get(), "a/b"), only);
  EXPECT_EQ(Util::Get<Camera>(root->GetComponent<Transform>().Get(), "a"), nullptr);
  // The cast picks the GameObject overload; a bare nullptr would fit the Transform one as well. A
  // null object gives null back.
  EXPECT_EQ(Util::Add<Camera>(static_cast<GameObject*>(nullptr)), nullptr);

  Util::ClearChild(root->transform());
  EXPECT_EQ(root->transform()->childCount(), 2);  // deferred to the end of the frame
  Engine::Frame(0.01f);
  EXPECT_EQ(root->transform()->childCount(), 0);
  // b is a grandchild and goes with its parent.
  EXPECT_FALSE(b->IsAlive());
}

TEST_F(UtilScene, PointInCamera) {
  auto go = GameObject::Create("Cam");
  auto cam = go->AddComponent<Camera>();
  cam->SetAspect(1);
  // With a 90 degree field and aspect 1, the view at depth 10 reaches 10 * tan(45) = 10 to each
  // side, so the points at 10 and -10 below lie exactly on its edges.
  cam->fieldOfView = 90;
  EXPECT_TRUE(Util::IsAPointInACamera(cam.Get(), {0, 0, 10}));
  EXPECT_FALSE(Util::IsAPointInACamera(cam.Get(), {10, 0, 10}));  // exactly on the right edge
  EXPECT_TRUE(Util::IsAPointInACamera(cam.Get(), {-10, -10, 10}));  // left and bottom edges are inside
  EXPECT_FALSE(Util::IsAPointInACamera(cam.Get(), {0, 0, 0.1f}));  // before the near plane
  EXPECT_FALSE(Util::IsAPointInACamera(cam.Get(), {0, 0, -10}));   // behind
  EXPECT_FALSE(Util::IsAPointInACamera(cam.Get(), {0, 0, 2000}));  // beyond the far plane
}

TEST_F(UtilScene, AnimationHelpers) {
  auto anim = GameObject::Create("A")->AddComponent<Animation>();
  Ref<AnimationClip> clip(new AnimationClip("idle", 2));
  Util::PlayAnimation(anim.Get(), clip.Get());
  EXPECT_EQ(anim->clip(), clip.Get());
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_FLOAT_EQ(anim->State("idle")->time, 0);
  Util::RemoveAnimation(anim.Get(), "idle");
  // Removing a clip that was never added does nothing and raises no error.
  Util::RemoveAnimation(anim.Get(), "never");
  EXPECT_EQ(anim->GetClipCount(), 0);
}

class PlayingPlot : public PlotManager {
  OVYRA_TYPE(PlayingPlot)
 public:
  // An empty script is enough, since being non-null is what counts as playing here.
  void SetPlaying(bool on) { m_playing = on ? MakeRef<PlotScript>() : nullptr; }
};

}  // namespace
// The macro stands at global scope, so the unnamed namespace is closed before it and opened again
// after it.
OVYRA_TYPE_IMPL(PlayingPlot, PlotManager, "Tests", kGameModule, kTypeNone)
namespace {

TEST_F(UtilScene, InputGoesQuietWhilePlotPlays) {
  GameObject::Create("GameManager");
  Input::InjectMouseButtonDown(0);
  Input::InjectTouches({Touch{}, Touch{}});
  Engine::Frame(0.01f);
  EXPECT_TRUE(Util::GetMouseButton(0));
  EXPECT_EQ(Util::GetTouchCount(), 2);
  auto plot = AppFacade::Instance()->AddManager<PlayingPlot>(ManagerName::Plot);
  Engine::Frame(0.01f);  // the manager starts idle
  plot->SetPlaying(true);
  // Takes effect at once, without another frame: the injected button is still down and just hidden
  // from callers.
  EXPECT_FALSE(Util::GetMouseButton(0));
  EXPECT_EQ(Util::GetTouchCount(), 0);
  Input::InjectMouseButtonUp(0);
  Engine::Frame(0.01f);
  EXPECT_FALSE(Util::GetMouseButtonUp(0));
  plot->SetPlaying(false);
  // The release came while the plot played and was hidden, not lost. No frame has passed since, so
  // it shows as soon as the plot ends.
  EXPECT_TRUE(Util::GetMouseButtonUp(0));
}

}  // namespace
