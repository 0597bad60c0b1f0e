#pragma once
// The few script calls the start-up and per-frame code makes, in one place: whether the
// scripts have reported their load complete, and a protected call of a global function.
#include <string>
#include <variant>
#include <vector>

namespace OvyraExtend::ScriptHooks {

using Arg = std::variant<double, bool, std::string>;

// The manager "LuaManager" exists and its scripts reported their load complete.
bool LuaLoadComplete();
// Calls the global script function; a script error is reported and the caller goes on.
void CallGlobal(const std::string& name, const std::vector<Arg>& args = {});

}  // namespace OvyraExtend::ScriptHooks
