// ci: threaded
// A path behind a jump trigger as the in-process gate simulator decodes it: the walk to the
// trigger, both leaps with their last-point flag, and the walk on to the target.
#include <algorithm>

#include "net/GameConnection.h"
#include "tests/control/path_fixture.h"
#include "tests/net/GateLink.h"
#include "tools/gatesim/GateSim.h"

using namespace path_fixture;

namespace {

using GateSimulator::GateSim;
using namespace OvyraExtend::Game::Network;

class JumpAtTheGate : public PathWorld, protected NetTest::GateLink {
 protected:
  void SetUp() override {
    PathWorld::SetUp();
    ASSERT_TRUE(StartGate());
    CustomActor::sendRawPacket = [this](ByteBuffer& b) { SendRaw(b); };
    BattleModule::sendRaw = [this](ByteBuffer& b) { SendRaw(b); };
    LocalPlayer::currentConnId = [this] { return conn.GetConnId(); };
    ASSERT_TRUE(ConnectGate());
  }
  void TearDown() override {
    StopGate();
    LocalPlayer::currentConnId = nullptr;
    PathWorld::TearDown();
  }
};

TEST_F(JumpAtTheGate, EachLeapReachesTheGateWithItsLastPointFlag) {
  JumpTrigger();
  int arrived = 0;
  ASSERT_EQ(Go(30, 10, [&] { ++arrived; }), Result::eSucess);
  for (int i = 0; i < 600 && arrived == 0; ++i) Engine::Frame(0.05f);
  ASSERT_EQ(arrived, 1);
  // begin, the changes to the trigger, the end before the leap; the trigger; two leaps; the
  // walk on from the landing point.
  std::vector<std::string> leaps;
  for (int tries = 0; tries < 50 && leaps.size() < 2; ++tries) {
    gate.WaitWalk(gate.Walk().size() + 1, 100);
    leaps.clear();
    for (const std::string& line : gate.Walk())
      if (line.rfind("walk bigjump", 0) == 0) leaps.push_back(line);
  }
  ASSERT_EQ(leaps.size(), 2u);
  EXPECT_NE(leaps[0].find("-> 2100 3000 1600 last 0"), std::string::npos) << leaps[0];
  EXPECT_NE(leaps[1].find("-> 2600 0 1600 last 1"), std::string::npos) << leaps[1];
  const auto walk = gate.Walk();
  const auto firstLeap = std::find(walk.begin(), walk.end(), leaps[0]);
  EXPECT_GE(std::count_if(walk.begin(), firstLeap, [](const std::string& l) { return l.rfind("walk begin", 0) == 0; }), 1);
  EXPECT_GE(std::count_if(firstLeap, walk.end(), [](const std::string& l) { return l.rfind("walk begin", 0) == 0; }), 1);
}

}  // namespace
