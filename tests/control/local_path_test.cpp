// The local player's paths on a two-area mesh: results and reasons, arrival, the walk-grid
// check of mesh paths, gates and jump triggers, the walk as one move, the move limit.
#include <cmath>
#include <climits>
#include <cstring>
#include <limits>

#include "tests/control/path_fixture.h"

using namespace path_fixture;

namespace {

using Reason = LocalPlayer::PathReasonValue;

class Paths : public PathWorld {
 protected:
  // Alone area 1 everywhere but the cell (x, z), and walking confined to it.
  static void Confine(uint32_t x, uint32_t z) {
    MateScene& g = *LogicManager::MateScene;
    std::vector<uint32_t> words(size_t{g.mateWidth} * g.mateHeight, 1);
    words[0] = MateScene::areaAloneMagic;
    words[1] = g.mateWidth;
    words[2] = g.mateHeight;
    words[size_t{x} + size_t{z} * g.mateWidth] = 0;
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    g.SetAreaAloneData(std::move(bytes));
    g.SetAreaAloneMaskFlag(1);
  }
};

TEST_F(Paths, AWalkRoundTheObstacleIsOneMoveAndCallsBackOnce) {
  int arrived = 0;
  ASSERT_EQ(Go(14, 4, [&] { ++arrived; }), Result::eSucess);
  const size_t corners = me->GetWayPointsCount();
  ASSERT_GE(corners, 2u);  // round the obstacle's corner, then the target
  std::vector<std::pair<Vector2, bool>> listed;
  me->ForEachWayPoint([&](Vector2 p, bool last) { listed.emplace_back(p, last); });
  ASSERT_EQ(listed.size(), corners);
  EXPECT_TRUE(listed.back().second);
  EXPECT_NEAR(listed.back().first.x, 14, 0.01);
  EXPECT_NEAR(listed.back().first.y, 4, 0.01);
  WalkOut();
  EXPECT_FALSE(me->UnderPathing());
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(me->GetPositon().x, 14, 0.05);
  EXPECT_NEAR(me->GetPositon().z, 4, 0.05);
  EXPECT_EQ(Count(0), 1);                                // begin
  EXPECT_EQ(Count(2), static_cast<int>(corners) - 1);  // a change per further corner
  EXPECT_EQ(Count(1), 1);                                // end
  EXPECT_FALSE(me->IsMoving());
}

TEST_F(Paths, ResultsForLimitsAndRepeatedReasons) {
  ASSERT_EQ(Go(14, 4, nullptr, 7), Result::eSucess);
  EXPECT_EQ(me->PathReasonId(), 7);
  // The same reason does not restart its path.
  EXPECT_EQ(Go(3, 15, nullptr, 7), Result::eFail);
  EXPECT_NEAR(me->pathTargetPos.x, 14, 1e-4);
  // Another reason replaces it and is kept.
  ASSERT_EQ(me->PathTo(kScene, 3, 15, 0, nullptr, false, false, false, false, false, 9, Reason::eKillMon),
            Result::eSucess);
  EXPECT_EQ(me->PathReasonId(), 9);
  EXPECT_EQ(me->pathReasonValue, Reason::eKillMon);
  // Reason 0 replaces whatever runs.
  ASSERT_EQ(Go(14, 4), Result::eSucess);
  EXPECT_EQ(me->PathReasonId(), 0);
  // While the player cannot move nothing changes.
  me->battleModule->AddState(BattleState::eCanNotMove);
  EXPECT_EQ(Go(3, 15), Result::eActorLimit);
  EXPECT_TRUE(me->UnderPathing());
  EXPECT_NEAR(me->pathTargetPos.x, 14, 1e-4);
  EXPECT_FALSE(me->moveToNextWayPoint(true));
  me->battleModule->RemoveState(BattleState::eCanNotMove);
}

TEST_F(Paths, FailuresLeaveNothingRunning) {
  struct Case {
    const char* what;
    float x, z;
    int32_t scene;
  } cases[] = {
      {"blocked target cell", 8, 4, kScene},
      {"outside the grid", -3, 4, kScene},
      {"no gate and no script to load the scene", 5, 5, 1003},
  };
  for (const Case& c : cases) {
    int called = 0;
    EXPECT_EQ(Go(c.x, c.z, [&] { ++called; }, 0, c.scene), Result::eFail) << c.what;
    EXPECT_FALSE(me->UnderPathing()) << c.what;
    EXPECT_EQ(me->GetWayPointsCount(), 0u) << c.what;
    EXPECT_EQ(called, 0) << c.what;
  }
}

// A request that names no place is refused before anything is cancelled: the walk that
// runs goes on to its end and calls back.
TEST_F(Paths, ATargetThatIsNoPlaceLeavesTheRunningWalkAlone) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    int32_t scene;
    float x, z, tolerance;
  } cases[] = {
      {"NaN x", kScene, nan, 4, 0},          {"infinite z", kScene, 3, -inf, 0},
      {"huge x", kScene, 1e30f, 4, 0},       {"huge negative z", kScene, 3, -1e30f, 0},
      {"scene -1", -1, 3, 15, 0},            {"scene 0", 0, 3, 15, 0},
      {"scene INT32_MIN", INT32_MIN, 3, 15, 0}, {"NaN tolerance", kScene, 3, 15, nan},
  };
  int arrived = 0;
  ASSERT_EQ(Go(14, 4, [&] { ++arrived; }, 7), Result::eSucess);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int called = 0;
    EXPECT_EQ(me->PathTo(c.scene, c.x, c.z, c.tolerance, [&] { ++called; }, true, true, true, true, false, 0,
                         LocalPlayer::PathReasonValue::eCommon),
              Result::eFail);
    EXPECT_TRUE(me->UnderPathing());
    EXPECT_NEAR(me->pathTargetPos.x, 14, 1e-4);
    EXPECT_EQ(me->PathReasonId(), 7);
    EXPECT_EQ(called, 0);
  }
  WalkOut();
  EXPECT_EQ(arrived, 1);
}

TEST_F(Paths, ATargetWhereThePlayerStandsArrivesOnTheNextStep) {
  struct Case {
    const char* what;
    Vector3 at;
    Vector2 target;
  } cases[] = {
      {"within 0.0316", Vector3(2, 0, 2), Vector2(2.02f, 2.02f)},
      // Off the mesh, and the grid's finder has the player near already, but in its cell.
      {"same cell, no finder", Vector3(2, 0, 24), Vector2(2.5f, 24.5f)},
  };
  for (const Case& c : cases) {
    me->SetPosition(c.at);
    int called = 0;
    ASSERT_EQ(Go(c.target.x, c.target.y, [&] { ++called; }), Result::eSucess) << c.what;
    EXPECT_EQ(me->GetWayPointsCount(), 0u) << c.what;
    EXPECT_EQ(called, 0) << c.what;
    EXPECT_TRUE(me->moveToNextWayPoint(true)) << c.what;
    EXPECT_EQ(called, 1) << c.what;
    EXPECT_FALSE(me->UnderPathing()) << c.what;
  }
}

TEST_F(Paths, AnArrivalCallbackMayStartTheNextPath) {
  ASSERT_EQ(Go(2.01f, 2.01f, [&] { Go(14, 4); }), Result::eSucess);
  me->moveToNextWayPoint(true);
  EXPECT_TRUE(me->UnderPathing());
  EXPECT_NEAR(me->pathTargetPos.x, 14, 1e-4);
  EXPECT_GE(me->GetWayPointsCount(), 1u);
}

TEST_F(Paths, MeshPathsAreCheckedAgainstTheWalkGrid) {
  std::vector<Vector2> plain;
  ASSERT_TRUE(me->CreatePath(14, 4, plain, false));
  ASSERT_GE(plain.size(), 3u);
  // A blocked cell half way along a later segment that leaves its cell cuts the path at the
  // segment's last free cell.
  size_t i = 2;
  while (i < plain.size() && std::trunc(plain[i].x) == std::trunc(plain[i - 1].x) &&
         std::trunc(plain[i].y) == std::trunc(plain[i - 1].y))
    ++i;
  ASSERT_LT(i, plain.size());
  const Vector2 a = plain[i - 1], b = plain[i];
  const Vector2 mid = (a + b) * 0.5f;
  // The check walks the grid confined to the alone areas: the cell is left out of area 1.
  Confine(static_cast<uint32_t>(mid.x), static_cast<uint32_t>(mid.y));
  std::vector<Vector2> cut;
  ASSERT_TRUE(me->CreatePath(14, 4, cut, true));
  ASSERT_EQ(cut.size(), i + 1);
  EXPECT_EQ(cut[i - 1], a);
  const Vector2 last = cut[i];
  EXPECT_LT(Vector2::Distance(last, mid), 2.0f);
  EXPECT_GT(Vector2::Distance(last, b), Vector2::Distance(mid, b));
  // Blocked at once out of the start: only the start is left, and that is no path.
  const Vector2 d = (plain[1] - plain[0]).normalized();
  Confine(static_cast<uint32_t>(plain[0].x + d.x * 1.2f), static_cast<uint32_t>(plain[0].y + d.y * 1.2f));
  std::vector<Vector2> none;
  EXPECT_FALSE(me->CreatePath(14, 4, none, true));
  EXPECT_TRUE(none.empty());
}

TEST_F(Paths, WithoutAMeshPathTheGridFindsTheWay) {
  // The strip z 20..26 is ground the mesh lacks.
  me->SetPosition(Vector3(2, 0, 24));
  std::vector<Vector2> way;
  ASSERT_TRUE(me->CreatePath(16, 24, way, true));
  EXPECT_EQ(way.front(), Vector2(2, 24));
  EXPECT_EQ(way.back(), Vector2(16, 24));
}

TEST_F(Paths, APathIntoAnotherSceneWalksToTheGateAndWaitsThere) {
  ASSERT_EQ(Go(5, 5, nullptr, 0, kOtherScene), Result::eSucess);
  EXPECT_FALSE(me->lastWay);
  WalkOut(200);
  EXPECT_TRUE(me->UnderPathing());  // waiting at the gate for the scene change
  EXPECT_NEAR(me->GetPositon().x, 12, 0.05);
  EXPECT_NEAR(me->GetPositon().z, 16, 0.05);
  EXPECT_FALSE(me->continueWayPoint(true));
}

TEST_F(Paths, APathBehindAJumpLeadsToTheJumpAndGoesOnAfterLanding) {
  JumpTrigger();
  int arrived = 0;
  ASSERT_EQ(Go(30, 10, [&] { ++arrived; }), Result::eSucess);
  EXPECT_FALSE(me->lastWay);
  Vector2 end;
  me->ForEachWayPoint([&](Vector2 p, bool) { end = p; });
  EXPECT_NEAR(end.x, 16, 0.05);
  EXPECT_NEAR(end.y, 16, 0.05);
  // Landed on the far side: the path goes on from there.
  me->SetPosition(Vector3(26, 0, 16));
  EXPECT_TRUE(me->UnderPathing());
  EXPECT_TRUE(me->lastWay);
  me->ForEachWayPoint([&](Vector2 p, bool) { end = p; });
  EXPECT_NEAR(end.x, 30, 0.05);
  EXPECT_NEAR(end.y, 10, 0.05);
  WalkOut();
  EXPECT_EQ(arrived, 1);
}

TEST_F(Paths, MoveLimitNeedsBothHalfSizesAboveOne) {
  me->SetPosition(Vector3(10, 0, 10));
  struct Case {
    float w, h, x, z;
    bool limited;
  } cases[] = {
      {5, 1, 30, 30, false}, {1, 5, 30, 30, false}, {5, 5, 15, 12, true},
      {5, 5, 14.9f, 14.9f, false}, {5, 5, 5, 10, true}, {5, 5, 10, 5.01f, false},
  };
  for (const Case& c : cases) {
    me->SetPlayerMoveLimit(c.w, c.h);
    EXPECT_EQ(me->IsPlayerMoveLimit(c.x, c.z), c.limited) << c.w << "x" << c.h << " to " << c.x << "," << c.z;
  }
  // A limited walk stops at the edge with a move end.
  me->SetPlayerMoveLimit(3, 3);
  ASSERT_EQ(Go(16, 10), Result::eSucess);
  for (int i = 0; i < 60; ++i) Engine::Frame(0.05f);
  EXPECT_LT(me->GetPositon().x, 13.01f);
  EXPECT_GE(Count(1), 1);
}

TEST_F(Paths, TheAutoPathEffectIsAskedOnceTwoFramesAhead) {
  me->ShowAutoPathUIEffect();
  me->ShowAutoPathUIEffect();
  EXPECT_EQ(me->showAutoPathEffectFrame, 2);
  Engine::Frame(0.05f);
  EXPECT_EQ(me->showAutoPathEffectFrame, 1);
  Engine::Frame(0.05f);
  EXPECT_EQ(me->showAutoPathEffectFrame, 0);
  // A path that asks for the effect does so once; dropping the path drops the request.
  ASSERT_EQ(me->PathTo(kScene, 14, 4, 0, nullptr, false, false, true, false, false, 0, Reason::eCommon), Result::eSucess);
  EXPECT_EQ(me->showAutoPathEffectFrame, 2);
  me->StopPathing();
  EXPECT_EQ(me->showAutoPathEffectFrame, 0);
  EXPECT_FALSE(me->UnderPathing());
}

}  // namespace
