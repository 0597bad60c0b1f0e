#pragma once
// Joins the network thread to the main thread: received packets and connection events are
// queued by the network thread and drained here once per frame within time, actor and
// backlog budgets. Script packets go to LuaRpc, raw ones to the raw dispatcher, events to
// the scripts' Network.OnSocket; the first connection starts the client-logic managers.
#include <cstdint>
#include <string>

#include "framework/Manager.h"
#include "net/ByteBuffer.h"
#include "net/NetPacket.h"

namespace OvyraExtend {

class NetworkManager : public Manager {
  OVYRA_TYPE(NetworkManager)
 public:
  using NetPacketRef = Game::Network::NetPacketRef;

  // The number of registered actors; its owner, the actor registry (actors/, ActorMgr::Count),
  // installs it with SetActorCounter. Unset, no actors are counted and the actor budget
  // never stops the drain.
  struct ActorCounter {
    virtual ~ActorCounter() = default;
    virtual int32_t Count() const = 0;
  };

  // Budgets of one frame's draining; 0 means none. The time and actor budgets apply only
  // while the backlog at the frame's start is at most MaxPacketCount (0: any backlog).
  static inline int32_t MaxProcessTime = 0;  // milliseconds
  static inline int32_t MaxActorCount = 0;
  static inline int32_t MaxPacketCount = 0;
  static inline bool netDispatch = true;
  // The client-logic managers have been started by a connection.
  static inline bool init = false;

  // Network thread: queue a packet or event for the main thread.
  static void AddNetEvent(NetPacketRef packet);
  static void AddLuaNetPacket(NetPacketRef packet);
  static void AddRawNetPacket(NetPacketRef packet);
  // Main thread: exchanges the receive and the processing queue.
  static void swap();

  void Connect(const std::string& ip, uint16_t port);
  void Disconnect();
  uint32_t GetConnId() const;
  static void Dispatch(bool dispatch) { netDispatch = dispatch; }
  void OnInit() {}
  void Unload() {}

  // One frame's draining (run by Update).
  void processs();

  // Not owned; null counts no actors.
  static void SetActorCounter(const ActorCounter* counter);
  static const ActorCounter* GetActorCounter();
  static size_t RecvCount();
  static size_t ProcessCount();
  // Gives every queued packet back and empties both queues (restarts, tests).
  static void ClearQueues();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void Discard(NetPacketRef packet);
  static void CallOnSocket(Game::Network::NetworkEvent ev, uint32_t connId);

  Game::Network::ByteBuffer procBuffer;
};

}  // namespace OvyraExtend
