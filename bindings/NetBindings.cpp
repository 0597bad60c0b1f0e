#include "bindings/GameBindings.h"

#include <string>

#include "engine/core/Exception.h"
#include "net/NetworkManager.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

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
