// The drag-swung camera and the object carried between two poses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/LuaVar.h"
#include "ui/MoveComponents.h"

namespace move_components_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Base fixture for both components. A frame is a tenth of a second, so a move of one second takes
// about ten of them.
class MoveComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
  }
  void TearDown() override { Engine::Reset(); }
  static void Frame() { Engine::Frame(0.1f); }
};

// The camera's swing angle around the target, read back from its position (a positive
// turn about up moves a point behind the target towards -x).
float SwingOf(Transform* cam) {
  Vector3 p = cam->position();
  // The target stands at the origin, so the camera's position is also its offset. At (0, 0, -10)
  // this gives atan2(0, 10) = 0; after a swing of 8 degrees x is about -1.39 and z about -9.9,
  // which reads back as 8.
  return std::atan2(-p.x, -p.z) * 180.0f / 3.14159265f;
}

TEST_F(MoveComponents, SwingStaysInsideItsRange) {
  Ref<GameObject> target = GameObject::Create("Target");
  Ref<GameObject> go = GameObject::Create("Showcase");
  go->transform()->SetPosition({0, 0, -10});
  auto* mc = go->AddComponent<MoveCamera>().Get();
  mc->SetTarget(target->transform());
  Frame();  // Start takes the own transform
  ASSERT_EQ(mc->self.Get(), go->transform());

  float mouseX = 0;
  // The injected position is absolute, so the pixels are added up and the frame sees just the
  // difference from the last one.
  auto drag = [&](float pixels) {
    mouseX += pixels;
    Input::InjectMousePosition({mouseX, 0, 0});
    Frame();
  };
  // 0.1 axis units per pixel, 4 degrees per unit.
  struct Step {
    // The steps build on one another: 20 pixels give 20 * 0.1 * 4 = 8 degrees, and 42.5 more ask
    // for 8 + 17 = 25, held at 15. Going back 25 pixels then gives 15 - 10 = 5; had the excess
    // been remembered, the camera would still stand at 15.
    const char* what;
    bool held;
    float pixels;
    float angle;
  } steps[] = {
      {"not held: no swing", false, 20, 0},
      {"8 degrees", true, 20, 8},
      {"25 degrees asked, clamped at 15", true, 42.5f, 15},
      {"back 10 rotates at once", true, -25, 5},
      {"down to the minimum", true, -100, -15},
  };
  for (const Step& s : steps) {
    if (s.held)
      Input::InjectMouseButtonDown(0);
    else
      Input::InjectMouseButtonUp(0);
    drag(s.pixels);
    EXPECT_NEAR(mc->angle, s.angle, 1e-3f) << s.what;
    EXPECT_NEAR(SwingOf(go->transform()), s.angle, 1e-2f) << s.what;
    // The swing must keep its distance of 10 from the target, also on the steps where the angle is
    // clamped.
    EXPECT_NEAR(go->transform()->position().magnitude(), 10, 1e-3f) << s.what;
  }

  // A new target (the same point) gives the full range around the current pose.
  mc->SetTarget(target->transform());
  EXPECT_EQ(mc->angle, 0);
  // The button is still held from the last step. The camera stood at -15, so the new limit of 15
  // around that pose brings it to 0 when measured from the world.
  drag(100);  // 40 degrees asked
  EXPECT_NEAR(mc->angle, 15, 1e-3f);
  EXPECT_NEAR(SwingOf(go->transform()), 0, 1e-2f);
}

// Lua sees the carried object through these while its callback runs.
Transform* g_carried = nullptr;
MoveObject2Object* g_mover = nullptr;
GameObject *g_start = nullptr, *g_end = nullptr;
Vector3 g_seen;
// A plain function with globals, because Lua's registration takes a C function pointer that cannot
// capture the fixture. Returning 0 tells Lua that there are no results.
int ProbePosition(lua_State*) {
  g_seen = g_carried->position();
  return 0;
}
// Starts the way back from inside the callback of the way there, with no callback of its own, so
// the chain ends after one round.
int RestartMove(lua_State*) {
  g_mover->SetMoveInfo(g_end, g_start, 1.0f, nullptr);
  return 0;
}

class MoveBetweenObjects : public MoveComponents {
 protected:
  void SetUp() override {
    MoveComponents::SetUp();
    host = MakeRef<Korvalith::KorvalithState>();
    lua_register(host->L(), "probe", &ProbePosition);
    lua_register(host->L(), "restart", &RestartMove);
    ASSERT_EQ(luaL_dostring(host->L(), "calls = 0\n"
                                       "function OnDone() calls = calls + 1; probe() end\n"
                                       "function OnDoneAgain() calls = calls + 1; restart() end"),
              0);
    start = GameObject::Create("From");
    end = GameObject::Create("To");
    start->transform()->SetPosition({10, 0, 0});
    end->transform()->SetPosition({0, 0, 10});
    end->transform()->SetRotation(Quaternion::Euler({0, 90, 0}));
    carried = GameObject::Create("Carried");
    mover = carried->AddComponent<MoveObject2Object>().Get();
    g_carried = carried->transform();
    g_mover = mover;
    g_start = start.Get();
    g_end = end.Get();
  }
  void TearDown() override {
    host->Dispose();
    MoveComponents::TearDown();
  }
  // Reads a running total that is not reset by reading, and clears the whole stack afterwards.
  int Calls() {
    lua_getglobal(host->L(), "calls");
    int n = static_cast<int>(lua_tointeger(host->L(), -1));
    lua_settop(host->L(), 0);
    return n;
  }
  Ref<Korvalith::KorvalithState> host;
  Ref<GameObject> start, end, carried;
  MoveObject2Object* mover = nullptr;
};

TEST_F(MoveBetweenObjects, AlongTheArcThenSnappedBeforeTheCallback) {
  mover->SetMoveInfo(start.Get(), end.Get(), 1.0f, host->getFunction("OnDone"));
  EXPECT_EQ(carried->transform()->position(), Vector3());  // moved by the frame step only
  // Nine frames cover 0.9 of the second. The distance from the origin staying at 10 shows an arc,
  // as a straight line would pass the middle at about 7.07.
  for (int i = 0; i < 9; ++i) {
    Frame();
    EXPECT_NEAR(carried->transform()->position().magnitude(), 10, 1e-3f) << "frame " << i;
    EXPECT_EQ(Calls(), 0);
  }
  Vector3 halfway = Vector3::Slerp({10, 0, 0}, {0, 0, 10}, 0.5f);
  EXPECT_NEAR(halfway.x, halfway.z, 1e-4f);
  // Two frames and not one, because ten steps of 0.1f need not add up to exactly 1.
  Frame();
  Frame();
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(g_seen, Vector3(0, 0, 10));  // the end pose before the callback ran
  EXPECT_LT(Quaternion::Angle(carried->transform()->rotation(), end->transform()->rotation()), 0.01f);
  EXPECT_FALSE(mover->callback);
  Frame();
  EXPECT_EQ(Calls(), 1);
}

TEST_F(MoveBetweenObjects, MoveStartedFromTheCallbackIsKept) {
  mover->SetMoveInfo(start.Get(), end.Get(), 0.5f, host->getFunction("OnDoneAgain"));
  // Seven frames outlast the move of 0.5 s, so its callback has run and the move back is under
  // way. If the mover cleared its fields after the callback instead of before it, the new start
  // time and end position would be lost.
  for (int i = 0; i < 7; ++i) Frame();
  ASSERT_EQ(Calls(), 1);
  EXPECT_GT(mover->startTime, 0);
  EXPECT_EQ(mover->endPos, Vector3(10, 0, 0));
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(carried->transform()->position(), Vector3(10, 0, 0));
  EXPECT_EQ(Calls(), 1);
}

TEST_F(MoveBetweenObjects, TimeZeroEndsTheMoveAtOnce) {
  // A time that is zero, negative or not a number gives no usable fraction of the way, so the move
  // completes inside SetMoveInfo, before any frame.
  for (float time : {0.0f, -1.0f, std::nanf("")}) {
    lua_pushinteger(host->L(), 0);
    lua_setglobal(host->L(), "calls");
    // Position, probe and counter are put back for each time, or the result of the round before
    // would satisfy the checks.
    carried->transform()->SetPosition({});
    g_seen = Vector3();
    mover->SetMoveInfo(start.Get(), end.Get(), time, host->getFunction("OnDone"));
    EXPECT_EQ(carried->transform()->position(), Vector3(0, 0, 10)) << time;
    EXPECT_EQ(Calls(), 1) << time;
    EXPECT_EQ(g_seen, Vector3(0, 0, 10)) << time << ": the end pose before the callback ran";
    EXPECT_FALSE(mover->callback) << time;
    Frame();
    EXPECT_EQ(Calls(), 1) << time << ": called once";
  }
}

TEST_F(MoveBetweenObjects, WithoutStartOrEndNothingStarts) {
  for (int missing : {0, 1}) {
    GameObject* a = missing == 0 ? nullptr : start.Get();
    GameObject* b = missing == 1 ? nullptr : end.Get();
    EXPECT_THROW(mover->SetMoveInfo(a, b, 1.0f, host->getFunction("OnDone")), NullReferenceException) << missing;
    EXPECT_FALSE(mover->callback);
    // The exception must come before anything is stored; a half-stored move would start running in
    // the frames below, which last longer than the second asked for.
    EXPECT_EQ(mover->startTime, 0);
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(carried->transform()->position(), Vector3()) << missing;
    EXPECT_EQ(Calls(), 0);
  }
}

}  // namespace move_components_test
