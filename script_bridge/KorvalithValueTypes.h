#pragma once
// The engine value types that scripts hold as value-type tables (vectors, rotation,
// colour): how a boxed one is read from such a table and pushed back as one.
#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "script_bridge/LuaDLL.h"

namespace Korvalith {

struct ValueTypes {
  using Reader = OvyraEngine::Ref<OvyraEngine::Object> (*)(lua_State* L, int p);
  using Pusher = void (*)(lua_State* L, OvyraEngine::Object* boxed);
  // name is the script type name ("Vector3"); the pusher joins pushVar's exact-type table.
  static void Register(const char* name, const OvyraEngine::Type* type, Reader read, Pusher push);
  // The boxed value of the value-type table at p: names tried in the order Vector2,
  // Vector3, Vector4, Quaternion, Color. Null when none is registered for it.
  static OvyraEngine::Ref<OvyraEngine::Object> Read(lua_State* L, int p);
};

}  // namespace Korvalith
