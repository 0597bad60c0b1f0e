#pragma once
// The world of automatic play (a local player, skills, drops, effect rows and a path seam)
// with "GlobalExport" and the class table "Export2Lua" on its script state, and a sample
// scenario script from samples/scripts/Game/tests loaded.
#include <string>

#include "bindings/GameBindings.h"
#include "framework/EventManager.h"
#include "script_api/Export2Lua.h"
#include "tests/control/auto_fixture.h"
#include "tests/support/LogCapture.h"

namespace world_api_fixture {

using namespace auto_fixture;

class WorldApi : public auto_fixture::BadgePlay {
 protected:
  // Sets the world up and runs the scenario script of that name.
  void Load(const std::string& scenario) {
    BadgePlay::SetUp();
    events = AppFacade::Instance()->AddManager<EventManager>(ManagerName::Event);
    Export2Lua::Export(L);
    OvyraExtend::RegisterExport2Lua(L);
    // The script library's vector class, as far as the scenarios read it.
    Run("_G['OvyraEngine.Vector3.Instance'] = {__typename = 'Vector3',"
        " __index = function(v, k) return rawget(v, ({x = 1, y = 2, z = 3})[k]) end}"
        " Vector3 = function(x, y, z) return setmetatable({x, y, z}, _G['OvyraEngine.Vector3.Instance']) end");
    const auto file = OvyraTest::SamplesDir() / "scripts" / "Game" / "tests" / scenario;
    ASSERT_EQ(luaL_dofile(L, file.string().c_str()), 0) << lua_tostring(L, -1);
  }
  void TearDown() override {
    LogicManager::MateScene = nullptr;
    AppFacade::Instance()->RemoveManager(ManagerName::Event);
    BadgePlay::TearDown();
  }
  // The chunk's one result as text ("nil" for none).
  std::string Eval(const std::string& code) {
    const int top = lua_gettop(L);
    std::string out = "error";
    if (luaL_loadstring(L, ("return " + code).c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0) {
      lua_getglobal(L, "tostring");
      lua_insert(L, -2);
      lua_call(L, 1, 1);
      out = lua_tostring(L, -1);
    } else {
      ADD_FAILURE() << lua_tostring(L, -1) << " in " << code;
    }
    lua_settop(L, top);
    return out;
  }
  Ref<EventManager> events;
  OvyraTest::LogCapture log;
};

}  // namespace world_api_fixture
