#include "app/ScriptHooks.h"

namespace OvyraExtend::ScriptHooks {

bool LuaLoadComplete() { return false; }

void CallGlobal(const std::string&, const std::vector<Arg>&) {}

}  // namespace OvyraExtend::ScriptHooks
