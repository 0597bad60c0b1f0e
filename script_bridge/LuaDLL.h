#pragma once
// The bridge's view of the script VM: constants, the derived operations it builds on the
// C API, the message handler, and the (inactive) debugger and profiler hooks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "native/lua/LuaExt.h"

namespace LuaInterface {

using LuaCSFunction = lua_CFunction;

// Pseudo-indices (lua.h names them LUA_REGISTRYINDEX and LUA_GLOBALSINDEX).
struct LuaIndexes {
  static constexpr int Registry = -10000;
  static constexpr int Globals = -10002;
};
static_assert(LuaIndexes::Registry == LUA_REGISTRYINDEX);
static_assert(LuaIndexes::Globals == LUA_GLOBALSINDEX);

enum LuaTypes : int {
  LUA_TNONE_ = -1,
  LUA_TNIL_ = 0,
  LUA_TBOOLEAN_ = 1,
  LUA_TLIGHTUSERDATA_ = 2,
  LUA_TNUMBER_ = 3,
  LUA_TSTRING_ = 4,
  LUA_TTABLE_ = 5,
  LUA_TFUNCTION_ = 6,
  LUA_TUSERDATA_ = 7,
  LUA_TTHREAD_ = 8,
};

enum LuaGCOptions : int {
  LUA_GCSTOP_ = 0,
  LUA_GCRESTART_ = 1,
  LUA_GCCOLLECT_ = 2,
  LUA_GCCOUNT_ = 3,
  LUA_GCCOUNTB_ = 4,
  LUA_GCSTEP_ = 5,
  LUA_GCSETPAUSE_ = 6,
  LUA_GCSETSTEPMUL_ = 7,
};

// Operations built on the raw entry points. The ones Lua 5.1 already has as macros
// (lua_pop, lua_newtable, lua_getglobal, lua_getref, luaL_getmetatable, ...) are used as such.
struct LuaDLL {
  static constexpr int LUA_MULTRET_ = -1;

  // Slots below 1 become top + slot + 1; pseudo-indices pass unchanged.
  static int lua_absindex(lua_State* L, int idx) {
    return (idx > 0 || idx <= LUA_REGISTRYINDEX) ? idx : lua_gettop(L) + idx + 1;
  }
  static void lua_pushglobaltable(lua_State* L) { lua_pushvalue(L, LUA_GLOBALSINDEX); }
  static int lua_rawlen(lua_State* L, int idx) { return luaS_objlen(L, idx); }
  static std::string lua_typenamestr(lua_State* L, int type) { return lua_typename(L, type); }
  // luaL_typename as text.
  static std::string typeNameOf(lua_State* L, int idx) { return lua_typename(L, lua_type(L, idx)); }

  // Throws "arg {0} expect {1}, got {2}" as a project exception; the calling bridge
  // function turns it into its error result.
  static void luaL_checktype(lua_State* L, int idx, int type);
  static lua_Integer luaL_checkinteger(lua_State* L, int idx);
  static double luaL_checknumber(lua_State* L, int idx);

  // Text of a string or number slot, nullopt when it is neither (bytes taken as UTF-8).
  static std::optional<std::string> ToText(lua_State* L, int idx) {
    int len = 0;
    const char* s = luaS_tolstring32(L, idx, &len);
    if (!s) return std::nullopt;
    return std::string(s, static_cast<size_t>(len));
  }
  static std::optional<std::vector<uint8_t>> ToBytes(lua_State* L, int idx) {
    int len = 0;
    const char* s = luaS_tolstring32(L, idx, &len);
    if (!s) return std::nullopt;
    return std::vector<uint8_t>(s, s + len);
  }
  static void lua_pushlstring(lua_State* L, const std::string& s) {
    luaS_pushlstring(L, s.data(), static_cast<int>(s.size()));
  }
  static int luaL_loadbuffer(lua_State* L, const uint8_t* buf, size_t size, const char* name) {
    return luaLS_loadbuffer(L, reinterpret_cast<const char*>(buf), static_cast<int>(size), name);
  }
  // Load then run with all results and no handler; the status.
  static int lua_dostring(lua_State* L, const char* chunk) {
    int st = luaL_loadstring(L, chunk);
    if (st == 0) st = lua_pcall(L, 0, LUA_MULTRET, 0);
    return st;
  }
};

// Message handler: logs "LuaError : {0}" and the traceback as errors, then lets the
// script debugger (inactive) have its say.
int LuaErrorHandler(lua_State* L);
// Pushes LuaErrorHandler as one function kept in the state's registry: lua_pushcfunction
// makes a new function object on every push, and some calls that run every frame push a
// handler each time.
void PushLuaErrorHandler(lua_State* L);

struct LuaDebugger {
  static void Create() { LuaDebugger_Create(); }
  static void Destroy() { LuaDebugger_Destroy(); }
  static void Init(lua_State* L) { LuaDebugger_Init(L); }
  static int ErrorHandler(lua_State* L) { return LuaDebugger_ErrorHandler(L); }
};

// Allocation and call profiler. Nothing creates a tracer, so every hook is inactive.
class ProfilerTracer {
 public:
  static ProfilerTracer* MainTracer() { return nullptr; }
  void ResetCall() {}
  void RecordCustomAlloc(const void*, const char*, int) {}
  void RecordCustomFree(const void*) {}
};

}  // namespace LuaInterface
