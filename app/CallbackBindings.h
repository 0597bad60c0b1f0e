#pragma once
// Script faces of the framework's owners that store callables: the per-frame and late-frame
// update components.
struct lua_State;

namespace OvyraExtend {

void BindUpdateComponent(lua_State* L);
void BindLateUpdateComponent(lua_State* L);

}  // namespace OvyraExtend
