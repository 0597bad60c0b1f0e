#include "bindings/GameBindings.h"

#include "script_api/Export2Lua.h"
#include "net/NetworkManager.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

namespace {

// The members the scripts call, each class's table in registration order.
const Kit::MemberDecl kExport2Lua[] = {
    Kit::Fn("AddPackProtocol_s", &Kit::Static<&Export2Lua::AddPackProtocol>),
    Kit::Fn("AddUnPackProtocol_s", &Kit::Static<&Export2Lua::AddUnPackProtocol>),
    Kit::Fn("SetPackName_s", &Kit::Static<&Export2Lua::SetPackName>),
    Kit::Fn("SetUnPackName_s", &Kit::Static<&Export2Lua::SetUnPackName>),
    Kit::Fn("GetUnpackKey_s", &Kit::Static<&Export2Lua::GetUnpackKey>),
    Kit::Fn("GetPackKey_s", &Kit::Static<&Export2Lua::GetPackKey>),
    // The world's scene notices and the plots.
    Kit::Fn("OnSceneReady_s", &Kit::Static<&Export2Lua::OnSceneReady>),
    Kit::Fn("PlayPlot_s", &Kit::Static<&Export2Lua::PlayPlot>),
    Kit::Fn("StopPlot_s", &Kit::Static<&Export2Lua::StopPlot>),
    Kit::Fn("PathTo_s", &Kit::Static<&Export2Lua::PathTo>),
    Kit::Fn("StopPathing_s", &Kit::Static<&Export2Lua::StopPathing>),
    Kit::Fn("GetPathReason_s", &Kit::Static<&Export2Lua::GetPathReason>),
};
// The draining budgets are static fields. The value is the last argument, whether or not
// the property call passes the class table before it.
template <int32_t* P>
int BudgetGet(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    Kit::Push(L, *P);
    return Korvalith::KorvalithObject::ok(L, 1);
  });
}
template <int32_t* P>
int BudgetSet(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    *P = Kit::Get<int32_t>(L, lua_gettop(L));
    return Korvalith::KorvalithObject::ok(L);
  });
}

const Kit::MemberDecl kNetworkManager[] = {
    Kit::Fn("GetConnId", &Kit::Method<&NetworkManager::GetConnId>),
    Kit::Fn("Connect", &Kit::Method<&NetworkManager::Connect>),
    Kit::Fn("Disconnect", &Kit::Method<&NetworkManager::Disconnect>),
    Kit::Fn("Dispatch_s", &Kit::Static<&NetworkManager::Dispatch>),
    Kit::Prop("MaxProcessTime", &BudgetGet<&NetworkManager::MaxProcessTime>,
              &BudgetSet<&NetworkManager::MaxProcessTime>, false),
    Kit::Prop("MaxActorCount", &BudgetGet<&NetworkManager::MaxActorCount>,
              &BudgetSet<&NetworkManager::MaxActorCount>, false),
    Kit::Prop("MaxPacketCount", &BudgetGet<&NetworkManager::MaxPacketCount>,
              &BudgetSet<&NetworkManager::MaxPacketCount>, false),
};

const Type* Export2LuaType() { return Kit::StaticClassType("Export2Lua", "", kGameModule); }

}  // namespace

void BindExport2Lua(lua_State* L) {
  Kit::RegisterClass(L, {"Export2Lua", Export2LuaType(), nullptr, nullptr, kExport2Lua});
}

void BindNetworkManager(lua_State* L) {
  Kit::Bind<"NetworkManager", NetworkManager, kNetworkManager>(L);
}

}  // namespace OvyraExtend
