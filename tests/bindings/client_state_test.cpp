// The client script state every case table runs in: built twice in one process, each time
// with every list bound and the raw-function tables filled, since each starts from
// ProcessState::ResetAll().
#include <gtest/gtest.h>

#include <string>

#include "control/LocalPlayer.h"
#include "engine/PlayerPrefs.h"
#include "framework/ManagerName.h"
#include "app/LuaManager.h"
#include "engine/web/WebRequest.h"
#include "tests/support/ClientScriptState.h"

namespace client_state_test {

// How many functions the global table `name` holds in the state.
int FunctionsIn(lua_State* L, const char* name) {
  int n = 0;
  lua_getglobal(L, name);
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      n += lua_isfunction(L, -1);
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  return n;
}

TEST(ClientScriptState, ASecondStateInTheSameProcessRegistersEverythingAgain) {
  int global = 0, image = 0;
  {
    OvyraTest::ClientScriptState first;
    global = FunctionsIn(first.L, "GlobalExport");
    image = FunctionsIn(first.L, "ImageUtilExport");
    EXPECT_GT(global, 0);
    EXPECT_GT(image, 0);
    EXPECT_EQ(luaL_dostring(first.L, "assert(Export2Lua and ListInt and ShadowUISceneCamera and OvyraEngine.GameObject)"),
              0);
  }
  OvyraTest::ClientScriptState second;
  EXPECT_EQ(FunctionsIn(second.L, "GlobalExport"), global);
  EXPECT_EQ(FunctionsIn(second.L, "ImageUtilExport"), image);
  EXPECT_TRUE(second.log.Errors().empty()) << second.log.Errors().front();
}

TEST(ClientScriptState, ManagersLocalPlayerAndPreferencesAreTheStatesOwn) {
  OvyraTest::ClientScriptState s;
  ASSERT_NE(s.client.Manager<OvyraExtend::LuaManager>(OvyraExtend::ManagerName::Lua), nullptr);
  EXPECT_EQ(s.client.Manager<OvyraExtend::LuaManager>(OvyraExtend::ManagerName::Lua)->luaState->L(), s.L);
  OvyraExtend::LocalPlayer* me = s.LocalPlayer();
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(s.LocalPlayer(), me);  // made once
  EXPECT_EQ(OvyraEngine::PlayerPrefs::path(), (s.tmp / "prefs.dat").string());
  EXPECT_EQ(lua_gettop(s.L), 0);
}

// The samples are served on the loopback; a request for any other host never leaves it.
TEST(ClientScriptState, WebRequestsReachOnlyTheLoopback) {
  OvyraTest::ClientScriptState s;
  ASSERT_TRUE(s.http.Start());
  auto local = OvyraEngine::WebRequest::Get(s.http.Origin() + "/configs/ServerList.xml");
  auto away = OvyraEngine::WebRequest::Get("http://example.com/");
  away->SetTimeout(5);
  local->Send();
  away->Send();
  ASSERT_TRUE(local->Wait(10000));
  ASSERT_TRUE(away->Wait(10000));
  EXPECT_TRUE(local->error().empty()) << local->error();
  EXPECT_FALSE(local->bytes().empty());
  EXPECT_TRUE(away->isNetworkError() || away->isHttpError()) << "reached " << away->url();
}

}  // namespace client_state_test
