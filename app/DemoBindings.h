// The sample scripts' stage helpers: what the sample package's scripts set up that no bound
// class offers them (the UI stage and its shadow camera, the local player's attack and cast,
// a map panel and clicks on it, an area's music, where the local player stands, a chat
// panel of rich-text lines and taps on their links).
#pragma once

struct lua_State;

namespace OvyraExtend {

// Fills the global table "DemoStage".
void ExportDemoStage(lua_State* L);

}  // namespace OvyraExtend
