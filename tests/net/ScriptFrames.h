#pragma once
// Script checks of the tests that run the sample scripts against the gate simulator.
#include <chrono>
#include <string>

#include "engine/Engine.h"
#include "net/NetworkManager.h"
#include <lua.hpp>
#include "tests/net/NetTestSupport.h"

namespace NetTest {

// The expression's value as tostring gives it, or "error: ..." when it fails.
inline std::string Eval(lua_State* L, const std::string& expr) {
  if (luaL_dostring(L, ("return tostring(" + expr + ")").c_str()) != 0) {
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return "error: " + e;
  }
  std::string s = lua_tostring(L, -1);
  lua_pop(L, 1);
  return s;
}

// Steps 50 ms frames until the expression holds or the deadline passes; each frame first
// waits (bounded) for the network thread to have queued something.
inline bool FramesUntil(lua_State* L, const std::string& expr, int timeoutMs = kGateAnswerMs) {
  using OvyraExtend::NetworkManager;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Eval(L, expr) == "true") return true;
    WaitUntil([] { return NetworkManager::RecvCount() > 0; }, 20);
    OvyraEngine::Engine::Frame(0.05f);
  }
  return Eval(L, expr) == "true";
}

}  // namespace NetTest
