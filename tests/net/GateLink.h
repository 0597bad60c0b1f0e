#pragma once
// A client connection to an in-process gate simulator, for tests that check what reaches it.
// A fixture derives from it beside its world fixture: gate, conn and got keep their names.
#include "net/GameConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"

namespace NetTest {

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
