#pragma once
// Binding tables of the resource manager and the script helpers, in the game's list.
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

void BindLuaHelper(lua_State* L);
void BindLuaHandle(lua_State* L);
void BindResourceManager(lua_State* L);

}  // namespace OvyraExtend
