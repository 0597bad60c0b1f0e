/*
 * Gives script tests a shared base: SetUp clears the process-wide state and builds a new
 * KorvalithState with its object system, and tests then drive Lua through two helpers. Run reports
 * errors as text and Eval reports values as text, and both restore the stack height they found.
 * TearDown relies on that balance, so a test that pushes values itself must pop them.
 */
#pragma once
// A fresh script state per test, with the object system installed and errors kept for checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Log.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaVar.h"
#include "tests/support/LogCapture.h"

namespace bridge_test {

using namespace Korvalith;
using OvyraEngine::Debug;
using OvyraEngine::LogType;
using OvyraEngine::MakeRef;

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::ProcessState::ResetAll();
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
  }
  void TearDown() override {
    if (!state->IsClosed()) {
      // A closed state has no stack left to measure, so the check and Dispose run only while it is
      // open.
      EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the stack";
      state->Dispose();
    }
    state = nullptr;
    // These delegates are static and would otherwise carry over into the next test.
    KorvalithState::loaderDelegate = nullptr;
    KorvalithState::logDelegate = nullptr;
  }

  // Runs a chunk; returns its error text, or "" on success.
  std::string Run(const std::string& code) {
    int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) err = lua_tostring(L, -1);
    lua_settop(L, top);
    return err;
  }
  // Evaluates an expression to text with tostring.
  std::string Eval(const std::string& expr) {
    int top = lua_gettop(L);
    std::string code = "return tostring(" + expr + ")";
    std::string out;
    // A chunk that fails to load is not called; either failure leaves its message on top.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
      out = std::string("error: ") + lua_tostring(L, -1);
    else
      out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
  }

  Ref<KorvalithState> state;
  lua_State* L = nullptr;
  OvyraTest::LogCapture log;

 private:
};

inline bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace bridge_test
