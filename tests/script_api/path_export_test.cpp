// The scripts' auto-path of the local player: the script function runs once on arrival, also
// when the player stands at the point already, and a stop drops path and function.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "tests/support/LogCapture.h"

#include "script_api/Export2Lua.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "tests/control/path_fixture.h"

namespace {

using namespace path_fixture;

class PathExport : public PathWorld {
 protected:
  void SetUp() override {
    PathWorld::SetUp();
    state = MakeRef<Korvalith::KorvalithState>(0);
    Korvalith::KorvalithObject::init(state->L());
    ASSERT_EQ(luaL_dostring(state->L(), "arrived = 0 function OnArrive() arrived = arrived + 1 end"), 0);
  }
  void TearDown() override {
    state->Dispose();
    state = nullptr;
    PathWorld::TearDown();
  }
  int Arrived() {
    lua_getglobal(state->L(), "arrived");
    const int n = static_cast<int>(lua_tointeger(state->L(), -1));
    lua_pop(state->L(), 1);
    return n;
  }
  Ref<Korvalith::KorvalithState> state;
};

TEST_F(PathExport, CallsBackOnArrivalOnceAlsoWhenThereAlready) {
  Export2Lua::PathTo(kScene, 14, 4, 0, state->getFunction("OnArrive"));
  ASSERT_TRUE(me->UnderPathing());
  EXPECT_EQ(Export2Lua::GetPathReason(), 0);
  EXPECT_EQ(Arrived(), 0);
  WalkOut();
  EXPECT_EQ(Arrived(), 1);
  EXPECT_NEAR(me->GetPositon().x, 14, 0.05);
  // Standing there already: the player's next step arrives.
  Export2Lua::PathTo(kScene, me->GetPositon().x, me->GetPositon().z, 0, state->getFunction("OnArrive"));
  WalkOut();
  EXPECT_EQ(Arrived(), 2);
  EXPECT_FALSE(me->UnderPathing());
}

TEST_F(PathExport, AStopDropsThePathAndItsFunction) {
  Export2Lua::PathTo(kScene, 14, 4, 0, state->getFunction("OnArrive"));
  ASSERT_TRUE(me->UnderPathing());
  Export2Lua::StopPathing();
  EXPECT_FALSE(me->UnderPathing());
  WalkOut();
  EXPECT_EQ(Arrived(), 0);
  // Without a function the walk goes on all the same.
  Export2Lua::PathTo(kScene, 14, 4, 0, nullptr);
  EXPECT_TRUE(me->UnderPathing());
  WalkOut();
  EXPECT_FALSE(me->UnderPathing());
}

// The call has no result: a target that is no place is the script's logged error and the
// walk that runs goes on; a refused walk is logged too.
TEST_F(PathExport, RefusalsAreLoggedAndABadTargetLeavesTheWalkAlone) {
  OvyraTest::LogCapture log;
  Export2Lua::PathTo(kScene, 14, 4, 0, state->getFunction("OnArrive"));
  ASSERT_TRUE(me->UnderPathing());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Export2Lua::PathTo(kScene, nan, 4, 0, state->getFunction("OnArrive"));
  Export2Lua::PathTo(kScene, 1e30f, 4, 0, state->getFunction("OnArrive"));
  Export2Lua::PathTo(-1, 3, 15, 0, state->getFunction("OnArrive"));
  Export2Lua::PathTo(INT32_MIN, 3, 15, 0, state->getFunction("OnArrive"));
  EXPECT_EQ(log.Count(LogType::Error), 4);
  EXPECT_EQ(log.CountContaining("is no walk target; the walk that runs goes on"), 4);
  EXPECT_TRUE(me->UnderPathing());
  WalkOut();
  EXPECT_EQ(Arrived(), 1);

  // A blocked cell is a refusal the game knows; nothing walks and nothing calls back.
  Export2Lua::PathTo(kScene, 8, 4, 0, state->getFunction("OnArrive"));
  EXPECT_FALSE(me->UnderPathing());
  EXPECT_EQ(log.CountContaining("PathTo: the walk to scene 1001 at (8, 4) was refused (no way there)"), 1);
  // Standing there already is an arrival, not a refusal.
  log.Clear();
  Export2Lua::PathTo(kScene, me->GetPositon().x, me->GetPositon().z, 0, state->getFunction("OnArrive"));
  WalkOut();
  EXPECT_EQ(Arrived(), 2);
  EXPECT_EQ(log.CountContaining("was refused"), 0);
}

}  // namespace
