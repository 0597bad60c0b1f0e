#include "bindings/GameBindings.h"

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
template <int32_t* P>
int BudgetSet(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    *P = Kit::Get<int32_t>(L, lua_gettop(L));
    return Korvalith::KorvalithObject::ok(L);
  });
}

}  // namespace

constexpr Class kNetworkManager{"NetworkManager", &TypeOf<NetworkManager>, nullptr, {
    Kit::Fn<&NetworkManager::GetConnId>("GetConnId"),
    Kit::Fn<&NetworkManager::Connect>("Connect"),
    Kit::Fn<&NetworkManager::Disconnect>("Disconnect"),
    Kit::Fn<&NetworkManager::Dispatch>("Dispatch"),
    Kit::RawProp("MaxProcessTime", &BudgetGet<&NetworkManager::MaxProcessTime>,
                 &BudgetSet<&NetworkManager::MaxProcessTime>, Kit::Side::Static),
    Kit::RawProp("MaxActorCount", &BudgetGet<&NetworkManager::MaxActorCount>,
                 &BudgetSet<&NetworkManager::MaxActorCount>, Kit::Side::Static),
    Kit::RawProp("MaxPacketCount", &BudgetGet<&NetworkManager::MaxPacketCount>,
                 &BudgetSet<&NetworkManager::MaxPacketCount>, Kit::Side::Static),
}};

}  // namespace OvyraExtend
