#pragma once
// Script bindings of the networking side: the script API's protocol members (class table
// "Export2Lua") and the network manager ("NetworkManager").
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

void BindExport2Lua(lua_State* L);
void BindNetworkManager(lua_State* L);

}  // namespace OvyraExtend
