/*
 * Collects packets from a connection's callbacks under a lock and hands them over in bulk, so that
 * the consumer works through them without holding it.
 */
#include "net/NetPacketQueue.h"

namespace OvyraExtend::Game::Network {

void NetPacketQueue::Attach(GameConnection& c) {
  // The three callbacks capture this queue by address, so it must stay alive until Detach has
  // replaced them.
  c.SetEventCallBack([this](NetPacketRef p) { Add(std::move(p)); });
  c.SetLuaPacketCallBack([this](NetPacketRef p) {
    p->raw = false;
    p->ev = NetworkEvent::Packet;
    Add(std::move(p));
  });
  c.SetRawPacketCallBack([this](NetPacketRef p) {
    p->raw = true;
    p->ev = NetworkEvent::Packet;
    Add(std::move(p));
  });
}

void NetPacketQueue::Detach(GameConnection& c) {
  c.SetEventCallBack(nullptr);
  c.SetLuaPacketCallBack(nullptr);
  c.SetRawPacketCallBack(nullptr);
}

void NetPacketQueue::Add(NetPacketRef p) {
  if (!p) return;
  std::lock_guard<std::mutex> g(lockObject);
  list_.push_back(std::move(p));
}

void NetPacketQueue::Swap(List& own) {
  std::lock_guard<std::mutex> g(lockObject);
  // With A in own and B, C queued, own becomes A, B, C and the queue is left empty.
  if (!own.empty()) {
    // Older packets first: what the caller still held goes before the new ones.
    for (auto& p : list_) own.push_back(std::move(p));
    list_.clear();
    return;
  }
  list_.swap(own);
}

size_t NetPacketQueue::Count() const {
  std::lock_guard<std::mutex> g(lockObject);
  return list_.size();
}

void NetPacketQueue::FreeAll(GameConnection& c) {
  List old;
  {
    std::lock_guard<std::mutex> g(lockObject);
    // Taken out under the lock but freed after it, so Add is not held up meanwhile.
    old.swap(list_);
  }
  for (auto& p : old) c.FreePacket(std::move(p));
}

}  // namespace OvyraExtend::Game::Network
