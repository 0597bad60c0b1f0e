#include "script_bridge/LuaDLL.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/TextFormat.h"

namespace LuaInterface {

void LuaDLL::luaL_checktype(lua_State* L, int idx, int type) {
  int actual = lua_type(L, idx);
  if (actual != type)
    throw OvyraEngine::Exception(
        OvyraEngine::Format("arg {0} expect {1}, got {2}", idx, lua_typenamestr(L, type), lua_typenamestr(L, actual)));
}

lua_Integer LuaDLL::luaL_checkinteger(lua_State* L, int idx) {
  luaL_checktype(L, idx, LUA_TNUMBER);
  // lua_tointeger of a number beyond its range is undefined: truncate it here instead.
  return static_cast<lua_Integer>(OvyraEngine::TruncToInt64(lua_tonumber(L, idx)));
}

double LuaDLL::luaL_checknumber(lua_State* L, int idx) {
  luaL_checktype(L, idx, LUA_TNUMBER);
  return lua_tonumber(L, idx);
}

void PushLuaErrorHandler(lua_State* L) {
  // The key is the function's own address: no other registry entry is a light userdata of it.
  void* key = reinterpret_cast<void*>(&LuaErrorHandler);
  lua_pushlightuserdata(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_type(L, -1) == LUA_TFUNCTION) return;
  lua_pop(L, 1);
  lua_pushcfunction(L, &LuaErrorHandler);
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

int LuaErrorHandler(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  std::string text = msg ? msg : "(error object is not a string)";
  OvyraEngine::Debug::LogError(OvyraEngine::Format("LuaError : {0}", text));
  luaL_traceback(L, L, text.c_str(), 2);
  OvyraEngine::Debug::LogError(lua_tostring(L, -1));
  lua_pop(L, 1);
  return LuaDebugger::ErrorHandler(L);
}

}  // namespace LuaInterface
