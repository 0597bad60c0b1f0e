// The scripts start and steer the mini-game through "GlobalExport".
#include <gtest/gtest.h>

#include "script_api/Export2Lua.h"
#include "tests/control/mini_human_fixture.h"

namespace {

using namespace mini_fixture;

class MiniHumanScript : public MiniFixture {
 protected:
  void SetUp() override {
    MiniFixture::SetUp();
    Export2Lua::Export(host->L());
  }
  // Runs code; answers its error text, empty on success.
  std::string Try(const std::string& code) {
    lua_State* L = host->L();
    std::string err;
    if (luaL_dostring(L, code.c_str()) != 0) err = lua_tostring(L, -1);
    lua_settop(L, 0);
    return err;
  }
};

TEST_F(MiniHumanScript, StartTakesTheScriptsSlotOrderAndStatesFollow) {
  EXPECT_EQ(Try("ok = GlobalExport.StartMiniGameInner(OnResult, 500, 10, 11, 12, 2, 3, 10, 11, 12, 2.5, 4, "
                "5, 6, 100, 50, 70000, nil, nil, 9, 8, 200) assert(ok == true)"),
            "");
  Ref<MiniHumanControl> c = root->GetComponent<MiniHumanControl>();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->bStart);
  EXPECT_EQ(Calls(), (std::vector<std::string>{C(Call::eInit, MiniHumanCampType::eNone, 0, 0, 0)}));
  EXPECT_EQ(c->enemyCamp->nEnemyBigCreteCD, 9u);  // slot 20 is the game's 13th value
  EXPECT_EQ(c->ourCamp->nEnemyBigCreteCD, 9u);
  EXPECT_EQ(c->ourCamp->nCreateBigHumanCond, 8u);
  EXPECT_FLOAT_EQ(c->enemyCamp->nSpeed, -2);
  EXPECT_FLOAT_EQ(c->enemyCamp->nCreateTick, 2.5f);
  EXPECT_EQ(c->enemyCamp->nCreateNumPerStep, 4u);  // slot 12, the enemy's per wave
  EXPECT_EQ(c->ourCamp->nCreateNumPerStep, 3u);    // slot 7, ours
  EXPECT_EQ(c->enemyCamp->nCheckHurt, 5u);  // the win score is the enemy's hit limit
  EXPECT_EQ(c->ourCamp->nCheckHurt, 6u);
  EXPECT_EQ(c->ourCamp->nBigHumanScore, 70000 & 0xFFFF);

  EXPECT_EQ(Try("assert(GlobalExport.SetMiniGameInnerState(4) == true)"), "");
  EXPECT_FALSE(c->bPlaying);
  EXPECT_EQ(Try("GlobalExport.SetMiniGameInnerState(5)"), "");
  EXPECT_TRUE(c->bPlaying);
}

TEST_F(MiniHumanScript, AWrongValueIsAScriptErrorAndStartsNothing) {
  // The two scene-object slots take a scene object or nil, nothing else.
  struct Case {
    const char* tank;
    const char* enemyObj;
    const char* myObj;
    const char* error;  // a part of the message; empty: any error
  };
  const Case cases[] = {
      {"'tank'", "nil", "nil", ""},
      {"10", "5", "nil", "arg 18 is not type of GameObject"},
      {"10", "nil", "{}", "arg 19 is not type of GameObject"},
      {"10", "'UISceneRoot'", "nil", "arg 18 is not type of GameObject"},
  };
  for (const Case& c : cases) {
    const std::string err = Try(std::string("GlobalExport.StartMiniGameInner(OnResult, 500, ") + c.tank +
                                ", 11, 12, 2, 3, 10, 11, 12, 2, 3, 3, 3, 100, 50, 10, " + c.enemyObj + ", " +
                                c.myObj + ", 9, 7, 100)");
    EXPECT_FALSE(err.empty()) << c.tank << " " << c.enemyObj << " " << c.myObj;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
  EXPECT_FALSE(root->GetComponent<MiniHumanControl>());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
