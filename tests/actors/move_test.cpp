// Segments with acceleration, corners, speed changes, slides, turning, the posture's
// actions and the two position packets.
#include <cmath>

#include "engine/Time.h"
#include "net/Clt2LogicProtocol.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

using AT = CustomActor::ActionType;

// Counts the three movement hooks and does nothing else, since the overrides don't call Monster's
// own versions. Tests use it to tell a fresh start from a path change or a stop, which the
// position alone cannot show.
class HookedMonster : public Monster {
 public:
  int started = 0, changed = 0, stopped = 0;
  void onMoveStarted(Vector3, bool) override { ++started; }
  void OnMoveChanged(Vector3, bool) override { ++changed; }
  void onMoveStoped(bool) override { ++stopped; }
};

class Moves : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    // The hook is static but captures this fixture, so it must be cleared before the fixture dies.
    // The bytes are copied up to WritePosition, so each entry in sent is one packet that no longer
    // depends on the buffer.
    CustomActor::sendRawPacket = [this](ByteBuffer& b) {
      sent.emplace_back(b.Data(), b.Data() + b.WritePosition());
    };
  }
  void TearDown() override {
    CustomActor::sendRawPacket = nullptr;
    ActorFixture::TearDown();
  }
  // Make() yields a plain Monster, so the counting subclass is built and registered by hand. The
  // local Ref ends with this function; the returned raw pointer is good only while ActorMgr keeps
  // the actor.
  HookedMonster* Hooked(uint32_t id) {
    Ref<HookedMonster> m = MakeRef<HookedMonster>();
    m->Init(ActorType::eMonster, id, 1, 0);
    ActorMgr::AddActor(m.Get());
    return m.Get();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  std::vector<std::vector<uint8_t>> sent;
};

// One Frame() is 0.1 s here. Speed 5 reached over 1 s gives an acceleration of 5, so ten frames
// cover 0.5 × 5 × 1² = 2.5. Fourteen more at full speed add 14 × 0.5 = 7, giving 9.5, and the next
// frame reaches the target at 10.
TEST_F(Moves, AccelerationOnlyFromStandstill) {
  Monster* a = Make(1);
  a->SetPosition(Vector3(0, 0, 0));
  a->_speed = 5;
  ASSERT_TRUE(a->StartMove(Vector3(10, 0, 0), 1.0f, false, false, true, false));
  EXPECT_FLOAT_EQ(a->_acceleration, 5.0f);
  Frames(10);
  EXPECT_NEAR(a->GetPositon().x, 2.5f, 1e-3);
  Frames(14);
  EXPECT_TRUE(a->IsMoving());
  EXPECT_NEAR(a->GetPositon().x, 9.5f, 1e-3);
  Frame();
  EXPECT_FALSE(a->IsMoving());
  EXPECT_NEAR(a->GetPositon().x, 10.0f, 1e-4);

  // A path change while moving starts at full speed.
  ASSERT_TRUE(a->StartMove(Vector3(10, 0, 10), 1.0f, false, true, true, false));
  // The actor still stands at (10, 0, 0) because no frame has run since the previous call. One
  // frame at full speed moves it 5 × 0.1 = 0.5; an accelerated start would cover only 0.025.
  ASSERT_TRUE(a->StartMove(Vector3(20, 0, 10), 1.0f, false, false, true, false));
  EXPECT_EQ(a->_acceleratorEndTime, 0);
  EXPECT_EQ(a->_acceleration, 0);
  Frame();
  EXPECT_NEAR(Vector3::Distance(a->GetPositon(), Vector3(10, 0, 0)), 0.5f, 1e-3);
}

TEST_F(Moves, SlopeKeepsTheHorizontalSpeed) {
  // Steps: each cell's ground as high as its column number.
  OvyraTools::Block::Plan plan(32, 32);
  for (uint32_t x = 0; x < 32; ++x)
    for (uint32_t z = 0; z < 32; ++z) {
      const float fx = static_cast<float>(x), fz = static_cast<float>(z);
      plan.AddQuad(fx, fz, fx + 1, fz + 1, fx, fx);
    }
  auto grid = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(grid);
  LogicManager::MateScene = grid;
  Monster* a = Make(1);
  a->SetPosition(Vector3(1, 1, 5));
  a->_speed = 2;
  ASSERT_TRUE(a->StartMove(Vector3(11, 11, 5), 0, false, false, true, false));
  // The path climbs 10 over a horizontal run of 10, so its length is √2 times the horizontal one.
  // Scaling by that factor keeps x advancing at 2 per second: after 1 s it is at 3, not at 1 +
  // 2/√2 = 2.41.
  EXPECT_NEAR(a->_distanceScalc, std::sqrt(2.0f), 1e-5);
  Frames(10);
  Vector3 p = a->GetPositon();
  EXPECT_NEAR(p.x, 3.0f, 1e-3);
  // x = 3 lies on the edge between two steps, so the expected height is read from the grid at the
  // actor's actual x and z instead of being written as a number.
  EXPECT_NEAR(p.y, grid->GetPositionHeight(p.x, p.z, -1), 1e-4);
}

TEST_F(Moves, CornerPauseWaitsAndTheChainReportsOnce) {
  HookedMonster* a = Hooked(1);
  a->SetPosition(Vector3(0, 0, 0));
  a->_speed = 10;
  ASSERT_TRUE(a->StartMove(Vector3(1, 0, 0), 0, true, true, true, false));
  // One unit at speed 10 takes one frame. The second frame finds the actor waiting at the corner,
  // where it must still count as moving so that the next segment continues the chain.
  Frames(2);
  EXPECT_TRUE(a->IsMoving());
  EXPECT_TRUE(a->ReachCorner());
  EXPECT_TRUE(a->IsInitiativeMoving());
  // Continuing from the corner raises changed, not started, and clears the corner state. The
  // fourth argument is now false, so the end of this segment is a real stop and reports the single
  // onMoveStoped.
  ASSERT_TRUE(a->StartMove(Vector3(1, 0, 1), 0, true, false, true, false));
  EXPECT_FALSE(a->ReachCorner());
  Frames(2);
  EXPECT_FALSE(a->IsMoving());
  EXPECT_EQ(a->started, 1);
  EXPECT_EQ(a->changed, 1);
  EXPECT_EQ(a->stopped, 1);
  // A target at the current point starts nothing.
  EXPECT_FALSE(a->StartMove(a->GetPositon(), 0, false, false, true, false));
  EXPECT_EQ(a->started, 1);
}

TEST_F(Moves, SpeedRetimesAWalkButNotASlide) {
  HookedMonster* a = Hooked(1);
  a->SetPosition(Vector3(0, 0, 0));
  a->_speed = 1;
  ASSERT_TRUE(a->StartMove(Vector3(10, 0, 0), 0, false, false, true, false));
  Frames(10);
  // Ten frames at speed 1 bring the actor to x = 1. The new speed restarts the segment from there,
  // so one frame at 4 gives 1 + 0.4 = 1.4. Without the new start point, the time already walked
  // would be counted at the new speed.
  a->Speed(4);
  EXPECT_EQ(a->changed, 1);
  EXPECT_FLOAT_EQ(a->_currentMoveSpeed, 4);
  EXPECT_NEAR(a->_moveStartPoint.x, 1.0f, 1e-3);
  Frame();
  EXPECT_NEAR(a->GetPositon().x, 1.4f, 1e-3);

  a->StopMove(true);
  float t = 1.0f;
  ASSERT_TRUE(a->MoveTo(Vector3(3, 0, 0), 0, t, false));
  // Taken after the slide has begun, so only Speed() could raise the count. The slide runs from
  // 1.4 to 3 in 1 s, and its speed of 1.6 follows from distance and time, not from _speed.
  int changed = a->changed;
  a->Speed(100);
  EXPECT_EQ(a->changed, changed);
  EXPECT_NEAR(a->_currentMoveSpeed, 1.6f, 1e-3);
}

TEST_F(Moves, ShortSlideIsStretchedAndHandedBack) {
  Monster* a = Make(1);
  a->SetPosition(Vector3(0, 0, 0));
  struct Case {
    float ask, want;
  } cases[] = {{0.05f, 0.1f}, {0.1f, 0.1f}, {-1.0f, 0.1f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    a->StopMove(true);
    a->SetPosition(Vector3(0, 0, 0));
    float t = c.ask;
    ASSERT_TRUE(a->MoveTo(Vector3(2, 0, 0), 0, t, false));
    EXPECT_FLOAT_EQ(t, c.want);
    EXPECT_TRUE(a->IsRemoteRunning);
    EXPECT_TRUE(a->_isMoveTo);
    EXPECT_NEAR(a->_currentMoveSpeed, 2.0f / c.want, 1e-3);
  }
  a->StopMove(true);
  a->SetPosition(Vector3(0, 0, 0));
  float t = 0.05f;
  a->MoveTo(Vector3(2, 0, 0), 0, t, false);
  Frame();
  EXPECT_NEAR(a->GetPositon().x, 2.0f, 1e-4);
  EXPECT_FALSE(a->IsMoving());
}

TEST_F(Moves, SlideStopsAtTheLastFreeCell) {
  auto plan = OvyraTest::FlatPlan(16, 16);
  plan.Block(6, 2);
  auto grid = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(grid);
  LogicManager::MateScene = grid;
  Monster* a = Make(1);
  a->SetPosition(Vector3(2.5f, 0, 2.5f));
  float t = 1;
  // The straight line along z = 2.5 enters the blocked cell (6, 2). The target is cut back to the
  // centre of the cell before it, x = 5.5, when the slide starts, so no frame is needed to see it.
  ASSERT_TRUE(a->MoveTo(Vector3(10.5f, 0, 2.5f), 0, t, false));
  EXPECT_NEAR(a->_targetPoint.x, 5.5f, 1e-4);
  EXPECT_NEAR(a->_targetPoint.z, 2.5f, 1e-4);
}

TEST_F(Moves, TurningSnapsBelowTheLimitAndOtherwiseEases) {
  Monster* a = Make(1);
  a->SetDirection(Vector3(0, 0, 1), true);
  a->SetDirection(Vector3(1, 0, 0), false);
  Engine::Frame(0.05f);
  // 0.05 × 14 = 0.7 of the 90° turn.
  EXPECT_NEAR(Vector3::Angle(a->GetDir(), Vector3(1, 0, 0)), 27.0f, 0.1f);
  EXPECT_TRUE(a->IsRotating());
  // A turn of 0.005°, given in radians. Easing over the 0.001 s frame would close just 0.014 of it
  // and leave the actor rotating, so IsRotating() being false shows that the turn was snapped.
  float tiny = 0.005f * 3.14159265f / 180.0f;
  a->SetDirection(Vector3(1, 0, 0), true);
  a->SetDirection(Vector3(std::cos(tiny), 0, std::sin(tiny)), false);
  Engine::Frame(0.001f);
  EXPECT_FALSE(a->IsRotating());
  EXPECT_NEAR(Quaternion::Angle(a->GetRotation(), Quaternion::LookRotation(Vector3(std::cos(tiny), 0, std::sin(tiny)))),
              0.0f, 1e-3);
}

TEST_F(Moves, PositionPacketsAreTruncatedAndClamped) {
  auto grid = OvyraTest::LoadGrid(OvyraTest::FlatPlan(64, 64));
  ASSERT_TRUE(grid);
  Monster* a = Make(0x01020304);
  EXPECT_FALSE(a->RemoteMove(12.7f, 30.2f, 0, false));  // no walk grid
  EXPECT_TRUE(sent.empty());
  LogicManager::MateScene = grid;
  ASSERT_TRUE(a->RemoteMove(12.7f, 30.2f, 0, false));
  ASSERT_EQ(sent.size(), 1u);
  // One command byte, then the actor id and the two coordinates as four bytes each, lowest byte
  // first: 0x01020304 becomes 4, 3, 2, 1. The fractions are cut, not rounded, so 12.7 is sent as
  // 12.
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{6, 4, 3, 2, 1, 12, 0, 0, 0, 30, 0, 0, 0}));
  EXPECT_FALSE(a->RemoteMove(100.0f, 5.0f, 0, false));  // off the grid: no height
  EXPECT_EQ(sent.size(), 1u);
  struct Case {
    float x, z;
    std::vector<uint8_t> tail;
  } cases[] = {
      {-3.0f, 5.9f, {0, 0, 0, 0, 5, 0, 0, 0}},
      {NAN, 1.0f, {0, 0, 0, 0, 1, 0, 0, 0}},
      {1e12f, 2.0f, {255, 255, 255, 255, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    sent.clear();
    // SetRemotePos sends even for points off the grid, unlike RemoteMove. Converting a negative,
    // NaN or huge float to an unsigned integer is undefined in C++, so the value is bounded first:
    // below zero and NaN give 0, too large gives 255 in all four bytes.
    a->SetRemotePos(c.x, c.z);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 13u);
    EXPECT_EQ(sent[0][0], 5);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 5, sent[0].end()), c.tail) << c.x;
  }
}

// The first bytes the server reads, one shared name each for the moves, the places and the
// battle frame.
TEST_F(Moves, TheLogicProtocolBytes) {
  const std::pair<Clt2LogicProtocol, uint8_t> bytes[] = {
      {Clt2LogicProtocol::eMoveBegin, 0}, {Clt2LogicProtocol::eMoveEnd, 1}, {Clt2LogicProtocol::eChangePath, 2},
      {Clt2LogicProtocol::eBattleCmd, 3}, {Clt2LogicProtocol::eChangeDir, 4}, {Clt2LogicProtocol::eSetPos, 5},
      {Clt2LogicProtocol::eMove, 6},
  };
  for (auto [name, byte] : bytes) EXPECT_EQ(static_cast<uint8_t>(name), byte);
}

TEST_F(Moves, MovingPostureChoosesItsOwnActions) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  Finish(MonsterAb(5), R"({"components": [{"type": "Animation", "fields": {"clips": [
      {"name": "Idle", "length": 1}, {"name": "Run", "length": 1}, {"name": "Attack4", "length": 1},
      {"name": "Attack5", "length": 1}]}}], "children": [{"name": "followPos"}]})");
  Finish(MonsterAb(0), kPlain);
  Frame();
  a->_speed = 1;
  SkillPostureLevel moving;
  moving.Time = 2.0f;
  moving.Flag = 1;
  moving.ActionId = 4;
  moving.MoveActionId = 5;
  // Flag 1 marks a posture that allows moving: ActionId 4 plays Attack4 while standing and
  // MoveActionId 5 plays Attack5 while moving. Switching between them must leave
  // actionCompleteTime alone, or each step would lengthen or shorten the attack.
  a->battleModule->StartAttack(moving, Vector3(), 0, 1);
  a->SetAction(AT::Attack, 4, 2.0f, 0, true, false);
  float complete = a->actionCompleteTime;
  a->StartRemoteMove(Vector3(5, 0, 0), 0, false);
  EXPECT_TRUE(a->IsRemoteRunning);
  EXPECT_EQ(a->currentActionName, "Attack5");
  EXPECT_EQ(a->actionCompleteTime, complete);
  ASSERT_TRUE(a->battleModule->GetCurrentPosture());  // a moving posture is not stopped
  a->StopMove(true);
  EXPECT_EQ(a->currentActionName, "Attack4");
  EXPECT_EQ(a->actionCompleteTime, complete);
  // Without a moving posture the skill stops and the run clip plays.
  SkillPostureLevel standing = moving;
  standing.Flag = 0;
  a->battleModule->StartAttack(standing, Vector3(), 0, 1);
  a->StartRemoteMove(Vector3(3, 0, 0), 0, false);
  EXPECT_FALSE(a->battleModule->GetCurrentPosture());
  EXPECT_EQ(a->currentActionName, "Run");
}

TEST_F(Moves, HiddenActorIsPlacedAtOnce) {
  Monster* a = Make(1);
  a->SetPosition(Vector3(0, 0, 0));
  a->_speed = 1;
  a->SetVisible(false);
  // A hidden actor has no walk to show, so StartMove puts it on the target and still returns true.
  // Callers cannot take true to mean that IsMoving() holds.
  EXPECT_TRUE(a->StartMove(Vector3(7, 0, 3), 0, false, false, true, false));
  EXPECT_FALSE(a->IsMoving());
  EXPECT_NEAR(a->GetPositon().x, 7, 1e-5);
  EXPECT_NEAR(a->GetPositon().z, 3, 1e-5);
}

// Each step reads the height once and places the actor with it: without ground the walk
// keeps its height, over ground it takes the ground's, including ground at 0.
TEST_F(Moves, AWalkKeepsOrTakesTheHeight) {
  OvyraTools::Block::Plan plan(32, 32);
  for (uint32_t x = 0; x < 32; ++x)
    for (uint32_t z = 0; z < 32; ++z) {
      const float fx = static_cast<float>(x), fz = static_cast<float>(z), h = x < 8 ? 0.0f : 2.0f;
      plan.AddQuad(fx, fz, fx + 1, fz + 1, h, h);
    }
  auto grid = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(grid);
  struct Case {
    bool ground;
    float startY, endX, firstStepY, endY;
  } cases[] = {
      {false, 0, 4, 0, 0}, {false, 3, 4, 3, 3}, {true, 3, 4, 0, 0}, {true, 0, 12, 0, 2}, {true, 2, 4.5f, 0, 0},
  };
  uint32_t id = 1;
  for (const Case& c : cases) {
    LogicManager::MateScene = c.ground ? grid : nullptr;
    Monster* a = Make(id++);
    a->SetPosition(Vector3(2, c.startY, 5));
    a->_speed = 4;
    ASSERT_TRUE(a->StartMove(Vector3(c.endX, 0, 5), 0, false, false, true, false));
    Frame();
    EXPECT_NEAR(a->GetPositon().y, c.firstStepY, 1e-4) << "first step " << c.ground << "," << c.startY << "," << c.endX;
    // The longest walk, from 2 to 12 at speed 4, needs 25 frames, so forty more finish every case.
    Frames(40);
    EXPECT_FALSE(a->IsMoving());
    EXPECT_NEAR(a->GetPositon().x, c.endX, 1e-4);
    EXPECT_NEAR(a->GetPositon().y, c.endY, 1e-4) << "at the end " << c.ground << "," << c.startY << "," << c.endX;
  }
  LogicManager::MateScene = nullptr;
}

}  // namespace
