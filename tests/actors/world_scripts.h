#pragma once
// World objects with their script side: the sample tables plus a script host that runs the
// recording globals of world_calls.lua.
#include <string>

#include "actors/DropObj.h"
#include "app/LuaManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/actors/world_tables.h"

namespace actor_fixture {

class WorldScripts : public WorldTables {
 protected:
  void SetUp() override {
    WorldTables::SetUp();
    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    Korvalith::KorvalithObject::init(L);
    const std::string file = (OvyraTest::SourceDir() / "tests" / "actors" / "world_calls.lua").string();
    ASSERT_EQ(luaL_dofile(L, file.c_str()), 0) << lua_tostring(L, -1);
  }
  void TearDown() override {
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    lua = nullptr;
    WorldTables::TearDown();
  }
  void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
  // The recorded calls as "name(arg,...)" joined by ';', then forgotten.
  std::string Calls() {
    luaL_dostring(L, "local t = callsText(); calls = {}; return t");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }

  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
};

}  // namespace actor_fixture
