#pragma once
// One received packet or connection event, handed from the network thread to the main thread.
#include <atomic>
#include <cstdint>

#include "engine/core/Type.h"
#include "net/ByteArray.h"
#include "framework/ObjectPool.h"

namespace OvyraExtend::Game::Network {

enum class NetworkEvent : int32_t {
  Connected = 101,
  ConnectFailure = 102,
  Disconnect = 103,
  InitKey = 104,
  ServerNotReady = 105,
  Packet = 106,
};

class NetPacket : public OvyraEngine::Object {
  OVYRA_TYPE(NetPacket)
 public:
  uint32_t connId = 0;
  ByteArrayRef buffer;  // the body from index 0; null for events
  int32_t len = 0;      // body length; the array may be longer
  bool raw = false;
  NetworkEvent ev = NetworkEvent::Packet;

 private:
  std::atomic<bool> pooled_{false};  // set while in NetPacketPool
  friend class NetPacketPool;
};

using NetPacketRef = OvyraEngine::Ref<NetPacket>;

// The process-wide pool of packets; Get always answers a packet.
class NetPacketPool {
 public:
  static NetPacketRef Get();
  // A packet already in the pool is refused (logged), not stored twice.
  static void Put(NetPacketRef obj);
  static size_t Count();
  static ObjectPool::TSObjectPool<NetPacket>& pool();
};

}  // namespace OvyraExtend::Game::Network
