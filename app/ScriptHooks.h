#pragma once
// The few script calls the start-up and per-frame code makes: whether the scripts have
// reported their load complete, and a protected call of a global function that never
// stops the frame.
#include <string>

#include "framework/Util.h"

namespace OvyraExtend::ScriptHooks {

// The manager "LuaManager" exists and its scripts reported their load complete.
bool LuaLoadComplete();
// Calls the global script function; a script error is logged and the caller goes on.
void CallGlobal(const std::string& name, const Util::ScriptArgs& args = {});

}  // namespace OvyraExtend::ScriptHooks
