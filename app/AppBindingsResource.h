#pragma once
// Bound classes of the resource manager and the script helpers, in the game's list.
#include <string>
#include <string_view>

#include "script_bridge/BindKit.h"

namespace OvyraExtend {

extern const Korvalith::Kit::Class kLuaHelper, kLuaHandle, kResourceManager;

// A path a script chose, when it stays inside the package (no absolute path, no ".."); else
// throws "<what> path refused: <path>".
const std::string& PackagePath(const std::string& path, std::string_view what);

}  // namespace OvyraExtend
