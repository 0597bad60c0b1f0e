/*
 * Guards the calls from engine code into the scripts: a missing manager reads as not loaded, and a
 * missing or closed script state turns a call into a no-op.
 */
#include "app/ScriptHooks.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "app/LuaManager.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithState.h"

namespace OvyraExtend::ScriptHooks {

using namespace OvyraEngine;

bool LuaLoadComplete() {
  auto lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua);
  // Alive comes first because the manager may be absent or already destroyed.
  return Alive(lua) && lua->luaLoadComplete;
}

void CallGlobal(const std::string& name, const Util::ScriptArgs& args) {
  // scriptState is itself a callable that may be unset, so it is tested before it is called.
  Korvalith::KorvalithState* st = Util::scriptState ? Util::scriptState() : nullptr;
  if (!st || st->IsClosed()) return;
  try {
    st->CallFunction(name, args);
  } catch (const std::exception& e) {
    // The bridge's error function has reported the script error; this says which hook.
    Debug::LogError(Format("{0}: {1}", name, ExceptionText(e)));
  }
}

}  // namespace OvyraExtend::ScriptHooks
