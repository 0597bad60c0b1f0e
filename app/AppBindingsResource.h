#pragma once
// Bound classes of the resource manager and the script helpers, in the game's list.
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

extern const Korvalith::Kit::Class kLuaHelper, kLuaHandle, kResourceManager;

}  // namespace OvyraExtend
