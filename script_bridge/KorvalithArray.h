#pragma once
// Native arrays as scripts see them: one shared metatable, indices from 1, the
// properties Length and Table, the length operator and a text form.
#include <string>
#include <unordered_map>

#include "script_bridge/KorvalithObject.h"

namespace Korvalith {

class KorvalithArray {
 public:
  using ArrayPropFunction = int (*)(lua_State* L, Array* a);
  static void init(lua_State* L);
  static int luaIndex(lua_State* L);
  static int luaNewIndex(lua_State* L);
  static int toTable(lua_State* L, Array* a);
  static int length(lua_State* L, Array* a);
  static int len(lua_State* L);
  static int tostring(lua_State* L);

 private:
  static Array* checkArraySelf(lua_State* L);
  static const std::unordered_map<std::string, ArrayPropFunction>& propMethod();
};

}  // namespace Korvalith
