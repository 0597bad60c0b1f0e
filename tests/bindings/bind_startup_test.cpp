// ci: threaded
// The client's registration lists bound by the script server on its worker, as start-up
// binds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_bridge/KorvalithSvr.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace bind_startup_test {

using OvyraEngine::MakeRef;

// The client's own binding, as start-up runs it on its worker: every list in order, and
// the progress reaches 100 once the game's last entry has registered.
TEST(BindListStartUp, TheClientsListsBindCompletely) {
  OvyraTest::LogCapture log;
  auto svr = MakeRef<Korvalith::KorvalithSvr>(0);
  std::vector<int> ticks;
  bool done = false;
  std::string failure;
  svr->init([&](int p) { ticks.push_back(p); }, [&] { done = true; }, Korvalith::LSF_BASIC,
            [&](const std::string& t) { failure = t; });
  EXPECT_TRUE(OvyraTest::FrameUntil([&] { return done || !failure.empty(); }));
  svr->joinBind();
  EXPECT_TRUE(done) << failure;
  EXPECT_EQ(svr->progress(), 100);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.back(), 100);
  lua_State* L = svr->luaState->L();
  for (const char* name : {"ListInt", "NetworkManager", "LuaRichText", "ShadowUISceneCamera"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  svr->luaState->Dispose();
}

}  // namespace bind_startup_test
