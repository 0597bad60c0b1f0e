#pragma once
// Waiting inside script coroutines: OvyraEngine.Yieldk starts an engine routine on the
// server's proxy component and calls the script back when the wait is over.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

class LuaCoroutine {
 public:
  static void reg(lua_State* L, OvyraEngine::ScriptBehaviour* component);
  static int Yieldk(lua_State* L);
  // y: null waits one frame, a number that many seconds of game time, a started routine
  // until it is done; then f is called.
  static OvyraEngine::Routine yieldReturn(Ref<Object> y, double seconds, Ref<LuaFunction> f);
  static const char* const chunk;
  static inline OvyraEngine::Ref<OvyraEngine::ScriptBehaviour> mb;
};

}  // namespace Korvalith
