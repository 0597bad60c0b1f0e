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

// A script or raw packet must be there; the connection events take an empty entry, which
// ends that frame's drain.
NetworkManager::NetPacketRef Packet(NetworkManager::NetPacketRef packet) {
  if (!packet) throw ArgumentNullException("packet");
  return packet;
}
void AddLuaNetPacket(NetworkManager::NetPacketRef packet) { NetworkManager::AddLuaNetPacket(Packet(std::move(packet))); }
void AddRawNetPacket(NetworkManager::NetPacketRef packet) { NetworkManager::AddRawNetPacket(Packet(std::move(packet))); }

}  // namespace

constexpr Class kNetworkManager{"NetworkManager", &TypeOf<NetworkManager>, &ManagerConstructor<NetworkManager>, {
    Kit::Fn<&NetworkManager::GetConnId>("GetConnId"),
    Kit::Fn<&NetworkManager::OnInit>("OnInit"),
    Kit::Fn<&NetworkManager::Unload>("Unload"),
    Kit::Fn<&NetworkManager::Connect>("Connect"),
    Kit::Fn<&NetworkManager::Disconnect>("Disconnect"),
    Kit::Fn<&NetworkManager::Dispatch>("Dispatch"),
    Kit::Fn<&NetworkManager::AddNetEvent>("AddNetEvent"),
    Kit::Fn<&AddLuaNetPacket>("AddLuaNetPacket"),
    Kit::Fn<&AddRawNetPacket>("AddRawNetPacket"),
    Kit::Fn<&NetworkManager::swap>("swap"),
    Kit::RawProp("MaxProcessTime", &BudgetGet<&NetworkManager::MaxProcessTime>,
                 &BudgetSet<&NetworkManager::MaxProcessTime, kMaxProcessTime>, Kit::Side::Static),
    Kit::RawProp("MaxActorCount", &BudgetGet<&NetworkManager::MaxActorCount>,
                 &BudgetSet<&NetworkManager::MaxActorCount, kMaxActorCount>, Kit::Side::Static),
    Kit::RawProp("MaxPacketCount", &BudgetGet<&NetworkManager::MaxPacketCount>,
                 &BudgetSet<&NetworkManager::MaxPacketCount, kMaxPacketCount>, Kit::Side::Static),
}};

}  // namespace OvyraExtend
