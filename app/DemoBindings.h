// The sample scripts' stage helpers: set-up the sample package's scripts need that no
// bound class offers to scripts (a UI stage root, an attack on the server's word).
#pragma once

struct lua_State;

namespace OvyraExtend {

// Fills the global table "DemoStage".
void ExportDemoStage(lua_State* L);

}  // namespace OvyraExtend
