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
  // walk on from the landing point. The client has sent all of it; the gate may still be
  // reading, so the log is read once it holds the walk after the leaps.
  auto leapsOf = [](const std::vector<std::string>& walk) {
    std::vector<std::string> leaps;
    for (const std::string& line : walk)
      if (line.rfind("walk bigjump", 0) == 0) leaps.push_back(line);
    return leaps;
  };
  auto beginsAfterLastLeap = [](const std::vector<std::string>& walk) {
    auto last = std::find_if(walk.rbegin(), walk.rend(), [](const std::string& l) { return l.rfind("walk bigjump", 0) == 0; });
    return std::count_if(walk.rbegin(), last, [](const std::string& l) { return l.rfind("walk begin", 0) == 0; });
  };
  std::vector<std::string> walk;
  const bool complete = NetTest::WaitWalkLog(gate, [&](const std::vector<std::string>& w) {
    walk = w;
    return leapsOf(w).size() >= 2 && beginsAfterLastLeap(w) >= 1;
  });
  const std::vector<std::string> leaps = leapsOf(walk);
  ASSERT_TRUE(complete) << ::testing::PrintToString(walk);
  ASSERT_EQ(leaps.size(), 2u) << ::testing::PrintToString(walk);
  EXPECT_NE(leaps[0].find("-> 2100 3000 1600 last 0"), std::string::npos) << leaps[0];
  EXPECT_NE(leaps[1].find("-> 2600 0 1600 last 1"), std::string::npos) << leaps[1];
  const auto firstLeap = std::find(walk.begin(), walk.end(), leaps[0]);
  EXPECT_GE(std::count_if(walk.begin(), firstLeap, [](const std::string& l) { return l.rfind("walk begin", 0) == 0; }), 1);
  EXPECT_GE(std::count_if(firstLeap, walk.end(), [](const std::string& l) { return l.rfind("walk begin", 0) == 0; }), 1);
}

}  // namespace
