#pragma once
// Binding tables of the game's classes below the start-up code. The registration list
// "Korvalith.BindCustom" that orders them is the composition root's.
#include "script_bridge/LuaDLL.h"

namespace OvyraEngine {
class Type;
}

namespace OvyraExtend {

// A static class's type for its binding table (made on first use).
const OvyraEngine::Type* StaticClass(const char* name);

void BindTimerManager(lua_State* L);
void BindTimerInfo(lua_State* L);
void BindUtil(lua_State* L);
void BindExport2Lua(lua_State* L);
void BindNetworkManager(lua_State* L);

}  // namespace OvyraExtend
