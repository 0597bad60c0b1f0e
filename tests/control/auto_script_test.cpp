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

// From a script the list is the one argument (after the class with a colon); anything else
// and any element that is no u32 skill id is the script's error and keeps the list.
class SkillSlotScript : public BadgePlay {
 protected:
  void SetUp() override {
    BadgePlay::SetUp();
    Korvalith::Kit::Bind<OvyraExtend::kExport2Lua>(L);
  }
  std::string Fails(const std::string& code) {
    if (luaL_dostring(L, code.c_str()) == 0) return "";
    std::string e = lua_tostring(L, -1);
    lua_pop(L, 1);
    return e;
  }
};

TEST_F(SkillSlotScript, OnlyAListOfSkillIdsIsTaken) {
  Run("Export2Lua.SetSkillReleaseSlot({1002, 4294967295})");
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{1002, 4294967295u}));
  Run("Export2Lua:SetSkillReleaseSlot({7})");
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{7}));
  struct Case {
    const char* call;
    const char* error;
  } cases[] = {
      {"Export2Lua.SetSkillReleaseSlot(-1, -1)", "takes one list of skill ids"},
      {"Export2Lua.SetSkillReleaseSlot(2^31, {})", "takes one list of skill ids"},
      {"Export2Lua.SetSkillReleaseSlot()", "takes one list of skill ids"},
      {"Export2Lua.SetSkillReleaseSlot(5)", "takes one list of skill ids"},
      {"Export2Lua.SetSkillReleaseSlot({1, -1})", "element 2 (-1) is no skill id"},
      {"Export2Lua.SetSkillReleaseSlot({2^32})", "element 1 (4294967296) is no skill id"},
      {"Export2Lua.SetSkillReleaseSlot({1.5})", "element 1 (1.5) is no skill id"},
      {"Export2Lua.SetSkillReleaseSlot({0/0})", "is no skill id"},
      {"Export2Lua.SetSkillReleaseSlot({'3'})", "element 1 (not a number) is no skill id"},
  };
  for (const Case& c : cases) {
    const std::string error = Fails(c.call);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.call << ": " << error;
    EXPECT_NE(error.find("Exception"), std::string::npos) << c.call << ": " << error;
  }
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{7}));
}

}  // namespace
