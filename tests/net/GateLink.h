#pragma once
// A client connection to an in-process gate simulator, for tests that check what reaches it.
// A fixture derives from it beside its world fixture: gate, conn and got keep their names.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/GameConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"

namespace NetTest {

// Waits until pred holds over the gate's walk log, waking at each new line; false when the
// deadline passes first.
template <class Pred>
bool WaitWalkLog(const GateSimulator::GateSim& gate, Pred pred, int timeoutMs = kGateAnswerMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::vector<std::string> walk = gate.Walk();
    if (pred(walk)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    gate.WaitWalk(walk.size() + 1, static_cast<int>(left.count()));
  }
}

// Waits until pred holds over what the gate saw (its log, triggers, hit points), looking
// again every millisecond; false when the deadline passes first.
template <class Pred>
bool WaitGate(Pred pred, int timeoutMs = kGateAnswerMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct GateLink {
  // Starts the gate and collects raw packets and events (not script packets) of the connection.
  bool StartGate() {
    if (!gate.Start()) return false;
    got.Attach(conn, true, false, true);
    return true;
  }
  // Connects and waits for the gate's key.
  bool ConnectGate() {
    conn.Connect("127.0.0.1", gate.Port());
    return got.WaitFor(NetworkEvent::Connected) && got.WaitFor(NetworkEvent::InitKey);
  }
  void StopGate() {
    conn.Stop();
    conn.Wait();
    gate.Stop();
  }
  // Sends what the client hands out as a raw packet.
  void SendRaw(ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); }

  GateSimulator::GateSim gate;
  Collector got;
  GameConnection conn;
};

}  // namespace NetTest
