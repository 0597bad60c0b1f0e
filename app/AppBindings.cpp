// The game's registration list "Korvalith.BindCustom" in its fixed order, with the binding
// tables of the start-up code's own classes, and the engine's lists.
#include "app/AppBindings.h"

#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "app/framework/TimerManager.h"
#include "net/NetworkManager.h"
#include "bindings/GameBindings.h"
#include "bindings/engine/BindOvyra.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

namespace {

const Kit::MemberDecl kLuaManager[] = {
    Kit::Fn("AddSearchPath", &Kit::Method<&LuaManager::AddSearchPath>),
    Kit::Fn("LoadPBCProto", &Kit::Method<&LuaManager::LoadPBCProto>),
    Kit::Fn("LuaGC", &Kit::Method<&LuaManager::LuaGC>),
    Kit::Fn("SetLuaLoadComplete", &Kit::Method<&LuaManager::SetLuaLoadComplete>),
    Kit::Prop("LuaLoadComplete", &Kit::Method<&LuaManager::LuaLoadComplete>, nullptr),
};
const Kit::MemberDecl kLuaHelper[] = {
    Kit::Fn("GetNetManager_s", &Kit::Static<&LuaHelper::GetNetManager>),
    Kit::Fn("GetTimerManager_s", &Kit::Static<&LuaHelper::GetTimerManager>),
    Kit::Fn("GetLuaManager_s", &Kit::Static<&LuaHelper::GetLuaManager>),
};

void BindLuaManager(lua_State* L) {
  Kit::RegisterClass(L, {"LuaManager", LuaManager::StaticType(), ScriptBehaviour::StaticType(), nullptr, kLuaManager});
}
void BindLuaHelper(lua_State* L) {
  Kit::RegisterClass(L, {"LuaHelper", StaticClass("LuaHelper"), nullptr, nullptr, kLuaHelper});
}

}  // namespace

void RegisterGameBindings() {
  Korvalith::RegisterEngineBindLists();
  Korvalith::BindLists::Register(kGameModule, "Korvalith.BindCustom", [] {
    return std::vector<Korvalith::BindFunction>{&BindTimerManager, &BindTimerInfo, &BindLuaManager, &BindUtil,
                                                &BindExport2Lua, &BindLuaHelper, &BindNetworkManager};
  });
}

}  // namespace OvyraExtend
