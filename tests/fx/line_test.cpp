// Lightning bolts and straight linked lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "fx/LightningChain.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Bolts and linkers on bare objects, without actors or assets. A bolt takes its shape from Random,
// so SetUp seeds it to make the kinks the same in each run.
class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Random::InitState(7);
  }
  void TearDown() override {
    // Put back here as well, so a test that ends with the clock frozen does not pass that on.
    Time::SetTimeScale(1);
    Engine::Reset();
  }
  static void Frame() { Engine::Frame(0.1f); }
  // A bolt between two fresh objects; the end is left out when withTarget is false.
  Ref<LightningChain> Bolt(float displacement, float detail, bool withTarget = true) {
    // The ends are kept in members so a test can move them after the bolt is built.
    from = GameObject::Create("from");
    from->transform()->SetPosition(Vector3(0, 0, 0));
    to = GameObject::Create("to");
    to->transform()->SetPosition(Vector3(10, 0, 0));
    Ref<GameObject> go = GameObject::Create("bolt");
    Ref<LightningChain> c = go->AddComponent<LightningChain>();
    c->displacement = displacement;
    c->detail = detail;
    c->start = from->transform();
    if (withTarget) c->target = to->transform();
    return c;
  }
  Ref<GameObject> from, to;
};

// The displacement is halved until it drops below the detail, and n halvings give 2^n + 1 points.
// For 4 and 1/32 the detail is raised to 0.125, so 4 goes through 2, 1, 0.5, 0.25 and 0.125 to
// 0.0625: six levels, 65 points. Ten levels, the cap, give 1025. A displacement already below the
// detail leaves just the two ends.
TEST_F(Lines, BoltPointCountFollowsDisplacementAndDetail) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float displacement, detail;
    int points;
    int warnings;
  } cases[] = {
      {4, 1, 9, 0},               // halved three times to 0.5
      {4, 1.0f / 32, 65, 0},      // the 0.125 floor: six halvings
      {0.1f, 1, 2, 0},            // nothing to subdivide
      {1e30f, 0, 1025, 1},        // capped at ten levels
      {nan, 1, 2, 1},             // straight line
      {4, nan, 2, 1},
      {inf, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.displacement << " / " << c.detail);
    OvyraTest::LogCapture log;
    Ref<LightningChain> bolt = Bolt(c.displacement, c.detail);
    Frame();
    // A second frame is needed for the warning check: a bolt that logged on each frame would show
    // two.
    Frame();
    ASSERT_TRUE(bolt->lineRender());
    EXPECT_EQ(bolt->lineRender()->positionCount(), c.points);
    EXPECT_EQ(bolt->linePosList().size(), static_cast<size_t>(c.points));
    EXPECT_EQ(bolt->lineRender()->GetPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(bolt->lineRender()->GetPosition(c.points - 1), Vector3(10, 0, 0));
    // Logged once per bolt, not once per frame.
    EXPECT_EQ(log.Count(LogType::Warning), c.warnings);
    for (const Vector3& p : bolt->linePosList()) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST_F(Lines, KinksStayWithinHalfTheDisplacementPerLevel) {
  Ref<LightningChain> bolt = Bolt(4, 1);
  Frame();
  // Levels displace by 2, 1 and 0.5 at most: 3.5 from the straight line.
  for (const Vector3& p : bolt->linePosList()) {
    EXPECT_LE(std::fabs(p.y), 3.5f);
    EXPECT_LE(std::fabs(p.z), 3.5f);
  }
  // The middle point has moved off the line (one draw per axis).
  Vector3 mid = bolt->linePosList()[4];
  // Of the points 0 to 8, index 4 comes from the first split, so it carries the widest shift, up
  // to 2 per axis. Without one it would lie at (5, 0, 0).
  EXPECT_NE(mid, Vector3(5, 0, 0));
}

TEST_F(Lines, MissingTargetDrawsToTheOriginAndYOffsetRaisesBothEnds) {
  Ref<LightningChain> bolt = Bolt(4, 1, false);
  from->transform()->SetPosition(Vector3(3, 0, 3));
  bolt->yOffset = 1.5f;
  Frame();
  const auto& pts = bolt->lineRender()->positions();
  // The offset of 1.5 lifts the start from y 0 to 1.5, while the end that falls back to the origin
  // stays at y 0.
  EXPECT_EQ(pts.front(), Vector3(3, 1.5f, 3));
  EXPECT_EQ(pts.back(), Vector3(0, 0, 0));
}

TEST_F(Lines, FrozenAtTimeScaleZero) {
  Ref<LightningChain> bolt = Bolt(4, 1);
  Frame();
  // A copy, so that later frames cannot change what is compared against.
  auto before = bolt->lineRender()->positions();
  Time::SetTimeScale(0);
  // Moving the end while time stands still shows that neither the kinks nor the end points are
  // redrawn.
  to->transform()->SetPosition(Vector3(20, 0, 0));
  Frame();
  Frame();
  EXPECT_EQ(bolt->lineRender()->positions(), before);
  Time::SetTimeScale(1);
  Frame();
  EXPECT_EQ(bolt->lineRender()->positions().back(), Vector3(20, 0, 0));
  // Once time runs again the bolt takes up the moved end, so the positions must differ from the
  // frozen ones.
  EXPECT_NE(bolt->lineRender()->positions(), before);
}

TEST_F(Lines, StartTakesTheObjectsLineRendererAndGivesItTheMaterial) {
  Ref<GameObject> go = GameObject::Create("bolt");
  Ref<LineRenderer> own = go->AddComponent<LineRenderer>();
  Ref<LightningChain> c = go->AddComponent<LightningChain>();
  Ref<Material> m(new Material(nullptr));
  // Set before the first frame, because the chain passes its material to the renderer when it
  // starts.
  c->material = m;
  Frame();
  EXPECT_EQ(c->lineRender(), own.Get());
  EXPECT_EQ(own->sharedMaterial(), m.Get());
  // The renderer already on the object is taken over; a second one would draw the line twice.
  EXPECT_EQ(go->GetComponents<LineRenderer>().size(), 1u);
}

TEST_F(Lines, LinkerFollowsItsEndsAndKeepsTheLastLineWithoutOne) {
  Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b");
  a->transform()->SetPosition(Vector3(1, 0, 0));
  b->transform()->SetPosition(Vector3(0, 0, 5));
  Ref<GameObject> go = GameObject::Create("link");
  Ref<LineRenderer> line = go->AddComponent<LineRenderer>();
  Ref<LineLinker> l = go->AddComponent<LineLinker>();
  l->from = a->transform();
  l->to = b->transform();
  Frame();
  EXPECT_EQ(line->positions(), (std::vector<Vector3>{Vector3(1, 0, 0), Vector3(0, 0, 5)}));
  b->transform()->SetPosition(Vector3(0, 0, 7));
  Frame();
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 7));
  // The buffer's address is compared after the target is gone, to show that the linker goes on
  // using the same storage.
  const Vector3* storage = l->points().data();
  EngineObject::Destroy(b.Get());
  Frame();
  // The second frame makes sure that an update runs after the destroy has taken effect.
  Frame();
  EXPECT_EQ(line->positions(), (std::vector<Vector3>{Vector3(1, 0, 0), Vector3(0, 0, 7)}));
  EXPECT_EQ(l->points().data(), storage);
}

}  // namespace
