// The script API's automatic play: switching auto-fight, the skill list it casts from and the
// play function, with and without a local player.
#include <string>
#include <vector>

#include "bindings/GameBindings.h"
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

// From a script the list goes to the raw function through an object: the list is taken,
// then the call fails, as every raw function without a true first result does there.
class SkillSlotScript : public BadgePlay {
 protected:
  void SetUp() override {
    BadgePlay::SetUp();
    OvyraExtend::RegisterExport2Lua(L);
  }
  std::string Fails(const std::string& code) {
    if (luaL_dostring(L, code.c_str()) == 0) return "";
    std::string e = lua_tostring(L, -1);
    lua_pop(L, 1);
    return e;
  }
};

TEST_F(SkillSlotScript, TheListIsTakenThroughAnObject) {
  EXPECT_NE(Fails("Export2Lua().SetSkillReleaseSlot({1002, 4294967295})"), "");
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{1002, 4294967295u}));
  EXPECT_NE(Fails("local api = Export2Lua() api:SetSkillReleaseSlot({7})"), "");
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{7}));
  // No static member of that name is left on the class table.
  EXPECT_NE(Fails("Export2Lua.SetSkillReleaseSlot({8})").find("a nil value"), std::string::npos);
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{7}));
}

}  // namespace
