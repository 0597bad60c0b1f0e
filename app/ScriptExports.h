#pragma once
// The global tables the scripts find at start-up, and the game's class list for the
// script server.
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

// "GlobalExport": the script API's global table (made when missing; its functions come
// with the script API).
struct Export2Lua {
  static void Export(lua_State* L);
};

// "ImageUtilExport": the portrait functions' global table.
struct ActorShowImageUtil {
  static void Export(lua_State* L);
};

// Files the game's registration list "Korvalith.BindCustom" with the script server.
void RegisterGameBindings();

}  // namespace OvyraExtend
