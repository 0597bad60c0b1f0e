#pragma once
// The script server's registration lists of this client.

#include <vector>

#include "script_bridge/KorvalithBind.h"

namespace OvyraExtend {

// The game's 64 registration functions, in their fixed order.
struct BindCustom {
  static std::vector<Korvalith::BindFunction> GetBindList();
};

// Files the engine's lists and the game's list "Korvalith.BindCustom" with the script server.
void RegisterGameBindings();

}  // namespace OvyraExtend
