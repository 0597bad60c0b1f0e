#include "native/lua/LuaExt.h"

#include <cmath>
#include <cstring>
#include "engine/core/NumberCast.h"
#include "native/lua/ObjectUserdata.h"

namespace {

using OvyraNative::kObjectMagic;
using OvyraNative::ObjectUd;

int AbsIndex(lua_State* L, int idx) {
  return (idx > 0 || idx <= LUA_REGISTRYINDEX) ? idx : lua_gettop(L) + idx + 1;
}

// The field names the checks read on every bound call, kept as strings in the registry
// under negative integer keys, which luaL_ref never hands out: a literal pushed with
// lua_pushlstring is hashed and looked up on every push.
constexpr int kTypeNameKey = -0x4B4F0001;
constexpr int kBaseKey = -0x4B4F0002;
constexpr int kParentKey = -0x4B4F0003;

void PushKey(lua_State* L, int key, const char* text) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, key);
  if (lua_type(L, -1) == LUA_TSTRING) return;
  lua_pop(L, 1);
  lua_pushstring(L, text);
  lua_pushvalue(L, -1);
  lua_rawseti(L, LUA_REGISTRYINDEX, key);
}

// Two machine calls, on every bound member's self: only a userdata gives a pointer, and a
// light one has no length.
const ObjectUd* ToObjectUd(lua_State* L, int idx) {
  auto* ud = static_cast<const ObjectUd*>(lua_touserdata(L, idx));
  if (!ud || lua_objlen(L, idx) != sizeof(ObjectUd)) return nullptr;
  return ud->magic == kObjectMagic ? ud : nullptr;
}

// The "__base" object userdata of a script-class instance, pushed; false (nothing pushed) otherwise.
bool PushInstanceBase(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TTABLE) return false;
  PushKey(L, kBaseKey, "__base");
  lua_rawget(L, idx);
  if (ToObjectUd(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

bool IsValueTypeName(const char* s) {
  static const char* const kNames[] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color"};
  for (const char* n : kNames)
    if (std::strcmp(n, s) == 0) return true;
  return false;
}

// Whether the table at the absolute slot idx has a metatable whose "__typename" is name, or
// any value-type name for a null name.
bool HasValueTypeName(lua_State* L, int idx, const char* name) {
  if (lua_type(L, idx) != LUA_TTABLE || !lua_getmetatable(L, idx)) return false;
  PushKey(L, kTypeNameKey, "__typename");
  lua_rawget(L, -2);
  bool ok = false;
  if (lua_type(L, -1) == LUA_TSTRING) {
    const char* tn = lua_tostring(L, -1);
    ok = name ? std::strcmp(tn, name) == 0 : IsValueTypeName(tn);
  }
  lua_pop(L, 2);
  return ok;
}

// Reads n float components; non-zero when idx is not a value-type table of that name. The
// first component's read is also the value-type test's own (a number there).
// The raw reads have no side effects, so all n are pushed at once and dropped together.
int CheckVec(lua_State* L, int idx, const char* name, float* out[], int n) {
  idx = AbsIndex(L, idx);
  if (!HasValueTypeName(L, idx, name)) return 1;
  for (int i = 0; i < n; ++i) lua_rawgeti(L, idx, i + 1);
  int bad = 0;
  for (int i = 0; i < n && !bad; ++i) {
    if (lua_type(L, i - n) != LUA_TNUMBER)
      bad = 1;
    else
      *out[i] = OvyraEngine::NarrowToFloat(lua_tonumber(L, i - n));
  }
  lua_pop(L, n);
  return bad;
}

void PushVec(lua_State* L, const char* global, const float* v, int n) {
  lua_createtable(L, n, 0);
  for (int i = 0; i < n; ++i) {
    lua_pushnumber(L, v[i]);
    lua_rawseti(L, -2, i + 1);
  }
  lua_getfield(L, LUA_GLOBALSINDEX, global);
  if (lua_istable(L, -1))
    lua_setmetatable(L, -2);
  else
    lua_pop(L, 1);
}

}  // namespace

extern "C" {

void luaS_pushobject(lua_State* L, int64_t id, const char* mtname, int gco, int cacheref) {
  auto* ud = static_cast<ObjectUd*>(lua_newuserdata(L, sizeof(ObjectUd)));
  ud->id = id;
  ud->magic = kObjectMagic;
  lua_getfield(L, LUA_REGISTRYINDEX, mtname);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "SsSVarObject");
  }
  if (lua_istable(L, -1))
    lua_setmetatable(L, -2);
  else
    lua_pop(L, 1);
  if (gco) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cacheref);
    if (lua_istable(L, -1)) {
      lua_pushnumber(L, static_cast<lua_Number>(id));
      lua_pushvalue(L, -3);
      lua_rawset(L, -3);
    }
    lua_pop(L, 1);
  }
}

int luaS_getcacheud(lua_State* L, int64_t id, int cacheref) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cacheref);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return 0;
  }
  lua_pushnumber(L, static_cast<lua_Number>(id));
  lua_rawget(L, -2);
  if (lua_type(L, -1) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return 1;
  }
  lua_pop(L, 2);
  return 0;
}

int64_t luaS_rawnetobj(lua_State* L, int idx) {
  if (const ObjectUd* ud = ToObjectUd(L, idx)) return ud->id;
  idx = AbsIndex(L, idx);
  if (PushInstanceBase(L, idx)) {
    int64_t id = ToObjectUd(L, -1)->id;
    lua_pop(L, 1);
    return id;
  }
  return -1;
}

int luaS_checkluatype(lua_State* L, int idx, const char* name) {
  idx = AbsIndex(L, idx);
  if (!HasValueTypeName(L, idx, name)) return 0;
  // A value holds its components; the class table shares the metatable but not those.
  lua_rawgeti(L, idx, 1);
  int ok = lua_type(L, -1) == LUA_TNUMBER;
  lua_pop(L, 1);
  return ok;
}

int luaS_subclassof(lua_State* L, int idx, const char* name) {
  idx = AbsIndex(L, idx);
  if (!PushInstanceBase(L, idx)) return 0;
  if (!name) {
    lua_pop(L, 1);
    return 1;
  }
  int top = lua_gettop(L) - 1;
  int found = 0;
  if (lua_getmetatable(L, -1)) {
    // Walk the class chain of the wrapped object: the instance may stand for a base class.
    for (int depth = 0; depth < 64 && lua_istable(L, -1); ++depth) {
      PushKey(L, kTypeNameKey, "__typename");
      lua_rawget(L, -2);
      if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), name) == 0) {
        found = 1;
        break;
      }
      lua_pop(L, 1);
      PushKey(L, kParentKey, "__parent");
      lua_rawget(L, -2);
      lua_remove(L, -2);
    }
  }
  lua_settop(L, top);
  return found;
}

const char* luaS_tolstring32(lua_State* L, int idx, int* len) {
  size_t n = 0;
  const char* s = lua_tolstring(L, idx, &n);
  if (len) *len = s ? static_cast<int>(n) : 0;
  return s;
}

int luaS_objlen(lua_State* L, int idx) { return static_cast<int>(lua_objlen(L, idx)); }

void luaS_pushlstring(lua_State* L, const char* s, int size) {
  lua_pushlstring(L, s, size > 0 ? static_cast<size_t>(size) : 0);
}

int luaLS_loadbuffer(lua_State* L, const char* buf, int size, const char* name) {
  return luaL_loadbuffer(L, buf, size > 0 ? static_cast<size_t>(size) : 0, name);
}

int luaS_openextlibs(lua_State* L) {
  (void)L;
  return 0;
}

int luaS_checkVector2(lua_State* L, int idx, float* x, float* y) {
  float* out[] = {x, y};
  return CheckVec(L, idx, "Vector2", out, 2);
}
int luaS_checkVector3(lua_State* L, int idx, float* x, float* y, float* z) {
  float* out[] = {x, y, z};
  return CheckVec(L, idx, "Vector3", out, 3);
}
int luaS_checkVector4(lua_State* L, int idx, float* x, float* y, float* z, float* w) {
  float* out[] = {x, y, z, w};
  return CheckVec(L, idx, "Vector4", out, 4);
}
int luaS_checkQuaternion(lua_State* L, int idx, float* x, float* y, float* z, float* w) {
  float* out[] = {x, y, z, w};
  return CheckVec(L, idx, "Quaternion", out, 4);
}
int luaS_checkColor(lua_State* L, int idx, float* r, float* g, float* b, float* a) {
  float* out[] = {r, g, b, a};
  return CheckVec(L, idx, "Color", out, 4);
}

void luaS_pushVector2(lua_State* L, float x, float y) {
  const float v[] = {x, y};
  PushVec(L, "OvyraEngine.Vector2.Instance", v, 2);
}
void luaS_pushVector3(lua_State* L, float x, float y, float z) {
  const float v[] = {x, y, z};
  PushVec(L, "OvyraEngine.Vector3.Instance", v, 3);
}
void luaS_pushVector4(lua_State* L, float x, float y, float z, float w) {
  const float v[] = {x, y, z, w};
  PushVec(L, "OvyraEngine.Vector4.Instance", v, 4);
}
void luaS_pushQuaternion(lua_State* L, float x, float y, float z, float w) {
  const float v[] = {x, y, z, w};
  PushVec(L, "OvyraEngine.Quaternion.Instance", v, 4);
}
void luaS_pushColor(lua_State* L, float r, float g, float b, float a) {
  const float v[] = {r, g, b, a};
  PushVec(L, "OvyraEngine.Color.Instance", v, 4);
}

void luaS_setDataVec(lua_State* L, int idx, float x, float y, float z, float w) {
  if (lua_type(L, idx) != LUA_TTABLE) return;
  idx = AbsIndex(L, idx);
  const float v[] = {x, y, z, w};
  for (int i = 0; i < 4; ++i) {
    if (std::isnan(v[i])) continue;
    lua_pushnumber(L, v[i]);
    lua_rawseti(L, idx, i + 1);
  }
}

void LuaDebugger_Create(void) {}
void LuaDebugger_Destroy(void) {}
void LuaDebugger_Init(lua_State* L) { (void)L; }
int LuaDebugger_ErrorHandler(lua_State* L) {
  (void)L;
  return 0;
}

}  // extern "C"
