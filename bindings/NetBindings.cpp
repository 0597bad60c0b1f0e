#include "bindings/GameBindings.h"

#include "script_api/Export2Lua.h"
#include "net/NetworkManager.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

namespace {

// The array of skill ids is the last argument (elements 1 … n, read as u32).
int SetSkillReleaseSlot(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    std::vector<uint32_t> slots;
    const int at = lua_gettop(L);
    if (lua_istable(L, at)) {
      const int n = static_cast<int>(lua_objlen(L, at));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, at, i);
        slots.push_back(Kit::Get<uint32_t>(L, -1));
        lua_pop(L, 1);
      }
    }
    Export2Lua::SetSkillReleaseSlot(slots);
    return Korvalith::KorvalithObject::ok(L);
  });
}

// The members the scripts call, each class's table in registration order.
const Kit::MemberDecl kExport2Lua[] = {
    Kit::Fn("AddPackProtocol_s", &Kit::Static<&Export2Lua::AddPackProtocol>),
    Kit::Fn("AddUnPackProtocol_s", &Kit::Static<&Export2Lua::AddUnPackProtocol>),
    Kit::Fn("SetPackName_s", &Kit::Static<&Export2Lua::SetPackName>),
    Kit::Fn("SetUnPackName_s", &Kit::Static<&Export2Lua::SetUnPackName>),
    Kit::Fn("GetUnpackKey_s", &Kit::Static<&Export2Lua::GetUnpackKey>),
    Kit::Fn("GetPackKey_s", &Kit::Static<&Export2Lua::GetPackKey>),
    Kit::Fn("PlaySound_s", &Kit::Static<&Export2Lua::PlaySound>),
    Kit::Fn("PlayPlotSound_s", &Kit::Static<&Export2Lua::PlayPlotSound>),
    Kit::Fn("SetAutoFight_s", &Kit::Static<&Export2Lua::SetAutoFight>),
    Kit::Fn("SetPlayerTrusteeState_s", &Kit::Static<&Export2Lua::SetPlayerTrusteeState>),
    Kit::Fn("GetAutoFightState_s", &Kit::Static<&Export2Lua::GetAutoFightState>),
    Kit::Fn("SetFuncType_s", &Kit::Static<&Export2Lua::SetFuncType>),
    Kit::Fn("SetSkillReleaseSlot_s", &SetSkillReleaseSlot),
    Kit::Fn("UpdateFightSkillInfo_s", &Kit::Static<&Export2Lua::UpdateFightSkillInfo>),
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
