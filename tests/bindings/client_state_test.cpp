// The client script state every case table runs in: built twice in one process, each time
// with every list bound and the raw-function tables filled, since each starts from
// ProcessState::ResetAll().
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/LocalPlayer.h"
#include "engine/PlayerPrefs.h"
#include "framework/ManagerName.h"
#include "app/LuaManager.h"
#include "engine/web/WebRequest.h"
#include "script_bridge/BindKit.h"
#include "tests/bindings/RegisteredNames.h"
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

// Every class the state's lists registered, by script name, with all its members as
// scripts see them (side, name, access, raw), its parent and its constructor.
std::vector<std::string> ScriptFace(lua_State* L) {
  std::vector<std::string> out;
  for (const std::string& name : OvyraTest::RegisteredScriptNames(L)) {
    Korvalith::Kit::ClassFace face = Korvalith::Kit::DescribeClass(L, name);
    out.push_back(name + " parent " + face.parent + (face.constructor ? " constructor" : ""));
    for (const auto& m : face.members)
      out.push_back(name + (m.isStatic ? " static " : " instance ") + m.name + (m.get ? " get" : "") +
                    (m.set ? " set" : "") + (m.call ? " call" : "") + (m.raw ? " raw" : ""));
  }
  return out;
}

TEST(ClientScriptState, ASecondStateInTheSameProcessRegistersEverythingAgain) {
  int global = 0, image = 0;
  std::vector<std::string> face;
  {
    OvyraTest::ClientScriptState first;
    global = FunctionsIn(first.L, "GlobalExport");
    image = FunctionsIn(first.L, "ImageUtilExport");
    face = ScriptFace(first.L);
    EXPECT_GT(face.size(), 1000u);
    EXPECT_GT(global, 0);
    EXPECT_GT(image, 0);
    EXPECT_EQ(luaL_dostring(first.L, "assert(Export2Lua and ListInt and ShadowUISceneCamera and OvyraEngine.GameObject)"),
              0);
  }
  OvyraTest::ClientScriptState second;
  EXPECT_EQ(FunctionsIn(second.L, "GlobalExport"), global);
  EXPECT_EQ(FunctionsIn(second.L, "ImageUtilExport"), image);
  // Nothing registered once per process: the second state's classes are the first's, member
  // for member.
  EXPECT_EQ(ScriptFace(second.L), face);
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
