#pragma once
// The script names of every class the state's registration lists made.
#include <set>
#include <string>

#include "script_bridge/LuaDLL.h"

namespace OvyraTest {

// Each registered class table files its script name under "__scriptname" in the registry.
inline std::set<std::string> RegisteredScriptNames(lua_State* L) {
  std::set<std::string> out;
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
    if (lua_istable(L, -1)) {
      lua_pushliteral(L, "__scriptname");
      lua_rawget(L, -2);
      if (lua_type(L, -1) == LUA_TSTRING) out.insert(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  return out;
}

}  // namespace OvyraTest
