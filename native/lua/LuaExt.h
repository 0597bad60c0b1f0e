#pragma once
// Extension functions of our native helper library over the Lua VM: object userdata,
// value-type tables and a few length-explicit string calls. C-callable.
#include <stddef.h>
#include <stdint.h>

#include <lua.hpp>

#ifdef __cplusplus
extern "C" {
#endif

// Object userdata: a full userdata holding only an object-cache slot number.
// Pushes a new one with the metatable registered under mtname (the reflection-backed
// "SsSVarObject" when nothing is registered there); a collectable one is also filed in
// the weak cache table of registry reference cacheref under its slot.
void luaS_pushobject(lua_State* L, int64_t id, const char* mtname, int gco, int cacheref);
// Pushes the still-live cached userdata of id and returns 1; otherwise pushes nothing, returns 0.
int luaS_getcacheud(lua_State* L, int64_t id, int cacheref);
// Slot number held by the object userdata at idx (a script-class instance answers for the
// object in its "__base"); -1 for any other value.
int64_t luaS_rawnetobj(lua_State* L, int idx);

// 1 when idx holds a script value-type table (of that type when name is given).
int luaS_checkluatype(lua_State* L, int idx, const char* name);
// 1 when idx holds an instance of a script class made with Korvalith.Class (one standing
// for the named native class when name is given).
int luaS_subclassof(lua_State* L, int idx, const char* name);

// Bytes of a string (numbers are converted in place, as lua_tolstring does); null otherwise.
const char* luaS_tolstring32(lua_State* L, int idx, int* len);
int luaS_objlen(lua_State* L, int idx);
void luaS_pushlstring(lua_State* L, const char* s, int size);
int luaLS_loadbuffer(lua_State* L, const char* buf, int size, const char* name);
// Opens the native library's own extension libraries; it carries none, so this opens nothing.
int luaS_openextlibs(lua_State* L);

// Value types: check answers 0 on success; push makes a table carrying the instance
// metatable the value-type chunk publishes as the global "OvyraEngine.<Type>.Instance".
int luaS_checkVector2(lua_State* L, int idx, float* x, float* y);
int luaS_checkVector3(lua_State* L, int idx, float* x, float* y, float* z);
int luaS_checkVector4(lua_State* L, int idx, float* x, float* y, float* z, float* w);
int luaS_checkQuaternion(lua_State* L, int idx, float* x, float* y, float* z, float* w);
int luaS_checkColor(lua_State* L, int idx, float* r, float* g, float* b, float* a);
void luaS_pushVector2(lua_State* L, float x, float y);
void luaS_pushVector3(lua_State* L, float x, float y, float z);
void luaS_pushVector4(lua_State* L, float x, float y, float z, float w);
void luaS_pushQuaternion(lua_State* L, float x, float y, float z, float w);
void luaS_pushColor(lua_State* L, float r, float g, float b, float a);
// Writes the components into the value-type table at idx; NaN components are left alone.
void luaS_setDataVec(lua_State* L, int idx, float x, float y, float z, float w);

// Script debugger: not built into this library; the entry points do nothing.
void LuaDebugger_Create(void);
void LuaDebugger_Destroy(void);
void LuaDebugger_Init(lua_State* L);
int LuaDebugger_ErrorHandler(lua_State* L);

#ifdef __cplusplus
}
#endif
