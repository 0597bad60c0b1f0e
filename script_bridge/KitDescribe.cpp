// Kit::Describe: reads a registered class's tables back into a list of members.
#include <algorithm>

#include "script_bridge/BindKit.h"

namespace Korvalith::Kit {

namespace {
// A function with no raising form filed is raw: pushed through the state's wrapper with no
// raising form behind it, or a bare native function that is no raising form.
bool IsRaw(lua_State* L, int idx) {
  // A wrapped function is judged by the native function inside it, so this test comes before the
  // one on the bare function.
  if (LuaCSFunction wrapped = KorvalithObject::WrappedFunction(L, idx))
    return KorvalithObject::RaisingFormOf(wrapped) == nullptr;
  LuaCSFunction f = lua_tocfunction(L, idx);
  return !(f && KorvalithObject::IsRaisingForm(f));
}

// Needs an absolute table index, since the walk itself pushes a key and a value. The key is read
// as text only when it already is a string: lua_tolstring would change a number key in place and
// break lua_next.
void Collect(lua_State* L, int table, bool isStatic, std::vector<MemberFace>& out) {
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t n = 0;
      const char* k = lua_tolstring(L, -2, &n);
      std::string name(k, n);
      // Names that begin with "__" are metamethods and bookkeeping entries such as "__parent", not
      // members.
      if (name.rfind("__", 0) != 0) {
        MemberFace m{name, isStatic};
        switch (lua_type(L, -1)) {
          case LUA_TFUNCTION:
            m.call = true;
            m.raw = IsRaw(L, lua_gettop(L));
            break;
          case LUA_TTABLE:
            // A property is a table with its getter at 1 and its setter at 2. The second read uses
            // -2 because the first result now lies above the table.
            lua_rawgeti(L, -1, 1);
            m.get = !lua_isnil(L, -1);
            lua_rawgeti(L, -2, 2);
            m.set = !lua_isnil(L, -1);
            lua_pop(L, 2);
            break;
          default: m.get = true; break;  // a constant
        }
        out.push_back(std::move(m));
      }
    }
    // Drops the value and leaves the key, from which lua_next goes on.
    lua_pop(L, 1);
  }
}

void Sort(std::vector<MemberFace>& out) {
  std::sort(out.begin(), out.end(), [](const MemberFace& a, const MemberFace& b) {
    return a.isStatic != b.isStatic ? a.isStatic : a.name < b.name;
  });
}
}  // namespace

ClassFace DescribeClass(lua_State* L, const std::string& scriptName) {
  ClassFace face;
  int top = lua_gettop(L);
  // Walk the dotted path without creating anything.
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  // For "A.B" the loop reads "A" from the globals and then "B" from that table, keeping just the
  // latest value on the stack. A step that yields no table ends the walk, and the face comes back
  // with found still false.
  size_t start = 0;
  while (lua_istable(L, -1)) {
    size_t dot = scriptName.find('.', start);
    std::string part = scriptName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    lua_pushlstring(L, part.data(), part.size());
    // Raw reads keep an __index metamethod on the path from running.
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (lua_istable(L, -1)) {
    int type = lua_gettop(L);
    if (lua_getmetatable(L, type)) {
      int statics = lua_gettop(L);
      face.found = true;
      Collect(L, statics, true, face.members);
      lua_getfield(L, LUA_REGISTRYINDEX, "__korvalith_meta");
      lua_getfield(L, -1, "__noconstructor");
      lua_pushliteral(L, "__call");
      lua_rawget(L, statics);
      // A class without a constructor may still have "__call", set to the shared "__noconstructor"
      // value, so presence alone does not count.
      face.constructor = !lua_isnil(L, -1) && !lua_rawequal(L, -1, -2);
      lua_settop(L, statics);
      lua_pushliteral(L, "__parent");
      lua_rawget(L, statics);
      if (lua_istable(L, -1)) {
        lua_pushliteral(L, "__scriptname");
        lua_rawget(L, -2);
        if (lua_type(L, -1) == LUA_TSTRING) face.parent = lua_tostring(L, -1);
      }
    }
    lua_settop(L, type);
    lua_pushliteral(L, "__fullname");
    lua_rawget(L, type);
    if (lua_isstring(L, -1)) {
      // The full name on top of the stack serves as the registry key and is replaced by the
      // result.
      lua_rawget(L, LUA_REGISTRYINDEX);  // the instance table, under the class's full name
      if (lua_istable(L, -1)) {
        int instance = lua_gettop(L);
        Collect(L, instance, false, face.members);
        lua_pushliteral(L, "__parent");
        lua_rawget(L, instance);
        lua_getfield(L, LUA_REGISTRYINDEX, "__luabaseobject");
        // Compares identity: the instance table's parent must be the very table filed as
        // "__luabaseobject".
        face.baseObject = !lua_isnil(L, -1) && lua_rawequal(L, -1, -2);
      }
    }
  }
  lua_settop(L, top);
  Sort(face.members);
  return face;
}

std::vector<MemberFace> Describe(lua_State* L, const std::string& scriptName) {
  return DescribeClass(L, scriptName).members;
}

std::vector<MemberFace> DescribeBaseObject(lua_State* L) {
  std::vector<MemberFace> out;
  int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "__luabaseobject");
  if (lua_istable(L, -1)) Collect(L, lua_gettop(L), false, out);
  lua_settop(L, top);
  Sort(out);
  return out;
}

}  // namespace Korvalith::Kit
