// The sample scripts' stage helpers: what the sample package's scripts set up that no bound
// class offers them (the UI stage and its shadow camera, the local player's attack and cast,
// a map panel and clicks on it, an area's music, where the local player stands, a chat
// panel of rich-text lines and taps on their links, the stand-in voice spoken into the
// microphone, a photo frame and what it shows).
#pragma once

struct lua_State;

namespace OvyraExtend {

// Fills the global table "DemoStage".
void ExportDemoStage(lua_State* L);

}  // namespace OvyraExtend
