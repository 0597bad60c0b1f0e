#pragma once
// A battle fixture with the in-process gate simulator: its raw battle commands are handed to
// the client's battle module as they arrive.
#include <gtest/gtest.h>

#include <vector>

#include "net/GameConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tests/skills/battle_fixture.h"
#include "tools/gatesim/GateSim.h"

namespace battle_fixture {

class GateBattleFixture : public BattleFixture {
 protected:
  using Bytes = GateSimulator::Bytes;

  void SetUp() override {
    BattleFixture::SetUp();
    ASSERT_TRUE(gate.Start());
    got.Attach(conn, true, false, true);
  }
  void TearDown() override {
    conn.Stop();
    conn.Wait();
    gate.Stop();
    BattleFixture::TearDown();
  }
  // Hands every raw battle command that arrived since the last call to the client.
  size_t Deliver(size_t want) {
    using namespace OvyraExtend::Game::Network;
    for (int turn = 0; turn < 200 && delivered < want; ++turn) {
      got.WaitFor(NetworkEvent::Packet, want - 1, 25);
      std::vector<NetPacketRef> packets;
      for (auto& p : got.All())
        if (p->ev == NetworkEvent::Packet) packets.push_back(p);
      for (; delivered < packets.size(); ++delivered) {
        Bytes body = NetTest::Body(packets[delivered]);
        if (body.empty() || body[0] != 16) continue;
        ByteBuffer b;
        b.WriteBytes(body.data(), static_cast<int32_t>(body.size()), 1, static_cast<int32_t>(body.size() - 1));
        BattleModule::OnBattleCmd(b);
      }
    }
    return delivered;
  }

  GateSimulator::GateSim gate;
  NetTest::Collector got;
  OvyraExtend::Game::Network::GameConnection conn;
  size_t delivered = 0;
};

}  // namespace battle_fixture
