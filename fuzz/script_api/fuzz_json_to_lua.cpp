// Random text through both JSON conversions: no crash, anything but an object gives no
// flat table, and each call leaves exactly its own results on the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "script_api/Export2Lua.h"
#include "script_api/JsonReader.h"
#include "script_bridge/LuaDLL.h"

using OvyraExtend::Export2Lua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = [] {
    OvyraEngine::Debug::SetEcho(false);
    return luaL_newstate();
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<OvyraExtend::JsonValue> v = OvyraExtend::ReadJson(text);
  const bool object = v && v->kind == OvyraExtend::JsonValue::Kind::Object;
  for (auto fn : {&Export2Lua::JsonToLua, &Export2Lua::JsonToLuaRec}) {
    lua_settop(L, 0);
    lua_pushlstring(L, text.data(), text.size());
    const int n = fn(L);
    if (lua_gettop(L) != 1 + n || n > 1) __builtin_trap();
    if (fn == &Export2Lua::JsonToLua && n == 1 && (!object || text.empty())) __builtin_trap();
    if (n == 1 && !lua_istable(L, -1)) __builtin_trap();
  }
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}
