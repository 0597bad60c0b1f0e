#pragma once
// A battle fixture with the in-process gate simulator: its raw battle commands are handed to
// the client's battle module as they arrive.
#include <gtest/gtest.h>

#include <vector>

#include "net/GameConnection.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/battle_delivery.h"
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
    NetTest::DeliverBattleCommands(got, want, delivered);
    return delivered;
  }

  GateSimulator::GateSim gate;
  NetTest::Collector got;
  OvyraExtend::Game::Network::GameConnection conn;
  size_t delivered = 0;
};

}  // namespace battle_fixture
