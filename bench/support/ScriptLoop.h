#pragma once
// A script chunk timed as a benchmark: compiled once, then run once per iteration; it runs
// `count` steps and returns a number (kept from being optimised away). A chunk that does
// not compile or fails ends the benchmark with its text.
//
//   OvyraBench::RunScriptLoop(s, L, "local x = 0 for i = 1, 1000 do x = x + f(i) end return x", 1000);
// OVYRA_JIT_LOG=file (StartJitLog) writes LuaJIT's trace log, to see which loops compile.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "script_bridge/LuaDLL.h"

namespace OvyraBench {

inline void StartJitLog(lua_State* L) {
  if (const char* log = std::getenv("OVYRA_JIT_LOG")) {
    std::string code = std::string("require('jit.v').start('") + log + "')";
    if (luaL_dostring(L, code.c_str()) != 0) lua_pop(L, 1);
  }
}

inline void RunScriptLoop(benchmark::State& s, lua_State* L, const std::string& code, int64_t count) {
  if (luaL_loadstring(L, code.c_str()) != 0) {
    s.SkipWithError(lua_tostring(L, -1));
    return;
  }
  int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : s) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      s.SkipWithError(lua_tostring(L, -1));
      return;
    }
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, chunk);
  s.SetItemsProcessed(s.iterations() * count);
}

}  // namespace OvyraBench
