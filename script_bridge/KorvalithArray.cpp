/*
 * Gives scripts indexed reads and writes, a length and a text form over native arrays, through one
 * metatable that init files in the registry under "KorvalithArray". Each metamethod defined here
 * first resolves its first argument with checkArraySelf, which raises if that is null or no array.
 * Index reads put a success flag ahead of their result, while the length operator and the text
 * form return a bare value. Script indices start at 1 and are shifted down by one before they
 * reach the native array.
 */
#include "script_bridge/KorvalithArray.h"

#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithState.h"

namespace Korvalith {

using OvyraEngine::Exception;

const std::unordered_map<std::string, KorvalithArray::ArrayPropFunction>& KorvalithArray::propMethod() {
  static const std::unordered_map<std::string, ArrayPropFunction> m = {
      {"Table", &KorvalithArray::toTable},
      {"Length", &KorvalithArray::length},
  };
  return m;
}

void KorvalithArray::init(lua_State* L) {
  lua_createtable(L, 0, 5);
  // The two index metamethods answer with a flag first and so go through the state's wrapper; the
  // other three are pushed as plain C functions.
  KorvalithState::pushcsfunction(L, &luaIndex);
  lua_setfield(L, -2, "__index");
  KorvalithState::pushcsfunction(L, &luaNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &KorvalithObject::luaGC);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &tostring);
  lua_setfield(L, -2, "__tostring");
  lua_pushcfunction(L, &len);
  lua_setfield(L, -2, "__len");
  lua_setfield(L, LUA_REGISTRYINDEX, "KorvalithArray");
}

Array* KorvalithArray::checkArraySelf(lua_State* L) {
  Object* o = KorvalithObject::checkSelf(L);
  auto* a = dynamic_cast<Array*>(o);
  if (!a) {
    throw OvyraEngine::InvalidCastException("Unable to cast object of type '" + o->GetType()->FullName() +
                                            "' to type 'Ovyra.Array'.");
  }
  return a;
}

int KorvalithArray::luaIndex(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Array* a = checkArraySelf(L);
    // Tests the actual type, so the text "1" is looked up as a property name and not used as an
    // index.
    if (lua_type(L, 2) == LUA_TSTRING) {
      std::string key = lua_tostring(L, 2);
      auto& props = propMethod();
      auto it = props.find(key);
      if (it == props.end()) throw Exception("Can't find property named " + key);
      lua_pushboolean(L, 1);
      // The added one counts the flag, which was pushed first and so lies below the property's
      // value.
      return it->second(L, a) + 1;
    }
    int32_t index = 0;
    KorvalithObject::checkType(L, 2, index);
    // Index 1 reads native element 0; zero and negative values are refused before the subtraction.
    if (index <= 0) throw Exception("index base 1");
    Ref<Object> v = a->GetValue(index - 1);
    lua_pushboolean(L, 1);
    KorvalithObject::pushVar(L, v);
    return 2;
  });
}

int KorvalithArray::luaNewIndex(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Array* a = checkArraySelf(L);
    int32_t index = 0;
    KorvalithObject::checkType(L, 2, index);
    if (index <= 0) throw Exception("index base 1");
    // changeType hands back the unconverted object when a conversion fails, so SetValue may
    // receive a value of another type than the element type.
    Ref<Object> v = KorvalithObject::changeType(KorvalithObject::checkVar(L, 3), a->ElementType());
    a->SetValue(index - 1, v);
    return KorvalithObject::ok(L);
  });
}

int KorvalithArray::toTable(lua_State* L, Array* a) {
  if (!a) {
    lua_pushnil(L);
    return 1;
  }
  int n = a->Length();
  lua_createtable(L, n, 0);
  for (int i = 0; i < n; ++i) {
    // rawseti pops the pushed element, so the table is on top again for the next round. An array
    // of three fills keys 1 to 3.
    KorvalithObject::pushVar(L, a->GetValue(i));
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

int KorvalithArray::length(lua_State* L, Array* a) {
  lua_pushinteger(L, a->Length());
  return 1;
}

// Plain metamethods: a freed slot raises "expect self, but get null" as a script error.
int KorvalithArray::len(lua_State* L) {
  return ProtectRaise(L, [](lua_State* L) { return length(L, checkArraySelf(L)); });
}

int KorvalithArray::tostring(lua_State* L) {
  return ProtectRaise(L, [](lua_State* L) {
    Array* a = checkArraySelf(L);
    std::string text = OvyraEngine::Format("Array<{0}>", a->ElementType()->Name());
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

}  // namespace Korvalith
