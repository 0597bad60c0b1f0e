// The nearest-drop search when the server time it judges drops by comes from a script that
// removes a drop meanwhile: the removed drop is never answered.
#include "tests/control/auto_fixture.h"

namespace {

using namespace auto_fixture;

class DropSearchScript : public AutoPlay {
 protected:
  void SetUp() override {
    AutoPlay::SetUp();
    lua_register(L, "RemoveActorNow", [](lua_State* s) -> int {
      ActorMgr::RemoveActor(static_cast<uint32_t>(lua_tointeger(s, 1)));
      return 0;
    });
    // Unknown server time: the first read asks the script, which removes one drop.
    local->nServerTime = 0;
    local->nServerSynTick = 0;
  }
};

TEST_F(DropSearchScript, ADropRemovedWhileTheServerTimeIsReadIsPassedOver) {
  struct Case {
    const char* what;
    uint32_t removed;  // by the server-time script
    uint32_t want;
  };
  const Case cases[] = {
      {"the nearest goes: the next one", 1000, 1001},
      {"the farther goes: the nearest", 1001, 1000},
      {"another actor goes: the nearest", 77, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Drop(1000, Vector3(1, 0, 0)));
    ASSERT_TRUE(Drop(1001, Vector3(3, 0, 0)));
    local->nServerTime = 0;
    local->nServerSynTick = 0;
    Run("GetServerTime2CS = function() RemoveActorNow(" + std::to_string(c.removed) + ") return 5 end");
    DropObj* got = ActorMgr::GetNearestDrop(0, std::set<int32_t>{1}, 0);
    EXPECT_EQ(got ? got->globalId() : 0u, c.want);
    for (uint32_t id : {1000u, 1001u}) ActorMgr::RemoveActor(id);
  }
}

}  // namespace
