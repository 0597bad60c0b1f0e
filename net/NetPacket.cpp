/*
 * Hands out packets from one process-wide pool and takes them back, with a flag in each packet
 * telling whether it is inside.
 */
#include "net/NetPacket.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend::Game::Network {

OVYRA_TYPE_IMPL(NetPacket, ::OvyraEngine::Object, "OvyraExtend.Game.Network", ::OvyraEngine::kGameModule, 0)

ObjectPool::TSObjectPool<NetPacket>& NetPacketPool::pool() {
  // Allocated once and never deleted, so the pool stays usable while other statics are destroyed
  // at exit.
  static auto* p = new ObjectPool::TSObjectPool<NetPacket>(true);
  return *p;
}
static const bool kNetPacketResetRegistered =
    OvyraEngine::ProcessState::OnReset("net packet pool", OvyraEngine::ProcessState::Layer::Services,
                                       [] { NetPacketPool::pool().Clear(); });

NetPacketRef NetPacketPool::Get() {
  NetPacketRef p = pool().Get();
  p->pooled_.store(false, std::memory_order_release);
  return p;
}

void NetPacketPool::Put(NetPacketRef obj) {
  if (!obj) return;
  // Test and mark are one atomic step: if two threads return the same packet, just one stores it.
  if (obj->pooled_.exchange(true, std::memory_order_acq_rel)) {
    OvyraEngine::Debug::LogAssertion("NetPacketPool Put: the packet was given back twice");
    return;
  }
  pool().Put(std::move(obj));
}

size_t NetPacketPool::Count() { return pool().Count(); }

}  // namespace OvyraExtend::Game::Network
