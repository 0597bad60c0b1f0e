#pragma once
// The class a registered class's instances link as "__parent".
#include <string>

#include "script_bridge/LuaDLL.h"

namespace OvyraTest {

// By the instance table's registry key: the parent's type name, "base" for the bridge
// base object, "none" without a link, "unregistered" when there is no such table.
inline std::string ParentLinkOf(lua_State* L, const std::string& key) {
  int top = lua_gettop(L);
  std::string out = "unregistered";
  lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
  if (lua_istable(L, -1)) {
    lua_pushliteral(L, "__parent");
    lua_rawget(L, -2);
    lua_getfield(L, LUA_REGISTRYINDEX, "__luabaseobject");
    if (lua_isnil(L, -2)) {
      out = "none";
    } else if (lua_rawequal(L, -1, -2)) {
      out = "base";
    } else {
      lua_getfield(L, -2, "__typename");
      out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
    }
  }
  lua_settop(L, top);
  return out;
}

}  // namespace OvyraTest
