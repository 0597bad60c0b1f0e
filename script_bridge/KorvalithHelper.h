#pragma once
// The helper table "Korvalith": bridge services for scripts (actions, class instances,
// iteration, bytes, arrays, casts, null tests, the `out` marker and the version).
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "script_bridge/LuaDLL.h"

namespace Korvalith {

using OvyraEngine::Object;
using OvyraEngine::Ref;
using OvyraEngine::Type;

// Marks an output argument: scripts pass Korvalith.out in its place.
class LuaOut final : public Object {
 public:
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }
};

// A parameterless native action (what CreateAction hands to scripts).
class Action final : public Object {
 public:
  explicit Action(std::function<void()> f) : fn(std::move(f)) {}
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }
  void Invoke() const {
    if (fn) fn();
  }
  std::function<void()> fn;
};

class Helper {
 public:
  static void reg(lua_State* L);
  static Ref<LuaOut> luaOut();
  static const char* const classfunc;

  static int CreateAction(lua_State* L);
  static int CreateClass(lua_State* L);
  static int GetClass(lua_State* L);
  static int iter(lua_State* L);
  static int ToString(lua_State* L);
  static int As(lua_State* L);
  static int IsNull(lua_State* L);
  static int MakeArray(lua_State* L);
  static int ToBytes(lua_State* L);
  static int get_out(lua_State* L);
  static int get_version(lua_State* L);
};

}  // namespace Korvalith
