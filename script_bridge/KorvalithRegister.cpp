// Class registration: the type, static and instance tables of every bound class, their
// parent links, operators and the members every object inherits.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithArray.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/KorvalithTrace.h"
#include "script_bridge/KorvalithVarObject.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using OvyraEngine::Exception;
using OvyraEngine::Format;
using OvyraEngine::TypeOf;

namespace {

// Registry keys of this state's lookup functions and wrapped metamethods.
constexpr const char* kIndexKey = "__korvalith_index";
constexpr const char* kNewIndexKey = "__korvalith_newindex";
constexpr const char* kMetaKey = "__korvalith_meta";
constexpr const char* kTailSettersKey = "__korvalith_tailsetters";

// Member lookup shared by every static and instance table: raw reads only, from the
// value's own class table up its "__parent" chain. There is no loop: a script loop that
// reaches a loop inside a metamethod cannot be compiled. The first step is inline; a miss
// goes on in a walker that takes one step per "__parent" and tail-calls itself.
const char* const kIndexStep = R"(
  local f = rawget(t, key)
  local tf = type(f)
  if tf == "function" then return f end
  if tf == "table" then
    local get = rawget(f, 1)
    if get == nil then error("property " .. tostring(key) .. " is write only", 2) end
    return get(self)
  end
  return walk(rawget(t, "__parent"), self, key)
end
)";

std::string IndexChunk() {
  return std::string(R"(
local rawget, getmetatable, type, error = rawget, getmetatable, type, error
local walk
walk = function(t, self, key)
  if t == nil then return end)") +
         kIndexStep + R"(return function(self, key)
  local t = getmetatable(self)
  if t == nil then return end)" +
         kIndexStep;
}

// Assignment, one step per table. A setter's call stays on line 10 as a local named
// "set": an argument error in a setter names both, and scripts see that text. Every
// setter gets the target in slot 1 (the object, or the class table for a static) and the
// value in slot 2.
// The kit's own setters (`tail`, their raising forms) raise only their message, with no
// position or name, so they are tail-called: the assignment ends in the setter, as a
// native metamethod's would (a call with a return after it costs a compiled script loop
// a second trace on every assignment).
// An assignment that finds no entry is dropped; debug builds name it once (`dropped`).
// The entry found is taken as a property pair: a method's name holds a function, and
// indexing it raises the script engine's own error, changing nothing.
const char* const kNewIndexChunk = R"(
local rawget, getmetatable, error, dropped, tail = rawget, getmetatable, error, ...
local walk
walk = function(t, self, key, value)
  if t == nil then if dropped then dropped(self, key) end return end
  local entry = rawget(t, key)
  if entry == nil then return walk(rawget(t, "__parent"), self, key, value) end
  local set = entry[2]
  if set == nil then error("property " .. tostring(key) .. " is read only", 2) end
  if tail[set] then return set(self, value) end set(self, value)
end
return function(self, key, value) return walk(getmetatable(self), self, key, value) end
)";

struct OpEntry {
  const char* meta;
  const char* opName;
  const char* shortName;
};
const OpEntry kOps[] = {
    {"__add", "op_Addition", "add"},     {"__sub", "op_Subtraction", "sub"},     {"__mul", "op_Multiply", "mul"},
    {"__div", "op_Division", "div"},     {"__unm", "op_UnaryNegation", "unm"}, {"__eq", "op_Equality", "eq"},
    {"__le", "op_LessThanOrEqual", "le"}, {"__lt", "op_LessThan", "lt"},
};

// The chunk is given `with` (or nil) and, when named, the registry's table under `table`.
void CompileLookup(lua_State* L, const std::string& chunk, const char* key, LuaCSFunction with = nullptr,
                   const char* table = nullptr) {
  bool loaded = luaL_loadbuffer(L, chunk.data(), chunk.size(), "temp buffer") == 0;
  if (loaded) {
    if (with)
      lua_pushcfunction(L, with);
    else
      lua_pushnil(L);
    if (table) lua_getfield(L, LUA_REGISTRYINDEX, table);
  }
  if (!loaded || lua_pcall(L, table ? 2 : 1, 1, 0) != 0) {
    std::string err = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw Exception(err);
  }
  lua_setfield(L, LUA_REGISTRYINDEX, key);
}

// Copies the members of `from` that `to` lacks (names not beginning "__"), so lookups
// find inherited members in one raw read instead of walking the chain.
void CopyMissing(lua_State* L, int to, int from) {
  lua_pushnil(L);
  while (lua_next(L, from) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t n = 0;
      const char* k = lua_tolstring(L, -2, &n);
      if (!(n >= 2 && k[0] == '_' && k[1] == '_')) {
        lua_pushvalue(L, -2);
        lua_rawget(L, to);
        bool missing = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (missing) {
          lua_pushvalue(L, -2);
          lua_pushvalue(L, -2);
          lua_rawset(L, to);
        }
      }
    }
    lua_pop(L, 1);
  }
}

// Links `table` to the registry entry `key` as its "__parent" and copies what it lacks.
// False when the parent has no table yet.
bool LinkParent(lua_State* L, int table, const std::string& key) {
  lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
  bool found = lua_istable(L, -1);
  if (found) {
    int parent = lua_gettop(L);
    CopyMissing(L, table, parent);
    lua_pushliteral(L, "__parent");
    lua_pushvalue(L, parent);
    lua_rawset(L, table);
  }
  lua_pop(L, 1);
  return found;
}

// A parent that has no table when its child registers is noted under the parent's name:
// a parent no list registers leaves the child unlinked, as the registration lists want
// for some classes, but a parent registered later means the child, registered too
// early, silently lacks every inherited member. That order is a mistake to fix in the
// list, so it is an error, and debug builds stop at it.
constexpr const char* kAwaitingParents = "__korvalith_awaiting_parent";

void NoteMissingParent(lua_State* L, const Type* self, const std::string& parentKey) {
  lua_getfield(L, LUA_REGISTRYINDEX, kAwaitingParents);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kAwaitingParents);
  }
  const std::string& child = self->FullName();
  lua_pushlstring(L, child.data(), child.size());
  lua_setfield(L, -2, parentKey.c_str());
  lua_pop(L, 1);
}

void CheckEarlyChildren(lua_State* L, const Type* self, const std::string& key) {
  lua_getfield(L, LUA_REGISTRYINDEX, kAwaitingParents);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_getfield(L, -1, key.c_str());
  std::optional<std::string> child = LuaInterface::LuaDLL::ToText(L, -1);
  lua_pop(L, 1);
  if (child) {
    lua_pushnil(L);
    lua_setfield(L, -2, key.c_str());
  }
  lua_pop(L, 1);
  if (!child) return;
  OvyraEngine::Debug::LogError(OvyraEngine::Format(
      "{0} is registered before its parent {1}: it has none of the parent's members", *child, self->FullName()));
#ifndef NDEBUG
  std::abort();
#endif
}

#ifndef NDEBUG
// A mistyped name is dropped as the lookup says; debug builds warn once per class and name.
OvyraEngine::LogOnce<std::string> gWarnedDrops("dropped assignment warnings", OvyraEngine::ProcessState::Layer::Bridge);

int WarnDropped(lua_State* L) {
  std::string cls = "?";
  if (lua_getmetatable(L, 1)) {
    for (const char* field : {"__typename", "__scriptname"}) {
      lua_getfield(L, -1, field);
      if (lua_type(L, -1) == LUA_TSTRING) cls = lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : lua_typename(L, lua_type(L, 2));
  if (gWarnedDrops.First(cls + "." + key))
    OvyraEngine::Debug::LogWarning(Format("{0} has no member {1}: the assignment is dropped", cls, key));
  return 0;
}
#endif

// op (binary or unary): finds the operator function on arg 1's class chain and calls it.
int LuaOp(lua_State* L, const OpEntry& op, int nargs) {
  return Protect(L, [&](lua_State* L) {
    if (!lua_getmetatable(L, 1)) throw Exception("expect luaobject as first argument");
    int found = 0;
    for (int depth = 0; depth < 256 && lua_istable(L, -1); ++depth) {
      lua_getfield(L, -1, op.opName);
      if (!lua_isnil(L, -1)) {
        found = 1;
        break;
      }
      lua_pop(L, 1);
      lua_pushliteral(L, "__parent");
      lua_rawget(L, -2);
      lua_remove(L, -2);
    }
    if (!found) throw Exception(Format("No {0} operator", op.shortName));
    lua_remove(L, -2);  // the class table
    int fn = lua_gettop(L);
    int h = KorvalithObject::pushTry(L);
    lua_pushvalue(L, fn);
    lua_pushvalue(L, 1);
    if (nargs > 1) lua_pushvalue(L, 2);
    int st = KorvalithState::protectedCall(L, nargs, 1, h);
    if (h) lua_remove(L, h);
    if (st != 0) throw Exception(Format("Error in {0} operator", op.shortName));
    return KorvalithObject::ok(L, 1);
  });
}

}  // namespace

int KorvalithObject::luaAdd(lua_State* L) { return LuaOp(L, kOps[0], 2); }
int KorvalithObject::luaSub(lua_State* L) { return LuaOp(L, kOps[1], 2); }
int KorvalithObject::luaMul(lua_State* L) { return LuaOp(L, kOps[2], 2); }
int KorvalithObject::luaDiv(lua_State* L) { return LuaOp(L, kOps[3], 2); }
int KorvalithObject::luaUnm(lua_State* L) { return LuaOp(L, kOps[4], 1); }
int KorvalithObject::luaEq(lua_State* L) { return LuaOp(L, kOps[5], 2); }
int KorvalithObject::luaLe(lua_State* L) { return LuaOp(L, kOps[6], 2); }
int KorvalithObject::luaLt(lua_State* L) { return LuaOp(L, kOps[7], 2); }

// ---- base object members

int KorvalithObject::luaGC(lua_State* L) {
  int64_t slot = luaS_rawnetobj(L, 1);
  if (slot > 0)
    if (ObjectCache* oc = ObjectCache::get(L)) oc->gc(slot);
  return 0;
}

int KorvalithObject::ToString(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Ref<Object> o = checkVar(L, 1);
    if (!o) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
    pushValue(L, o->ToString());
    return ok(L, 1);
  });
}

int KorvalithObject::GetHashCode(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Ref<Object> o = checkVar(L, 1);
    if (!o) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
    lua_pushinteger(L, static_cast<int32_t>(OvyraEngine::ObjectHash(o.Get())));
    return ok(L, 1);
  });
}

int KorvalithObject::Equals(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Ref<Object> a = checkVar(L, 1);
    Ref<Object> b = checkVar(L, 2);
    if (!a) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
    bool eq;
    auto* va = dynamic_cast<LuaVar*>(a.Get());
    auto* vb = dynamic_cast<LuaVar*>(b.Get());
    if (va && vb)
      eq = LuaVar::Equals(va, vb);
    else
      eq = OvyraEngine::ObjectEquals(a.Get(), b.Get());
    lua_pushboolean(L, eq);
    return ok(L, 1);
  });
}

int KorvalithObject::GetType(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Ref<Object> o = checkVar(L, 1);
    if (!o) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
    pushObject(L, const_cast<Type*>(o->GetType()));
    return ok(L, 1);
  });
}

int KorvalithObject::noConstructor(lua_State* L) {
  return Protect(L, [](lua_State*) -> int { throw Exception("Can't new this object"); });
}

int KorvalithObject::typeToString(lua_State* L) {
  lua_pushliteral(L, "__fullname");
  lua_rawget(L, 1);
  return 1;
}

// ---- installation and registration

void KorvalithObject::init(lua_State* L) {
  int top = lua_gettop(L);
  StackSlots::Probe(L);
  // The kit's setters, as keys (see kNewIndexChunk); weak, so a class table made again
  // does not keep the functions it replaced.
  lua_getfield(L, LUA_REGISTRYINDEX, kTailSettersKey);
  if (!lua_istable(L, -1)) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kTailSettersKey);
  }
  lua_pop(L, 1);
#ifndef NDEBUG
  CompileLookup(L, kNewIndexChunk, kNewIndexKey, &WarnDropped, kTailSettersKey);
#else
  CompileLookup(L, kNewIndexChunk, kNewIndexKey, nullptr, kTailSettersKey);
#endif
  CompileLookup(L, IndexChunk(), kIndexKey);

  lua_createtable(L, 0, 4);
  KorvalithState::pushcsfunction(L, &ToString);
  lua_setfield(L, -2, "ToString");
  KorvalithState::pushcsfunction(L, &GetHashCode);
  lua_setfield(L, -2, "GetHashCode");
  KorvalithState::pushcsfunction(L, &Equals);
  lua_setfield(L, -2, "Equals");
  KorvalithState::pushcsfunction(L, &GetType);
  lua_setfield(L, -2, "GetType");
  lua_setfield(L, LUA_REGISTRYINDEX, "__luabaseobject");

  // The wrapped metamethods, made once per state and shared by every class.
  static const LuaCSFunction kOpFns[] = {&luaAdd, &luaSub, &luaMul, &luaDiv, &luaUnm, &luaEq, &luaLe, &luaLt};
  lua_createtable(L, 0, 12);
  for (size_t i = 0; i < std::size(kOps); ++i) {
    KorvalithState::pushcsfunction(L, kOpFns[i]);
    lua_setfield(L, -2, kOps[i].meta);
  }
  KorvalithState::pushcsfunction(L, &ToString);
  lua_setfield(L, -2, "__tostring");
  KorvalithState::pushcsfunction(L, &noConstructor);
  lua_setfield(L, -2, "__noconstructor");
  lua_setfield(L, LUA_REGISTRYINDEX, kMetaKey);

  KorvalithArray::init(L);
  KorvalithVarObject::init(L);
  RegisterEngineValueTypes();

  lua_newtable(L);
  lua_setfield(L, LUA_GLOBALSINDEX, DelgateTable);
  lua_settop(L, top);
}

void KorvalithObject::newTypeTable(lua_State* L, const std::string& name) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  while (true) {
    size_t dot = name.find('.', start);
    std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    lua_pushlstring(L, part.data(), part.size());
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
}

namespace {
// The script name of the class whose members are being added: one class registers from
// its type table to its metatable on one thread.
thread_local std::string registeringClass;
}  // namespace

void KorvalithObject::getTypeTable(lua_State* L, const std::string& name) {
  registeringClass = name;
  newTypeTable(L, name);
  lua_newtable(L);
  lua_newtable(L);
}

void KorvalithObject::getEnumTable(lua_State* L, const std::string& name) { newTypeTable(L, name); }

void KorvalithObject::addMember(lua_State* L, LuaCSFunction f, const std::string& name) {
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_s") == 0)
    addMember(L, f, name.substr(0, name.size() - 2), false);
  else
    addMember(L, f, name, true);
}

void KorvalithObject::addMember(lua_State* L, LuaCSFunction f, const std::string& name, bool instance) {
  pushMember(L, f);
  lua_setfield(L, instance ? -2 : -3, name.c_str());
}

void KorvalithObject::addMember(lua_State* L, const std::string& name, LuaCSFunction get, LuaCSFunction set,
                                bool instance) {
  lua_createtable(L, 2, 0);
  if (get) {
    pushMember(L, get);
    lua_rawseti(L, -2, 1);
  }
  if (set) {
    pushMember(L, set);
    // Pushed bare, not behind the state's wrapper: the kit's own setter.
    if (IsRaisingForm(lua_tocfunction(L, -1))) {
      lua_getfield(L, LUA_REGISTRYINDEX, kTailSettersKey);
      if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
      }
      lua_pop(L, 1);
    }
    lua_rawseti(L, -2, 2);
  }
  lua_setfield(L, instance ? -2 : -3, name.c_str());
}

void KorvalithObject::addMember(lua_State* L, int value, const std::string& name) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, name.c_str());
}

bool KorvalithObject::isImplByLua(const Type* t) {
  if (!t || t->Namespace() != "OvyraEngine") return false;
  const std::string& n = t->Name();
  return t->IsValueType() && (n == "Color" || n == "Vector2" || n == "Vector3" || n == "Vector4" || n == "Quaternion");
}

void KorvalithObject::createTypeMetatable(lua_State* L, LuaCSFunction con, const Type* self, const Type* parent) {
  int instance = lua_gettop(L);
  int statics = instance - 1;
  int type = instance - 2;
  NoteTraceClass(L, registeringClass, statics, instance);
  const std::string& aq = ObjectCache::getAQName(self);

  if (parent && parent != Object::StaticType() && parent != OvyraEngine::ValueTypeRoot()) {
    bool linked = LinkParent(L, instance, ObjectCache::getAQName(parent));
    linked = LinkParent(L, statics, parent->FullName()) && linked;
    if (!linked) NoteMissingParent(L, self, ObjectCache::getAQName(parent));
  } else {
    LinkParent(L, instance, "__luabaseobject");
  }

  lua_pushlstring(L, self->Name().data(), self->Name().size());
  lua_setfield(L, instance, "__typename");
  lua_getfield(L, LUA_REGISTRYINDEX, kIndexKey);
  lua_setfield(L, instance, "__index");
  lua_getfield(L, LUA_REGISTRYINDEX, kNewIndexKey);
  lua_setfield(L, instance, "__newindex");
  lua_getfield(L, LUA_REGISTRYINDEX, kMetaKey);
  int meta = lua_gettop(L);
  for (const auto& op : kOps) {
    lua_getfield(L, meta, op.meta);
    lua_setfield(L, instance, op.meta);
  }
  lua_getfield(L, meta, "__tostring");
  lua_setfield(L, instance, "__tostring");
  lua_pushcfunction(L, &luaGC);
  lua_setfield(L, instance, "__gc");
  if (isImplByLua(self)) {
    std::string global = self->FullName() + ".Instance";
    lua_pushvalue(L, instance);
    lua_setfield(L, LUA_GLOBALSINDEX, global.c_str());
  }
  lua_pushvalue(L, instance);
  lua_setfield(L, LUA_REGISTRYINDEX, aq.c_str());
  CheckEarlyChildren(L, self, aq);

  lua_pushliteral(L, "__fullname");
  lua_pushlstring(L, aq.data(), aq.size());
  lua_rawset(L, type);
  lua_getfield(L, LUA_REGISTRYINDEX, kIndexKey);
  lua_setfield(L, statics, "__index");
  lua_getfield(L, LUA_REGISTRYINDEX, kNewIndexKey);
  lua_setfield(L, statics, "__newindex");
  if (con)
    pushMember(L, con);
  else
    lua_getfield(L, meta, "__noconstructor");
  lua_setfield(L, statics, "__call");
  lua_pushcfunction(L, &typeToString);
  lua_setfield(L, statics, "__tostring");
  lua_pushvalue(L, statics);
  lua_setmetatable(L, type);
  lua_pushvalue(L, statics);
  lua_setfield(L, LUA_REGISTRYINDEX, self->FullName().c_str());
  lua_settop(L, type - 1);
}

void KorvalithObject::reg(lua_State* L, LuaCSFunction f, const std::string& name, const std::string& ns) {
  nameFunction(L, f, ns + "." + name);
  newTypeTable(L, ns);
  KorvalithState::pushcsfunction(L, f);
  lua_setfield(L, -2, name.c_str());
  lua_pop(L, 1);
}

}  // namespace Korvalith
