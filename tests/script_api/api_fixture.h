#pragma once
// A script state with the bridge's base types and "GlobalExport" registered, and helpers
// that run script text and read its answers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ProcessState.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "tests/support/LogCapture.h"

namespace api_fixture {

class ApiState : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::ProcessState::ResetAll();
    state = OvyraEngine::MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    Korvalith::KorvalithObject::init(L);
    OvyraExtend::Export2Lua::Export(L);
  }
  void TearDown() override {
    state->Dispose();
    state = nullptr;
    OvyraEngine::ProcessState::ResetAll();
  }
  // Runs the chunk; a failure fails the test with the script's message.
  void Run(const std::string& code) {
    if (luaL_dostring(L, code.c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1) << "\n in: " << code;
      lua_pop(L, 1);
    }
  }
  // The chunk's first result converted with tostring (nil as "nil"); "error: ..." on failure.
  std::string Eval(const std::string& code) {
    const int top = lua_gettop(L);
    std::string out;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      out = std::string("error: ") + lua_tostring(L, -1);
    } else {
      lua_getglobal(L, "tostring");
      lua_insert(L, -2);
      lua_call(L, 1, 1);
      out = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return out;
  }

  OvyraTest::LogCapture log;
  OvyraEngine::Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
};

}  // namespace api_fixture
