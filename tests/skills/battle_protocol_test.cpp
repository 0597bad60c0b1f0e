// The battle command protocol: every server command against recording actors, the
// client's packets byte for byte, and the server input the client refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actors/FloatTipTypes.h"
#include "tests/skills/battle_fixture.h"
#include "tests/ui/float_tips.h"

namespace {

using namespace battle_fixture;
using Calls = std::vector<std::string>;

class Protocol : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    me = AddLocal(1, Vector3(10, 0, 10));
    wolf = Add(2, ActorType::eMonster, Vector3(0, 0, 0));
    hero = Add<Player>(3, ActorType::ePlayer, Vector3(3, 0, 4));
    AddPosture(10, 100, 0, {{1, Level(1)}});
    AddBuff(7, 50);
    float_tips::Clear();
    auto& r = BattleModule::routes();
    r.noTargetTip = [this](uint16_t s) { routed.push_back("notarget " + std::to_string(s)); };
    r.changeCD = [this](uint16_t s, int32_t c) { routed.push_back("cd " + std::to_string(s) + " " + std::to_string(c)); };
    r.syncTarget = [this](CustomActor* a, uint32_t t) {
      routed.push_back("target " + std::to_string(a->globalId()) + " " + std::to_string(t));
    };
    r.selfJump = [this](CustomActor* a, Vector3 s, Vector3 e) {
      routed.push_back("jump " + std::to_string(a->globalId()) + " " + F(s.x) + " " + F(s.z) + " " + F(e.x) + " " + F(e.z));
    };
    r.bigJump = [this](CustomActor* a, float x, float y, float z, uint32_t clip) {
      routed.push_back("bigjump " + std::to_string(a->globalId()) + " " + F(x) + " " + F(y) + " " + F(z) + " " +
                       std::to_string(clip));
    };
    r.worldEffect = [this](CustomActor* s, CustomActor* t, const WorldEffectParam& p) {
      routed.push_back("world " + std::to_string(s->globalId()) + " " + std::to_string(t->globalId()) + " " +
                       std::to_string(p.nEffectId) + " " + F(p.nPosx) + " " + F(p.nPosy) + " " +
                       std::to_string(p.nTargetPos) + " " + F(p.nScale) + " " + F(p.nAlpha) + " " + F(p.nDuration));
    };
    r.traceEffect = [this](CustomActor* s, CustomActor* t, const TraceEffectParam& p) {
      routed.push_back("trace " + std::to_string(s->globalId()) + " " + std::to_string(t ? t->globalId() : 0) + " " +
                       F(p.nValue1) + " " + std::to_string(p.nValue2) + " " + F(p.nValue3) + " " + F(p.nValue4) + " " +
                       F(p.nScale) + " " + F(p.nAlpha));
    };
    r.changeShowWaitCD = [this](CustomActor* a, uint32_t w) {
      routed.push_back("wait " + std::to_string(a->globalId()) + " " + std::to_string(w));
    };
    r.specialSkillCD = [this](uint32_t ms) { routed.push_back("special " + std::to_string(ms)); };
    r.firePassiveSkill = [this](uint32_t id) { routed.push_back("passive " + std::to_string(id)); };
    r.playSound = [this](uint32_t id, bool fight, CustomActor* a) {
      routed.push_back(std::string(fight ? "fight " : "sound ") + std::to_string(id) + " " + std::to_string(a->globalId()));
    };
  }
  void TearDown() override {
    float_tips::Clear();
    BattleFixture::TearDown();
  }
  void Clear() {
    float_tips::Clear();
    routed.clear();
    me->calls.clear();
    wolf->calls.clear();
    hero->calls.clear();
  }

 public:
  // What the commands routed, then the tips the float panel shows ("tip <kind> <number>").
  Calls Routed() const {
    Calls all = routed;
    for (std::string& t : float_tips::Texts()) all.push_back(std::move(t));
    return all;
  }
  Fighter<LocalPlayer>* me = nullptr;
  Fighter<Monster>* wolf = nullptr;
  Fighter<Player>* hero = nullptr;
  Calls routed;
};

TEST_F(Protocol, EveryServerCommand) {
  struct Row {
    uint8_t cmd;
    std::function<void(Cmd&)> body;
    std::function<void(Protocol&)> check;
  };
  const int eInvincibleTip = static_cast<int>(FloatTipType::eInvincible);
  Row rows[] = {
      {1, [](Cmd& c) { c.u32(3).u16(10).i8(0).u8(1).i32(1).i32(0); },
       [](Protocol& f) {
         EXPECT_EQ(f.hero->battleModule->QueueLength(), 1u);
         EXPECT_EQ(f.hero->calls, (Calls{"stop 0", "cancel", "dir 1 0 1", "action 1 1"}));
       }},
      {2, [](Cmd& c) { c.u32(2).u8(1); },
       [](Protocol& f) { EXPECT_TRUE(f.wolf->battleModule->GetState(BattleState::eSuperBody)); }},
      {3, [](Cmd& c) { c.u32(2).u8(1); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->StateCount(BattleState::eSuperBody), 0); }},
      {4, [](Cmd& c) { c.u32(2).u32(3).i64(70).i64(100).i64(30).u8(1).u8(2).u8(0); },
       [](Protocol& f) {
         EXPECT_EQ(f.wolf->battleModule->CurrentHP(), 70);
         EXPECT_EQ(f.wolf->calls, (Calls{"struck 3 30 crit 2"}));
       }},
      {5, [](Cmd& c) { c.u16(9).u8(3); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"notarget 9"})); }},
      {6, [](Cmd& c) { c.u32(2).u32(0xFFFFFFFF).i64(55).i64(90); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->MaxHP(), 90); }},
      {7, [](Cmd& c) { c.u32(2).u32(3).u8(3); },
       [eInvincibleTip](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"tip " + std::to_string(eInvincibleTip) + " 0"})); }},
      {8, [](Cmd& c) { c.u32(2).u32(3); },
       [](Protocol& f) {
         EXPECT_TRUE(f.wolf->battleModule->IsDie);
         EXPECT_EQ(f.wolf->calls, (Calls{"die 3"}));
       }},
      {9, [](Cmd& c) { c.u32(2).u32(7).u32(70).u8(1).i64(3000).u16(0); },
       [](Protocol& f) { EXPECT_TRUE(f.wolf->battleModule->CheckExistBuff(7)); }},
      {10, [](Cmd& c) { c.u32(2); },
       [](Protocol& f) {
         EXPECT_FALSE(f.wolf->battleModule->IsDie);
         EXPECT_EQ(f.wolf->calls, (Calls{"revive"}));
       }},
      {11, [](Cmd& c) { c.u32(2).u32(500).u32(0).u32(0).u32(1000).u32(5).u8(2).u32(0); },
       [](Protocol& f) {
         EXPECT_TRUE(f.wolf->battleModule->GetState(BattleState::eCanNotMove));
         EXPECT_TRUE(f.wolf->battleModule->GetState(BattleState::eCanNotUseSkill));
       }},
      {12, [](Cmd& c) { c.u32(3).u16(10).i8(0).u8(1).u32(2); },
       [](Protocol& f) {
         EXPECT_EQ(f.hero->battleModule->CurrTargetId(), 2u);
         EXPECT_EQ(f.hero->calls[2], "dir -3 -4 1");
       }},
      {13, [](Cmd& c) { c.u32(2).u32(0x30); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->ForbidSkillMask(), 0x30u); }},
      {14, [](Cmd& c) { c.u32(2).i8(1).i8(0).u32(10).u8(1).u32(0); },
       [](Protocol& f) { EXPECT_TRUE(f.wolf->battleModule->IsAttacking()); }},
      {15, [](Cmd& c) { c.u32(2).i64(80).i64(100).i64(10); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->CurrentHP(), 80); }},
      {16, [](Cmd& c) { c.u32(2); },
       [](Protocol& f) { EXPECT_FALSE(f.wolf->battleModule->GetCurrentPosture()); }},
      {17, [](Cmd& c) { c.u16(12).i32(-1500); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"cd 12 -1500"})); }},
      {18, [](Cmd& c) { c.u32(2).u32(3).i64(44); },
       [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"tip " + std::to_string(static_cast<int>(FloatTipType::eXiShou)) + " 44"})); }},
      {19, [](Cmd& c) { c.u32(3).u32(2).i32(50).i32(500); },
       [](Protocol& f) { EXPECT_TRUE(f.wolf->_isMoveTo); }},
      {20, [](Cmd& c) { c.u32(2).u16(1).u32(7).u32(71).i64(-1).u16(0); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->GetBuffList().size(), 1u); }},
      {21, [](Cmd& c) { c.u32(2).u16(4).u32(3); }, [](Protocol&) {}},
      {22, [](Cmd& c) { c.u32(99).u16(1).u32(1000).u32(500).u8(2); }, [](Protocol&) {}},
      {23, [](Cmd& c) { c.u32(2).str("Skill01").u32(1000).u8(1).u32(0).u32(250).u8(9).str("Props/fx/a.prefab").str("hand"); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->calls, (Calls{"set Skill01 0 loop 0.25"})); }},
      {24, [](Cmd& c) { c.u32(2).i16(50); }, [](Protocol&) {}},
      {25, [](Cmd& c) { c.u32(2).i16(321); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"sound 321 2"})); }},
      {26, [](Cmd& c) { c.u32(0).u32(5); }, [](Protocol&) {}},
      {27, [](Cmd& c) { c.u32(3).u32(2); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"target 3 2"})); }},
      {28, [](Cmd& c) { c.u32(2).i16(12); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"fight 12 2"})); }},
      {29, [](Cmd& c) { c.u32(3).u32(100).u32(200).u32(350).u32(450); },
       [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"jump 3 1 2 3.5 4.5"})); }},
      {30, [](Cmd& c) { c.u32(2).u8(4); }, [](Protocol& f) { EXPECT_EQ(f.wolf->GetCampId(), CampDefine::PvpB); }},
      {31, [](Cmd& c) { c.u32(3).u32(1).u32(2).u32(500).u32(2999).u32(600).u32(2); },
       [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"bigjump 3 5 2 6 2"})); }},
      {32, [](Cmd& c) { c.u32(3).u32(2).u32(88).i32(150).i32(-50).u32(1).i32(200).i32(50).i32(300); },
       [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"world 3 2 88 1.5 -0.5 1 2 0.5 3"})); }},
      {33, [](Cmd& c) { c.u32(3).u32(999).u32(6).i32(100).i32(250).i32(-100).i32(100).i32(100); },
       [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"trace 3 0 1 6 2.5 -1 1 1"})); }},
      {34, [](Cmd& c) { c.u32(3).u32(2).u32(51); }, [](Protocol&) {}},
      {35, [](Cmd& c) { c.u32(3).u32(0x10005).u32(6).u32(7).u32(8).u32(9); },
       [](Protocol& f) { EXPECT_EQ(f.hero->calls, (Calls{"show 5 8 9 6 7"})); }},
      {36, [](Cmd& c) { c.u32(3).u32(40); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"wait 3 40"})); }},
      {37, [](Cmd& c) { c.u32(5000); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"special 5000"})); }},
      {38, [](Cmd& c) { c.u32(17); }, [](Protocol& f) { EXPECT_EQ(f.Routed(), (Calls{"passive 17"})); }},
      {39, [](Cmd& c) { c.u32(2).u32(3).i64(5).i64(50).i64(1); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->CurrentHuDun(), 5); }},
      {40, [](Cmd& c) { c.u32(2).u32(0).i64(6).i64(60); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->MaxHuDun(), 60); }},
      {41, [](Cmd& c) { c.u32(2).i64(7).i64(70).i64(0); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->CurrentHuDun(), 7); }},
  };
  for (auto& row : rows) {
    Clear();
    errors.clear();
    if (row.cmd == 3) {
      wolf->battleModule->ClearState();
      wolf->battleModule->AddState(BattleState::eSuperBody);
    }
    if (row.cmd == 16) wolf->battleModule->StartRemoteAttack(Vector3(), 10, 0, 1, 0);
    if (row.cmd == 16) Clear();
    Cmd c(row.cmd);
    row.body(c);
    c.Run();
    SCOPED_TRACE(static_cast<int>(row.cmd));
    row.check(*this);
    EXPECT_EQ(BattleErrors(), Calls{});
  }
}

TEST_F(Protocol, ShortBodiesActAsZerosAndOtherBytesAreIgnored) {
  // eSyncHP with only the actor: hit points 0 of 0.
  wolf->battleModule->SetCurrentHp(5, 10);
  Cmd(6).u32(2).Run();
  EXPECT_EQ(wolf->battleModule->CurrentHP(), 0);
  EXPECT_EQ(wolf->battleModule->MaxHP(), 0);
  for (uint8_t cmd : {0, 42, 255}) {
    Cmd c(cmd);
    c.u32(2).u8(1);
    c.Run();
  }
  EXPECT_TRUE(BattleModule::loggedCommands.count(42));
  EXPECT_FALSE(wolf->battleModule->GetState(BattleState::eSuperBody));
  ByteBuffer empty;
  BattleModule::OnBattleCmd(empty);
}

TEST_F(Protocol, LaunchNamingTheLocalPlayerIsIgnored) {
  Cmd(1).u32(1).u16(10).i8(0).u8(1).i32(1).i32(0).Run();
  Cmd(12).u32(1).u16(10).i8(0).u8(1).u32(2).Run();
  EXPECT_FALSE(me->battleModule->IsAttacking());
  // A launch at an absent target is dropped too.
  Cmd(12).u32(3).u16(10).i8(0).u8(1).u32(77).Run();
  EXPECT_FALSE(hero->battleModule->IsAttacking());
}

TEST_F(Protocol, BattleStatesOutsideTheArrayAreRefused) {
  for (uint8_t s : {0, 10, 11, 255}) {
    errors.clear();
    Cmd(2).u32(2).u8(s).Run();
    Cmd(3).u32(2).u8(s).Run();
    EXPECT_EQ(BattleErrors().size(), 2u) << +s;
  }
  for (uint8_t s = 1; s < 10; ++s) EXPECT_EQ(wolf->battleModule->StateCount(static_cast<BattleState>(s)), 0);
}

TEST_F(Protocol, SyncBuffReplacesAllAndItsCountIsBoundByTheBody) {
  AddBuff(8, 51);
  wolf->battleModule->OnBuffEvent(8, 80, BuffEvent::Add, 1000, 0);
  Cmd(20).u32(2).u16(0).Run();
  EXPECT_TRUE(wolf->battleModule->GetBuffList().empty());
  EXPECT_EQ(wolf->battleModule->BuffEffectCount(), 0u);
  // 65535 announced, one entry present: one buff, one error, no long spin.
  errors.clear();
  Cmd(20).u32(2).u16(65535).u32(7).u32(70).i64(1000).u16(0).Run();
  EXPECT_EQ(wolf->battleModule->GetBuffList().size(), 1u);
  EXPECT_EQ(BattleErrors().size(), 1u);
}

TEST_F(Protocol, PlayActionPathsAndBonesFromTheServerAreChecked) {
  struct Case {
    std::string path, bone;
    bool plays;
  } cases[] = {
      {"", "", true},
      {"Props/Anim/skill.prefab", "Bip01", true},
      {"Props/../secret", "", false},
      {"/etc/passwd", "", false},
      {"Props\\Anim", "", false},
      {"C:/Props/x", "", false},
      {"Other/x", "", false},
      {"Props/x", "a/b", false},
      {"Props/x", "..", false},
      {"Props/Unknown/x", "", false},  // not a bundle of the version list
  };
  for (const auto& c : cases) {
    wolf->calls.clear();
    errors.clear();
    Cmd(23).u32(2).str("Spec1").u32(1000).u8(0).u32(0).u32(0).u8(9).str(c.path).str(c.bone).Run();
    EXPECT_EQ(!wolf->calls.empty(), c.plays) << c.path << " " << c.bone;
    EXPECT_EQ(BattleErrors().empty(), c.plays) << c.path << " " << c.bone;
  }
  // Another action type does nothing.
  wolf->calls.clear();
  Cmd(23).u32(2).str("Spec1").u32(1000).u8(0).u32(0).u32(0).u8(3).str("").str("").Run();
  EXPECT_TRUE(wolf->calls.empty());
}

TEST_F(Protocol, SendersWriteTheFramesByteForByte) {
  LogicManager::sceneMemId = 7;
  using B = std::vector<uint8_t>;
  BattleModule::SendNormalAttack(0.6f, 0.8f, 0, 4660);
  EXPECT_EQ(sent.back(), (B{0x03, 0x01, 0x0B, 0x00, 0x3C, 0x50, 0x00, 0x34, 0x12, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
  BattleModule::SendSkillAttack(-1, 0, 300, 2, 9);
  EXPECT_EQ(sent.back(), (B{3, 2, 13, 0, 0x9C, 0, 0x2C, 0x01, 2, 9, 0, 0, 0, 7, 0, 0, 0}));
  BattleModule::SendSceneTrigger(-2);
  EXPECT_EQ(sent.back(), (B{3, 3, 4, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  BattleModule::SendJump(Vector3(1.5f, 9, 2), Vector3(-3, 0, 1e12f));
  EXPECT_EQ(sent.back(), (B{3, 4, 16, 0, 150, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  BattleModule::SendBigJump(Vector3(NAN, 0, INFINITY), Vector3(1, 2.5f, 0.5f), true, 3);
  EXPECT_EQ(sent.back(), (B{3, 5, 25, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 100, 0, 0, 0, 0xC4, 0x09, 0, 0, 50, 0, 0, 0,
                            1, 3, 0, 0, 0}));
  BattleModule::SendChangeShow(0x01020304);
  EXPECT_EQ(sent.back(), (B{3, 6, 4, 0, 4, 3, 2, 1}));
  BattleModule::SendSpecialSkillAttack(-1);
  EXPECT_EQ(sent.back(), (B{3, 7, 6, 0, 0xFF, 0xFF, 7, 0, 0, 0}));
  // A zero direction is logged and still sent; directions clamp to -100..100.
  errors.clear();
  BattleModule::SendNormalAttack(0, 0, 1, 0);
  EXPECT_EQ(errors, (std::vector<std::string>{"SendNormalAttack dir is Zero!"}));
  EXPECT_EQ(sent.back().size(), 15u);
  BattleModule::SendNormalAttack(NAN, 5, 0, 0);
  EXPECT_EQ(sent.back()[4], 0);
  EXPECT_EQ(sent.back()[5], 100);
  BattleModule::SendNormalAttack(-INFINITY, 0.004f, 0, 0);
  EXPECT_EQ(static_cast<int8_t>(sent.back()[4]), -100);
}

TEST_F(Protocol, SyncHpWorkedExampleAndTheAbilityMessages) {
  auto* rich = Add(100);
  ByteBuffer b;
  for (uint8_t v : {0x06, 0x64, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0xD0, 0x07, 0, 0, 0,
                    0, 0, 0})
    b.WriteByte(v);
  BattleModule::OnBattleCmd(b);
  EXPECT_EQ(rich->battleModule->CurrentHP(), 1000);
  EXPECT_EQ(rich->battleModule->MaxHP(), 2000);

  // The local player's ability sync keeps the values; with none the maximum becomes 0.
  // The local player carries its ability module from Init.
  auto* attr = static_cast<AttrModule*>(me->GetModule(ActorModule::ModuleId::eAttr));
  ASSERT_NE(attr, nullptr);
  Cmd sync(1);
  sync.u32(1).i64(300);
  for (int k = 0; k < 90; ++k) sync.i64(k == 9 ? 500 : (k == 87 ? 40 : k));
  sync.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(sync.b);
  EXPECT_EQ(attr->GetAbilCount(), 90);
  EXPECT_EQ(attr->GetHp(), 300);
  EXPECT_EQ(me->battleModule->MaxHP(), 500);
  EXPECT_EQ(me->battleModule->CurrentHuDun(), 40);
  EXPECT_EQ(attr->GetAbilByIndex(-1), 0);
  EXPECT_EQ(attr->GetAbilByIndex(90), 0);
  // A set shield maximum is left alone.
  me->battleModule->SetCurrentHuDun(3, 9);
  sync.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(sync.b);
  EXPECT_EQ(me->battleModule->MaxHuDun(), 9);
  Cmd bare(1);
  bare.u32(1).i64(300);
  bare.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(bare.b);
  EXPECT_EQ(attr->GetAbilCount(), 0);
  EXPECT_EQ(me->battleModule->MaxHP(), 0);
  // Another actor keeps its maximum; sub-command 3 does nothing; 2 sets the shield.
  wolf->battleModule->SetCurrentHp(10, 90);
  Cmd other(1);
  other.u32(2).i64(20);
  other.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(other.b);
  EXPECT_EQ(wolf->battleModule->CurrentHP(), 20);
  EXPECT_EQ(wolf->battleModule->MaxHP(), 90);
  Cmd three(3);
  three.u32(2).i64(99);
  three.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(three.b);
  EXPECT_EQ(wolf->battleModule->CurrentHP(), 20);
  Cmd shield(2);
  shield.u32(2).i64(8);
  wolf->battleModule->SetCurrentHuDun(1, 30);
  shield.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(shield.b);
  EXPECT_EQ(wolf->battleModule->CurrentHuDun(), 8);
  EXPECT_EQ(wolf->battleModule->MaxHuDun(), 30);
  // The power wraps.
  attr->SetAttrList({INT64_MAX, 2});
  EXPECT_EQ(attr->GetPower(), INT64_MIN + 1);
  // A second module with a held id is refused.
  auto again = MakeRef<AttrModule>();
  EXPECT_THROW(me->AddModule(again), std::exception);
  EXPECT_EQ(me->GetModule(ActorModule::ModuleId::eAttr), attr);
}

}  // namespace
