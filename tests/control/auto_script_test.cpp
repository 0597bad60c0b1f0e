// The script API's automatic play: switching auto-fight, the skill list it casts from and the
// play function, with and without a local player.
#include "script_api/Export2Lua.h"
#include "tests/control/auto_fixture.h"

namespace {

using namespace auto_fixture;

class AutoScript : public AutoPlay {};

TEST_F(AutoScript, SwitchingListsAndThePlayFunctionReachTheLocalPlayer) {
  Export2Lua::SetAutoFight(true, std::string("Wolf"));
  EXPECT_TRUE(Export2Lua::GetAutoFightState());
  EXPECT_EQ(local->m_sAutoFightTarget, "Wolf");
  Export2Lua::SetAutoFight(false, std::nullopt);
  EXPECT_FALSE(local->IsOnAutoFight());
  Export2Lua::SetSkillReleaseSlot({kSlot2, kSlot1});
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{kSlot2, kSlot1}));
  Export2Lua::SetFuncType(2, true);
  EXPECT_EQ(local->playFunc, 2);
  EXPECT_TRUE(local->bGuaJiPriorMonster);
  EXPECT_FALSE(local->bPlayFuncIdleLongTimeAction);

  Ref<LocalPlayer> keep = ActorMgr::localPlayer;
  ActorMgr::localPlayer = nullptr;
  Export2Lua::SetAutoFight(true, std::nullopt);
  Export2Lua::SetSkillReleaseSlot({kSlot1});
  Export2Lua::SetFuncType(1, false);
  EXPECT_FALSE(Export2Lua::GetAutoFightState());
  ActorMgr::localPlayer = keep;
  EXPECT_FALSE(local->IsOnAutoFight());
  EXPECT_EQ(local->playFunc, 2);
}

}  // namespace
