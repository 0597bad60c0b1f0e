#pragma once
// The locked list between the network thread and the main thread: the connection's
// three receivers append to it, and once per frame the main thread swaps the filled
// list for its own drained one.
#include <deque>
#include <mutex>

#include "net/GameConnection.h"

namespace OvyraExtend::Game::Network {

class NetPacketQueue {
 public:
  using List = std::deque<NetPacketRef>;

  // Installs the receivers on c: events as they come, script packets with raw false and
  // raw packets with raw true, both marked Packet (106).
  void Attach(GameConnection& c);
  // Removes the receivers from c.
  static void Detach(GameConnection& c);

  // Network thread.
  void Add(NetPacketRef p);
  // Main thread: exchanges the filled list for own (normally empty; anything in it is
  // kept in the queue's place, so nothing is lost).
  void Swap(List& own);
  size_t Count() const;
  // Gives every queued packet back to the connection's pools.
  void FreeAll(GameConnection& c);

 private:
  mutable std::mutex lockObject;
  List list_;
};

}  // namespace OvyraExtend::Game::Network
