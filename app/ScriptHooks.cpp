#include "app/ScriptHooks.h"

#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
#include "app/LuaManager.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend::ScriptHooks {

using namespace OvyraEngine;

bool LuaLoadComplete() {
  auto lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua);
  return Alive(lua) && lua->luaLoadComplete;
}

void CallGlobal(const std::string& name, const Util::ScriptArgs& args) {
  try {
    Util::PCallMethod("", name, args);
  } catch (const std::exception& e) {
    Debug::LogError(Format("{0}: {1}", name, ExceptionText(e)));
  }
}

}  // namespace OvyraExtend::ScriptHooks
