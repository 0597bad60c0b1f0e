// ci: threaded
// The local player's own change show and special skill against the in-process gate
// simulator: the packets it sends and the answers that set the shape and the cool-downs.
#include "net/GameConnection.h"
#include "tests/control/local_change_fixture.h"
#include "tests/net/GateLink.h"
#include "tests/net/battle_delivery.h"
#include "tools/gatesim/GateSim.h"

using namespace local_change_fixture;

namespace {

using namespace OvyraExtend::Game::Network;

class ChangeAtTheGate : public LocalChange, protected NetTest::GateLink {
 protected:
  void SetUp() override {
    LocalChange::SetUp();
    std::string why;
    ASSERT_TRUE(gate.ApplyScript("changeshow 10 4 6\nspecialskill 2500 1203\n", &why)) << why;
    ASSERT_TRUE(StartGate());
    BattleModule::sendRaw = [this](ByteBuffer& b) { SendRaw(b); };
    ASSERT_TRUE(ConnectGate());
  }
  void TearDown() override {
    StopGate();
    LocalChange::TearDown();
  }
  // Hands the client the battle commands among the first `want` packets; all their numbers.
  std::vector<uint8_t> Deliver(size_t want) {
    for (uint8_t c : NetTest::DeliverBattleCommands(got, want, seen)) delivered.push_back(c);
    return delivered;
  }

  size_t seen = 0;
  std::vector<uint8_t> delivered;
};

TEST_F(ChangeAtTheGate, TheChangeShowAndItsAnswersSetTheShapeAndItsCoolDown) {
  const float start = Time::time();
  ASSERT_TRUE(me->SelfChangeShow(false));
  ASSERT_EQ(Deliver(2), (std::vector<uint8_t>{35, 36}));
  EXPECT_EQ(me->nChangeMonId, 501);
  // The server's word holds over the client's own reckoning (5 and 3 from the global rows).
  EXPECT_NEAR(me->nChangeShowCD, start + 4, 1e-3);
  EXPECT_NEAR(me->nChangeShowWaitCD, start + 10, 1e-3);
  EXPECT_FALSE(me->SelfChangeShow(false));
}

TEST_F(ChangeAtTheGate, TheSpecialSkillsAnswerStartsItsCoolDownAndFloatsThePassiveSkill) {
  float_tips::Clear();
  me->SpecialSkillId = 300;
  ASSERT_TRUE(me->SelfUseSpecialSkill(false));
  EXPECT_EQ(me->SpecialSkillCD, 0);  // nothing until the answer
  const float start = Time::time();
  ASSERT_EQ(Deliver(2), (std::vector<uint8_t>{37, 38}));
  EXPECT_NEAR(me->SpecialSkillCD, start + 2, 1e-3);
  std::vector<int64_t> passive;
  for (const PanelFloatTip* t : float_tips::Live())
    if (t->mType == FloatTipType::eFireSkill) passive.push_back(t->mNumber);
  EXPECT_EQ(passive, (std::vector<int64_t>{1203}));
  EXPECT_FALSE(me->SelfUseSpecialSkill(false));
}

TEST_F(ChangeAtTheGate, AnswerLinesWithoutTheirNumbersAreRefused) {
  GateSimulator::GateSim other;
  for (const char* line : {"changeshow 10 4", "changeshow x 4 6", "specialskill", "specialskill 100 x"}) {
    std::string why;
    EXPECT_FALSE(other.ApplyScriptLine(line, &why)) << line;
    EXPECT_NE(why.find(line), std::string::npos) << why;
  }
  std::string why;
  EXPECT_TRUE(other.ApplyScriptLine("specialskill 100", &why)) << why;
}

}  // namespace
