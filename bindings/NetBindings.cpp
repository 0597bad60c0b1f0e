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

// The draining budgets: static fields scripts read and write. 0 is no budget; a negative
// one is the script's error, so the setter is a function rather than the bare field.
template <int32_t* P>
int32_t Budget() {
  return *P;
}
template <int32_t* P, const char* Name>
void SetBudget(int32_t v) {
  if (v < 0)
    throw ArgumentOutOfRangeException("NetworkManager." + std::string(Name) + " " + std::to_string(v) +
                                      " is negative (0 is no budget)");
  *P = v;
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
    Kit::Prop<&Budget<&NetworkManager::MaxProcessTime>,
              &SetBudget<&NetworkManager::MaxProcessTime, kMaxProcessTime>>("MaxProcessTime"),
    Kit::Prop<&Budget<&NetworkManager::MaxActorCount>,
              &SetBudget<&NetworkManager::MaxActorCount, kMaxActorCount>>("MaxActorCount"),
    Kit::Prop<&Budget<&NetworkManager::MaxPacketCount>,
              &SetBudget<&NetworkManager::MaxPacketCount, kMaxPacketCount>>("MaxPacketCount"),
}};

}  // namespace OvyraExtend
