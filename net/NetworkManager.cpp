/*
 * Moves packets and connection events from the receiving callbacks to their handlers on the main
 * thread. Awake installs the callbacks, which append to a shared receive queue; Update runs
 * processs, which swaps that queue in once its own is empty and handles the packets one by one.
 * Connection events also start and stop the managers, with init recording which state they are in.
 * A failure or a spent budget leaves the remaining packets for the next frame.
 */
#include "net/NetworkManager.h"

#include <fmt/format.h>

#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/Util.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/GameConnection.h"
#include "net/MessageDispatcher.h"
#include "net/NetPacketQueue.h"
#include "net/rpc/LuaRpc.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(NetworkManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

using Game::Network::GameConnection;
using Game::Network::NetworkEvent;
using OvyraEngine::Debug;
using NetPacketRef = Game::Network::NetPacketRef;

namespace {

// recvPackets is filled by the network thread under its lock; processPackets belongs to
// the main thread between exchanges.
struct Queues {
  Game::Network::NetPacketQueue recvPackets;
  Game::Network::NetPacketQueue::List processPackets;
};

// The queues are static rather than part of a manager object, so the static callbacks reach them
// without an instance.
Queues& Q() {
  static Queues q;
  return q;
}

NetPacketRef TakeOldest(Game::Network::NetPacketQueue::List& list) {
  if (list.empty()) return nullptr;
  NetPacketRef p = std::move(list.front());
  list.pop_front();
  return p;
}

const NetworkManager::ActorCounter* actorCounter = nullptr;

int32_t ActorCount() { return actorCounter ? actorCounter->Count() : 0; }

}  // namespace

void NetworkManager::Awake() {
  GameConnection& c = GameConnection::Instance();
  c.SetLuaPacketCallBack(&NetworkManager::AddLuaNetPacket);
  c.SetRawPacketCallBack(&NetworkManager::AddRawNetPacket);
  c.SetEventCallBack(&NetworkManager::AddNetEvent);
}

void NetworkManager::Update() { processs(); }

void NetworkManager::OnDestroy() {
  GameConnection& c = GameConnection::Instance();
  c.Stop();
  c.Wait();
  Debug::Log("~NetworkManager was destroy");
}

void NetworkManager::AddNetEvent(NetPacketRef packet) { Q().recvPackets.Add(std::move(packet)); }

void NetworkManager::AddLuaNetPacket(NetPacketRef packet) {
  // The fields are written before Add makes its own null check, so null has to be stopped here.
  if (!packet) return;
  packet->raw = false;
  packet->ev = NetworkEvent::Packet;
  AddNetEvent(std::move(packet));
}

void NetworkManager::AddRawNetPacket(NetPacketRef packet) {
  if (!packet) return;
  packet->raw = true;
  packet->ev = NetworkEvent::Packet;
  AddNetEvent(std::move(packet));
}

void NetworkManager::swap() {
  Queues& q = Q();
  q.recvPackets.Swap(q.processPackets);
}

void NetworkManager::Connect(const std::string& ip, uint16_t port) { GameConnection::Instance().Connect(ip, port); }
void NetworkManager::Disconnect() { GameConnection::Instance().Disconnect(); }
uint32_t NetworkManager::GetConnId() const { return GameConnection::Instance().GetConnId(); }

void NetworkManager::SetActorCounter(const ActorCounter* counter) { actorCounter = counter; }
const NetworkManager::ActorCounter* NetworkManager::GetActorCounter() { return actorCounter; }

size_t NetworkManager::RecvCount() { return Q().recvPackets.Count(); }
size_t NetworkManager::ProcessCount() { return Q().processPackets.size(); }

// Event packets are made new for each event; only packets come from the pools.
void NetworkManager::Discard(NetPacketRef packet) {
  if (packet && packet->ev == NetworkEvent::Packet) GameConnection::Instance().FreePacket(std::move(packet));
}

// The processing queue is emptied first, so the swap trades an empty list for the received packets
// and the second pass frees those.
void NetworkManager::ClearQueues() {
  Queues& q = Q();
  while (NetPacketRef p = TakeOldest(q.processPackets)) Discard(std::move(p));
  swap();
  while (NetPacketRef p = TakeOldest(q.processPackets)) Discard(std::move(p));
}
static const bool kNetworkManagerResetRegistered =
    OvyraEngine::ProcessState::OnReset("network queues", OvyraEngine::ProcessState::Layer::Services, [] {
      NetworkManager::ClearQueues();
      // Cleared so that the next Connected event sends INIT_MANAGERS again.
      NetworkManager::init = false;
    });

// Network.OnSocket(event, connection id) on the script host; nothing when there is no host
// or no such function. A script error ends the frame's draining.
void NetworkManager::CallOnSocket(NetworkEvent ev, uint32_t connId) {
  try {
    Util::CallMethod("Network", "OnSocket",
                     Util::ScriptArgs{OvyraEngine::Box(static_cast<int32_t>(ev)), OvyraEngine::Box(connId)});
  } catch (const std::exception& e) {
    // Thrown again with the event and connection id in the text; the catch in processs logs it and
    // ends the drain.
    throw OvyraEngine::Exception(fmt::format("Network.OnSocket({}, {}) failed: {}", static_cast<int>(ev), connId, e.what()));
  }
}

void NetworkManager::processs() {
  if (!netDispatch) return;
  const int64_t start = OvyraEngine::Clock::Get().MonotonicNs();
  Queues& q = Q();
  // New packets come in only when nothing is left over. With 30 left and 50 received, this frame's
  // backlog is 30 and the 50 wait for a later frame.
  if (q.processPackets.empty()) swap();
  size_t backlog = q.processPackets.size();
  if (backlog == 0) return;
  // With MaxPacketCount 200, a backlog of 200 keeps the time and actor budgets, while 201 lifts
  // them and the whole backlog is drained in this frame.
  const bool within = MaxPacketCount == 0 || backlog <= static_cast<size_t>(MaxPacketCount);
  const int32_t actors0 = ActorCount();
  GameConnection& conn = GameConnection::Instance();
  // The packets behind a failed one wait for the next frame; it still goes back to its pool.
  auto failed = [this](NetworkEvent ev, const std::string& why) {
    Debug::LogError(fmt::format("NetworkManager: handling of {} failed: {}", static_cast<int>(ev), why));
    procBuffer.Monopolize(nullptr, 0);
  };

  for (;;) {
    NetPacketRef p = TakeOldest(q.processPackets);
    if (!p) break;
    // Copied out because p may already be moved from when a catch block needs the event for its
    // log line.
    const NetworkEvent ev = p->ev;
    try {
      // Packets of another connection are dropped without reaching a handler: with the current id
      // 4, one marked 3 ends here. The continue also passes over the budget checks below.
      if (p->connId != conn.GetConnId()) {
        // A loss handled only after the next connection began still stops the managers,
        // so that the next connection starts them afresh.
        if (ev == NetworkEvent::Disconnect && init) {
          init = false;
          AppFacade::Instance()->SendMessageCommand(NotiConst::UNINIT_MANAGERS);
        }
        Discard(std::move(p));
        continue;
      }
      switch (p->ev) {
        case NetworkEvent::Connected:
          // The managers start before the scripts hear of the connection, and a second Connected
          // without a loss between them does not start them again.
          if (!init) {
            init = true;
            AppFacade::Instance()->SendMessageCommand(NotiConst::INIT_MANAGERS);
          }
          CallOnSocket(p->ev, p->connId);
          break;
        case NetworkEvent::Disconnect:
          if (init) {
            AppFacade::Instance()->SendMessageCommand(NotiConst::UNINIT_MANAGERS);
            init = false;
          }
          // What was received before the loss is of no use to the next connection.
          while (NetPacketRef rest = TakeOldest(q.processPackets)) Discard(std::move(rest));
          // Switches dispatching back on if it was turned off while the managers stopped. OnSocket
          // runs afterwards and can still turn it off, which ends the drain below.
          netDispatch = true;
          CallOnSocket(p->ev, p->connId);
          break;
        case NetworkEvent::Packet:
          if (p->len <= 0 || !p->buffer) {
            // A length of 0 would hand over the whole pooled array.
            Debug::LogError("NetworkManager: a packet without a body is dropped");
          } else if (procBuffer.Monopolize(p->buffer, p->len); p->raw) {
            Game::Network::MessageDispatcher::CltLogicDispatcher().Dispatch(procBuffer);
          } else if (auto* rpc = Game::LuaRpc::LuaRpc::CltLogicLuaRpc()) {
            // Without a script receiver the packet goes unhandled, but is still given back below.
            rpc->UnPackProtocol(0, procBuffer);
          }
          // The buffer lets go of the array before the packet returns to its pool, where the array
          // may be taken for another packet.
          procBuffer.Monopolize(nullptr, 0);
          Discard(std::move(p));
          break;
        default:
          // ConnectFailure, InitKey and ServerNotReady come here: the scripts are told, and the
          // managers and the queue stay as they are.
          CallOnSocket(p->ev, p->connId);
          break;
      }
    } catch (const std::exception& e) {
      failed(ev, OvyraEngine::ExceptionText(e));
      Discard(std::move(p));
      return;
    } catch (...) {
      failed(ev, "unknown error");
      Discard(std::move(p));
      return;
    }
    // A handler may have called Dispatch(false); the rest then stays queued, and later frames
    // return at the top until it is switched on again.
    if (!netDispatch) break;
    if (within) {
      // Counts the net growth since the drain began, tested after the packet is handled: with a
      // limit of 5, the packet that brings the sixth additional actor is the last one of the
      // frame.
      if (MaxActorCount != 0 && ActorCount() - actors0 > MaxActorCount) break;
      // Milliseconds are widened to 64 bits before becoming nanoseconds, as 3000 ms is already
      // 3,000,000,000 and over the 32-bit range. The test follows the handling, so even a slow
      // packet is finished and each frame makes progress.
      if (MaxProcessTime != 0 && OvyraEngine::Clock::Get().MonotonicNs() - start > int64_t{MaxProcessTime} * 1000000)
        break;
    }
  }
}

}  // namespace OvyraExtend
