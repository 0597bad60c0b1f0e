#pragma once
// The script server's registration lists of this client.

namespace OvyraExtend {

// Files the engine's lists and the game's list "Korvalith.BindCustom" with the script server.
void RegisterGameBindings();

}  // namespace OvyraExtend
