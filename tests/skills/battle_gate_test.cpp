// ci: threaded
// A fight against the in-process gate simulator: the client's attack packet reaches the
// gate as its bytes, the gate's combat answers bring the monster down, and a scripted
// launch makes another player run the posture's time points.
#include <gtest/gtest.h>

#include "skills/SkillModule.h"
#include "tests/net/GateLink.h"
#include "tests/skills/battle_gate_fixture.h"

namespace {

using namespace battle_fixture;
using namespace OvyraExtend::Game::Network;

class GateFight : public GateBattleFixture {
 protected:
  void SetUp() override {
    GateBattleFixture::SetUp();
    BattleModule::sendRaw = [this](ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); };
  }
  void Open() {
    conn.Connect("127.0.0.1", gate.Port());
    ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected));
    ASSERT_TRUE(got.WaitFor(NetworkEvent::InitKey));
  }
};

TEST_F(GateFight, NormalAttackIsAnsweredUntilTheMonsterDies) {
  AddLocal(1);
  Monster* wolf = Make(2);
  wolf->battleModule->InitHp(150, 150);
  std::string why;
  ASSERT_TRUE(gate.ApplyScript("combat on\nhp 2 150 150\ndamage 100\n", &why)) << why;
  Open();
  LogicManager::sceneMemId = 7;
  BattleModule::SendNormalAttack(0.6f, 0.8f, 0, 2);
  ASSERT_TRUE(gate.WaitFrames(1));
  EXPECT_EQ(gate.Frames()[0].payload, (Bytes{3, 1, 11, 0, 0x3C, 0x50, 0, 2, 0, 0, 0, 7, 0, 0, 0}));
  ASSERT_EQ(Deliver(2), 2u);  // struck, hit points
  EXPECT_EQ(wolf->battleModule->CurrentHP(), 50);
  EXPECT_FALSE(wolf->battleModule->IsDie);
  BattleModule::SendNormalAttack(0.6f, 0.8f, 1, 2);
  ASSERT_EQ(Deliver(5), 5u);  // struck, hit points, death
  EXPECT_EQ(wolf->battleModule->CurrentHP(), 0);
  EXPECT_TRUE(wolf->battleModule->IsDie);
  // The dead take no more hits; a trigger is recorded.
  BattleModule::SendNormalAttack(0.6f, 0.8f, 2, 2);
  BattleModule::SendSceneTrigger(44);
  ASSERT_TRUE(gate.WaitFrames(4));
  // The gate files the trigger after the frame that carried it.
  ASSERT_TRUE(NetTest::WaitGate([&] { return !gate.Triggers().empty(); }));
  EXPECT_EQ(gate.Triggers(), std::vector<int32_t>{44});
  EXPECT_EQ(gate.CombatHp(2)->first, 0);
}

TEST_F(GateFight, ANewClientFightsFromTheHitPointsAsSet) {
  AddLocal(1);
  Monster* wolf = Make(2);
  wolf->battleModule->InitHp(100, 100);
  std::string why;
  ASSERT_TRUE(gate.ApplyScript("combat on\nhp 2 100 100\ndamage 100\n", &why)) << why;
  Open();
  BattleModule::SendNormalAttack(0.6f, 0.8f, 0, 2);
  ASSERT_EQ(Deliver(3), 3u);  // struck, hit points, death
  EXPECT_TRUE(wolf->battleModule->IsDie);
  EXPECT_EQ(gate.CombatHp(2)->first, 0);
  // The next client meets the monster whole again, not the one the first left dead.
  conn.Stop();
  conn.Wait();
  OvyraExtend::Game::Network::GameConnection again;
  NetTest::Collector got2;
  got2.Attach(again, true, false, true);
  again.Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(got2.WaitFor(NetworkEvent::InitKey));
  ASSERT_TRUE(gate.WaitAccepted(2, 2000));
  EXPECT_EQ(gate.CombatHp(2), (std::pair<int64_t, int64_t>{100, 100}));
  again.Stop();
  again.Wait();
}

TEST_F(GateFight, ScriptedLaunchRunsTheTimePointsOnAnotherPlayer) {
  AddLocal(1);
  auto* hero = Add<Player>(3, ActorType::ePlayer);
  AddPosture(10, 100, 0, {{1, Level(0.5f)}});
  std::vector<std::string> ran;
  hero->battleModule->skillRunner.TakeSkillTimePointEffectCallBack = [&](Game::Skill::SkillContext* c, CustomActor* t) {
    ran.push_back(std::to_string(c->EIP->PostureId) + " on " + std::to_string(t ? t->globalId() : 0));
    return 0;
  };
  std::string why;
  ASSERT_TRUE(gate.ApplyScript("send battle eLaunchPosture actor=3 skill=10 posture=0 level=1 dirX=1 dirZ=0\n"
                               "on battle eSkillAttack reply battle eDie actor=$target sponsor=1\n",
                               &why))
      << why;
  Open();
  ASSERT_EQ(Deliver(1), 1u);
  EXPECT_TRUE(hero->battleModule->IsAttacking());
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"100 on 3"}));
  // A reply built from the request's fields.
  BattleModule::SendSkillAttack(1, 0, 10, 0, 3);
  ASSERT_EQ(Deliver(2), 2u);
  EXPECT_TRUE(hero->battleModule->IsDie);
}

TEST_F(GateFight, ASlotCastReachesTheGateAsItsSkillPacket) {
  SkillPostureLevel step = Level(0.4f);
  step.Distance = 5;
  for (int i = 0; i < 2; ++i) AddPosture(20, static_cast<uint16_t>(200 + i), static_cast<uint8_t>(i), {{1, step}});
  SkillLevel lv;
  lv.SkillId = 20;
  lv.Level = 1;
  lv.CD = 2000;
  skills->skillDatas.Get(20)->Levels.Set(1, lv);
  auto* me = AddLocal(1);
  DataManager::attrDataProvider->campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
  Monster* wolf = Add(2, ActorType::eMonster, Vector3(0, 0, 3));
  wolf->battleModule->InitHp(150, 150);
  SkillModule* skill = me->skillModule();
  ASSERT_TRUE(skill);
  skill->updateCastedSkill(1, 20, 1, true);
  std::string why;
  ASSERT_TRUE(gate.ApplyScript("combat on\nhp 2 150 150\ndamage 100\n", &why)) << why;
  Open();
  // The aim finds the wolf ahead; two steps of the combo, each its own packet.
  ASSERT_TRUE(skill->StartSkillHit(1));
  ASSERT_TRUE(gate.WaitFrames(1));
  EXPECT_EQ(gate.Frames()[0].payload, (Bytes{3, 2, 13, 0, 0, 100, 20, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
  Frame();
  ASSERT_TRUE(skill->StartSkillHit(1));
  ASSERT_TRUE(gate.WaitFrames(2));
  EXPECT_EQ(gate.Frames()[1].payload[8], 1);
  ASSERT_EQ(Deliver(5), 5u);
  EXPECT_TRUE(wolf->battleModule->IsDie);
  EXPECT_TRUE(skill->IsInSkillCD(20));
}

}  // namespace
