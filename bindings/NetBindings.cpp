#include "bindings/GameBindings.h"

#include <string>

#include "script_api/Export2Lua.h"
#include "net/NetworkManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDLL.h"
#include "engine/core/Exception.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// Hand adapter: the array of skill ids is the last argument (elements 1 … n, u32), after
// the class table when called with a colon. Anything else, or an element that is no u32
// skill id, is the script's argument error and leaves the list as it was.
int SetSkillReleaseSlot(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    const int at = lua_gettop(L);
    if (at < 1 || at > 2 || !lua_istable(L, at) || (at == 2 && !lua_istable(L, 1)))
      throw ArgumentException("SetSkillReleaseSlot takes one list of skill ids");
    std::vector<uint32_t> slots;
    const int n = static_cast<int>(lua_objlen(L, at));
    slots.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, at, i);
      const bool number = lua_type(L, -1) == LUA_TNUMBER;
      const double id = number ? lua_tonumber(L, -1) : 0;
      const std::string shown = number ? LuaInterface::LuaDLL::ToText(L, -1).value_or("") : "";
      lua_pop(L, 1);
      if (!number || !(id >= 0 && id <= 4294967295.0) || id != static_cast<double>(static_cast<uint32_t>(id)))
        throw ArgumentOutOfRangeException("SetSkillReleaseSlot: element " + std::to_string(i) + " (" +
                                          (number ? shown : std::string("not a number")) + ") is no skill id");
      slots.push_back(static_cast<uint32_t>(id));
    }
    Export2Lua::SetSkillReleaseSlot(slots);
    return Korvalith::KorvalithObject::ok(L);
  });
}

// Hand adapters: the draining budgets are static fields whose value is the last argument,
// whether or not the property call passes the class table before it.
template <int32_t* P>
int BudgetGet(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    Kit::Push(L, *P);
    return Korvalith::KorvalithObject::ok(L, 1);
  });
}
// 0 is no budget; a negative one is the script's error.
template <int32_t* P, const char* Name>
int BudgetSet(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    const int32_t v = Kit::Get<int32_t>(L, lua_gettop(L));
    if (v < 0)
      throw ArgumentOutOfRangeException("NetworkManager." + std::string(Name) + " " + std::to_string(v) +
                                        " is negative (0 is no budget)");
    *P = v;
    return Korvalith::KorvalithObject::ok(L);
  });
}
constexpr char kMaxProcessTime[] = "MaxProcessTime";
constexpr char kMaxActorCount[] = "MaxActorCount";
constexpr char kMaxPacketCount[] = "MaxPacketCount";

}  // namespace

// The members the scripts call, in registration order.
constexpr Class kExport2Lua{"Export2Lua", Kit::kStaticClass, nullptr, {
    Kit::Fn<&Export2Lua::AddPackProtocol>("AddPackProtocol"),
    Kit::Fn<&Export2Lua::AddUnPackProtocol>("AddUnPackProtocol"),
    Kit::Fn<&Export2Lua::SetPackName>("SetPackName"),
    Kit::Fn<&Export2Lua::SetUnPackName>("SetUnPackName"),
    Kit::Fn<&Export2Lua::GetUnpackKey>("GetUnpackKey"),
    Kit::Fn<&Export2Lua::GetPackKey>("GetPackKey"),
    Kit::Fn<&Export2Lua::PlaySound>("PlaySound"),
    Kit::Fn<&Export2Lua::PlayPlotSound>("PlayPlotSound"),
    Kit::Fn<&Export2Lua::SetAutoFight>("SetAutoFight"),
    Kit::Fn<&Export2Lua::SetPlayerTrusteeState>("SetPlayerTrusteeState"),
    Kit::Fn<&Export2Lua::GetAutoFightState>("GetAutoFightState"),
    Kit::Fn<&Export2Lua::SetFuncType>("SetFuncType"),
    Kit::RawFn("SetSkillReleaseSlot", &SetSkillReleaseSlot, Kit::Side::Static),
    Kit::Fn<&Export2Lua::UpdateFightSkillInfo>("UpdateFightSkillInfo"),
    // The world's scene notices and the plots.
    Kit::Fn<&Export2Lua::OnSceneReady>("OnSceneReady"),
    Kit::Fn<&Export2Lua::PlayPlot>("PlayPlot"),
    Kit::Fn<&Export2Lua::StopPlot>("StopPlot"),
    Kit::Fn<&Export2Lua::PathTo>("PathTo"),
    Kit::Fn<&Export2Lua::StopPathing>("StopPathing"),
    Kit::Fn<&Export2Lua::GetPathReason>("GetPathReason"),
}};

constexpr Class kNetworkManager{"NetworkManager", &TypeOf<NetworkManager>, nullptr, {
    Kit::Fn<&NetworkManager::GetConnId>("GetConnId"),
    Kit::Fn<&NetworkManager::Connect>("Connect"),
    Kit::Fn<&NetworkManager::Disconnect>("Disconnect"),
    Kit::Fn<&NetworkManager::Dispatch>("Dispatch"),
    Kit::RawProp("MaxProcessTime", &BudgetGet<&NetworkManager::MaxProcessTime>,
                 &BudgetSet<&NetworkManager::MaxProcessTime, kMaxProcessTime>, Kit::Side::Static),
    Kit::RawProp("MaxActorCount", &BudgetGet<&NetworkManager::MaxActorCount>,
                 &BudgetSet<&NetworkManager::MaxActorCount, kMaxActorCount>, Kit::Side::Static),
    Kit::RawProp("MaxPacketCount", &BudgetGet<&NetworkManager::MaxPacketCount>,
                 &BudgetSet<&NetworkManager::MaxPacketCount, kMaxPacketCount>, Kit::Side::Static),
}};

}  // namespace OvyraExtend
