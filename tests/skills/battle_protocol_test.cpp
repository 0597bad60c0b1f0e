// The battle command protocol: every server command against recording actors, the
// client's packets byte for byte, and the server input the client refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actors/FloatTipTypes.h"
#include "fx/SoundManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "skills/AttrDataProvider.h"
#include "skills/SkillModule.h"
#include "tests/fx/effect_loads.h"
#include "tests/skills/battle_fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/float_tips.h"

namespace {

using namespace battle_fixture;
using Calls = std::vector<std::string>;

// Puts three recording actors in one scene: the local player 1, monster 2 and player 3. A test
// builds a server body with Cmd, runs it through the battle module, then compares what the actors,
// float tips, effects, sounds and log recorded. Asset loads are captured rather than served, so a
// test decides when an effect arrives.
class Protocol : public BattleFixture {
 protected:
  // The base fixture has to be set up first, since the actors, posture and buff are added through
  // it. The ids 1, 2 and 3, posture 10 and buff 7 are the numbers the command bodies below refer
  // to.
  void SetUp() override {
    BattleFixture::SetUp();
    me = AddLocal(1, Vector3(10, 0, 10));
    wolf = Add(2, ActorType::eMonster, Vector3(0, 0, 0));
    // Standing at (3, 0, 4) with the wolf at the origin gives the hero a direction of (-3, -4) to
    // the wolf, which command 12 is checked against.
    hero = Add<Player>(3, ActorType::ePlayer, Vector3(3, 0, 4));
    AddPosture(10, 100, 0, {{1, Level(1)}});
    AddBuff(7, 50);
    float_tips::Clear();
    // The facade's effect and sound managers, which the server's effects and sounds find by
    // name; their loads wait for the test.
    gm = GameObject::Create("GameManager");
    liveFx = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
    // The completion callback is queued instead of called, so a requested effect stays unloaded
    // until Effects() lets the queue arrive.
    liveFx->loadAsset = [this](const std::string&, const std::string&,
                               std::function<void(const ResourceManager::Objects&)> done) {
      loads.push_back(std::move(done));
    };
    sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    // Only the path is kept and the callback is dropped, so the clip never arrives. The sound's
    // session can still be examined through SoundParent().
    sound->loadClip = [this](const std::string& path, bool, bool, const std::string&,
                             std::function<bool(Ref<AudioClip>)>) { clips.push_back(path); };
    AttrDataProvider::JumpConfig jumps;
    jumps.nJumpSpeed = 500;
    jumps.nBigJumpSpeed = 1000;
    // The jump settings are static and shared, so they are assigned here, before a jump or leap
    // command can run.
    AttrDataProvider::JumpCfg = jumps;
  }
  void TearDown() override {
    float_tips::Clear();
    loads.clear();
    BattleFixture::TearDown();
  }
  // Forgets what was recorded but leaves the actors as they are: hit points, states, buffs and
  // positions carry over to the next command. The fixture's errors list is not touched either, so
  // callers clear it themselves.
  void Clear() {
    float_tips::Clear();
    // Played() returns its own vector, so discarding an instance cannot disturb the lists it was
    // collected from.
    for (EffectInstance* i : Played()) i->__Discard();
    loads.clear();
    clips.clear();
    log.Clear();
    me->calls.clear();
    wolf->calls.clear();
    hero->calls.clear();
  }

 public:
  // The instances of the facade's effect manager that still play.
  std::vector<EffectInstance*> Played() const {
    // Walks bundle, then effect name, then that effect's linked list of used instances. An
    // instance can still be linked there after it was destroyed, hence the state test.
    std::vector<EffectInstance*> out;
    for (const auto& [bundle, byName] : liveFx->pool())
      for (const auto& [name, effect] : byName)
        for (EffectInstance* i = effect->used.First(); i; i = EffectList::Next(i))
          if (i->State() != LoadState::Destoryed) out.push_back(i);
    return out;
  }
  // Completes the effect loads, then "<id> at <x> <y> <z> scale <s> alpha <a> for <seconds
  // left>" for each instance that plays.
  Calls Effects() {
    // The loads must arrive before the instances are described, because the position is read from
    // the loaded object. An end time of 0 is printed as 0 rather than as a negative number of
    // seconds.
    effect_loads::ArriveAll(loads);
    Calls out;
    for (EffectInstance* i : Played()) {
      const Vector3 at = i->obj->transform()->position();
      out.push_back(std::to_string(i->EffectData.Id) + " at " + F(at.x) + " " + F(at.y) + " " + F(at.z) + " scale " +
                    F(i->scale) + " alpha " + F(i->alpha) + " for " + F(i->endTime == 0 ? 0 : i->endTime - Now()));
    }
    return out;
  }
  // The object the only playing sound of that name follows.
  Transform* SoundParent(SoundType type, const std::string& name) const {
    const SoundManager::AudioAsset* a = sound->FindAsset(type, name);
    // Null also when the sound has no session or more than one, so a sound played twice fails the
    // parent check too.
    return a && a->Sessions.size() == 1 ? a->Sessions[0]->Parent.Get() : nullptr;
  }
  Fighter<LocalPlayer>* me = nullptr;
  Fighter<Monster>* wolf = nullptr;
  Fighter<Player>* hero = nullptr;
  Ref<GameObject> gm;
  Ref<EffectManager> liveFx;
  Ref<SoundManager> sound;
  // Completion callbacks of effect loads that were requested and have not arrived yet.
  std::vector<effect_loads::Done> loads;
  // Paths of the requested sound clips, in the order they were asked for.
  Calls clips;
  OvyraTest::LogCapture log;
};

// Rows run in order on the same three actors, so a row may depend on an earlier one: command 8
// kills the wolf, command 9 puts a buff on it while dead, and command 10 revives it. Take care
// when moving or inserting rows.
TEST_F(Protocol, EveryServerCommand) {
  // One command: body appends the fields in wire order, and check looks at the outcome. A row with
  // an empty check still requires that the command logs no battle error.
  struct Row {
    uint8_t cmd;
    std::function<void(Cmd&)> body;
    std::function<void(Protocol&)> check;
  };
  const int eInvincibleTip = static_cast<int>(FloatTipType::eInvincible);
  // Several values are chosen to expose a conversion. In command 17, -1500 is milliseconds and
  // takes a cooldown with 10 s left to 8.5 s. In command 35, the id 0x10005 comes out as 5, its
  // low 16 bits.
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
         // The body gives 70 hit points of 100 after 30 damage from actor 3. The hit points are
         // taken as sent, and the attacker and damage reach the struck call.
         EXPECT_EQ(f.wolf->battleModule->CurrentHP(), 70);
         EXPECT_EQ(f.wolf->calls, (Calls{"struck 3 30 crit 2"}));
       }},
      {5, [](Cmd& c) { c.u16(9).u8(3); },
       [](Protocol& f) { EXPECT_EQ(f.me->skillModule()->lastShowNoTargetSkillId, 9u); }},
      {6, [](Cmd& c) { c.u32(2).u32(0xFFFFFFFF).i64(55).i64(90); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->MaxHP(), 90); }},
      {7, [](Cmd& c) { c.u32(2).u32(3).u8(3); },
       [eInvincibleTip](Protocol&) { EXPECT_EQ(float_tips::Texts(), (Calls{"tip " + std::to_string(eInvincibleTip) + " 0"})); }},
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
         // Entries 0 and 1 are the stop and cancel that a launch makes first, as in command 1. The
         // direction is target minus sponsor, (0 - 3, 0 - 4), and is not normalized.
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
      {17, [](Cmd& c) { c.u16(12).i32(-1500); },
       [](Protocol& f) { EXPECT_FLOAT_EQ(f.me->skillModule()->castedSkills[0].cdEndTime - OvyraEngine::Time::time(), 8.5f); }},
      {18, [](Cmd& c) { c.u32(2).u32(3).i64(44); },
       [](Protocol&) { EXPECT_EQ(float_tips::Texts(), (Calls{"tip " + std::to_string(static_cast<int>(FloatTipType::eXiShou)) + " 44"})); }},
      {19, [](Cmd& c) { c.u32(3).u32(2).i32(50).i32(500); },
       [](Protocol& f) { EXPECT_TRUE(f.wolf->_isMoveTo); }},
      {20, [](Cmd& c) { c.u32(2).u16(1).u32(7).u32(71).i64(-1).u16(0); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->battleModule->GetBuffList().size(), 1u); }},
      {21, [](Cmd& c) { c.u32(2).u16(4).u32(3); }, [](Protocol&) {}},
      {22, [](Cmd& c) { c.u32(99).u16(1).u32(1000).u32(500).u8(2); }, [](Protocol&) {}},
      {23, [](Cmd& c) { c.u32(2).str("Skill01").u32(1000).u8(1).u32(0).u32(250).u8(9).str("Props/fx/a.prefab").str("hand"); },
       [](Protocol& f) { EXPECT_EQ(f.wolf->calls, (Calls{"set Skill01 0 loop 0.25"})); }},
      {24, [](Cmd& c) { c.u32(2).i16(50); }, [](Protocol&) {}},
      {25, [](Cmd& c) { c.u32(2).i16(321); },
       [](Protocol& f) {
         // The number is padded to five digits, so 321 becomes 00321.ogg; command 28 does the same
         // for 12 but in the skill folder with a wav ending.
         EXPECT_EQ(f.clips, (Calls{"sound/other/00321.ogg"}));
         EXPECT_EQ(f.SoundParent(SoundType::Other, "00321.ogg"), f.wolf->TF);
       }},
      {26, [](Cmd& c) { c.u32(0).u32(5); }, [](Protocol&) {}},
      {27, [](Cmd& c) { c.u32(3).u32(2); }, [](Protocol& f) { EXPECT_EQ(f.hero->remoteTargetId, 2u); }},
      {28, [](Cmd& c) { c.u32(2).i16(12); },
       [](Protocol& f) {
         EXPECT_EQ(f.clips, (Calls{"sound/skill/00012.wav"}));
         EXPECT_EQ(f.SoundParent(SoundType::Fight, "00012.wav"), f.wolf->TF);
       }},
      {29, [](Cmd& c) { c.u32(3).u32(100).u32(200).u32(350).u32(450); },
       [](Protocol& f) {
         // Coordinates arrive in hundredths: 100, 200, 350 and 450 become (1, 2) and (3.5, 4.5).
         // The hero is placed at the start point at once, whatever its position was before.
         EXPECT_TRUE(f.log.Has("player 3 hops from (1, 2) to (3.5, 4.5)"));
         EXPECT_TRUE(f.hero->IsJumping());
         EXPECT_EQ(f.hero->GetPositon(), Vector3(1, 0, 2));
       }},
      {30, [](Cmd& c) { c.u32(2).u8(4); }, [](Protocol& f) { EXPECT_EQ(f.wolf->GetCampId(), CampDefine::PvpB); }},
      {31, [](Cmd& c) { c.u32(3).u32(1).u32(2).u32(500).u32(2999).u32(600).u32(2); },
       [](Protocol& f) {
         // The landing point's x and z are in hundredths, 500 and 600, but its height is in
         // thousandths and loses its fraction: 2999 gives 2.
         EXPECT_TRUE(f.log.Has("player 3 leaps to (5, 2, 6) with clip 2"));
         EXPECT_TRUE(f.hero->FlyModelFollowPos());
       }},
      // Beside the target (at 0, 0, 0), turned as the sponsor is (not at all).
      {32, [](Cmd& c) { c.u32(3).u32(2).u32(50).i32(150).i32(-50).u32(1).i32(200).i32(50).i32(300); },
       [](Protocol& f) { EXPECT_EQ(f.Effects(), (Calls{"50 at 1.5 0 -0.5 scale 2 alpha 0.5 for 3"})); }},
      // From the sponsor towards (2.5, -1) of it, at 1 unit a second; the target is gone.
      {33, [](Cmd& c) { c.u32(3).u32(999).u32(51).i32(100).i32(250).i32(-100).i32(100).i32(100); },
       [](Protocol& f) {
         // The position is read here instead of being written as a constant because the earlier
         // jump commands have moved the hero.
         const Vector3 from = f.hero->GetPositon();
         ASSERT_EQ(f.Effects(), (Calls{"51 at " + F(from.x) + " " + F(from.y) + " " + F(from.z) + " scale 1 alpha 1 for 0"}));
         // One update is run before the heading is read. The offset 250, -100 is in hundredths, so
         // the effect should face (2.5, 0, -1) scaled to length 1, about (0.93, 0, -0.37).
         f.liveFx->UpdateEffectInfo(false);
         const Vector3 towards = f.Played().at(0)->obj->transform()->forward();
         EXPECT_NEAR(Vector3::Distance(towards, Vector3(2.5f, 0, -1).normalized()), 0, 1e-3f);
       }},
      {34, [](Cmd& c) { c.u32(3).u32(2).u32(51); }, [](Protocol&) {}},
      {35, [](Cmd& c) { c.u32(3).u32(0x10005).u32(6).u32(7).u32(8).u32(9); },
       [](Protocol& f) { EXPECT_EQ(f.hero->calls, (Calls{"show 5 8 9 6 7"})); }},
      {36, [](Cmd& c) { c.u32(3).u32(40); }, [](Protocol& f) { EXPECT_EQ(f.hero->calls, (Calls{"wait 40"})); }},
      {37, [](Cmd& c) { c.u32(5000); }, [](Protocol& f) { EXPECT_FLOAT_EQ(f.me->SpecialSkillCD - OvyraEngine::Time::time(), 5); }},
      {38, [](Cmd& c) { c.u32(17); },
       [](Protocol&) {
         EXPECT_EQ(float_tips::Texts(),
                   (Calls{"tip " + std::to_string(static_cast<int>(FloatTipType::eFireSkill)) + " 17"}));
       }},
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
    // Whatever states earlier rows left are wiped and exactly one is added, so a single removal
    // has to bring the count from 1 to 0.
    if (row.cmd == 3) {
      wolf->battleModule->ClearState();
      wolf->battleModule->AddState(BattleState::eSuperBody);
    }
    // Command 16 ends an attack, so one must be running. Starting it records calls of its own,
    // which the second Clear() drops.
    if (row.cmd == 16) wolf->battleModule->StartRemoteAttack(Vector3(), 10, 0, 1, 0);
    if (row.cmd == 16) Clear();
    // Gives command 17 a cast of skill 12 whose cooldown ends 10 s from now, for it to shorten.
    if (row.cmd == 17) me->skillModule()->castedSkills[0] = {12, 1, Now() + 10, true};
    Cmd c(row.cmd);
    row.body(c);
    c.Run();
    // Names the command in failure messages; the cast makes it print as a number instead of a
    // character.
    SCOPED_TRACE(static_cast<int>(row.cmd));
    row.check(*this);
    EXPECT_EQ(BattleErrors(), Calls{});
  }
}

// Command 27 sets the named player's remote target, which a follower reads; a target of 0
// clears it, and a command naming no actor or a monster changes nothing.
TEST_F(Protocol, ASyncedTargetBecomesThatPlayersRemoteTarget) {
  auto sync = [](uint32_t actor, uint32_t target) { Cmd(27).u32(actor).u32(target).Run(); };
  errors.clear();
  sync(3, 1);
  EXPECT_EQ(hero->GetRemoteTarget(), me);
  sync(1, 3);
  EXPECT_EQ(me->GetRemoteTarget(), hero);
  // Actor 99 does not exist and actor 2 is a monster, so the hero's target has to survive both
  // calls.
  sync(99, 3);
  sync(2, 3);
  EXPECT_EQ(hero->GetRemoteTarget(), me);
  sync(3, 0);
  EXPECT_EQ(hero->GetRemoteTarget(), nullptr);
  EXPECT_EQ(me->GetRemoteTarget(), hero);
  EXPECT_EQ(BattleErrors(), Calls{});
}

TEST_F(Protocol, ShortBodiesActAsZerosAndOtherBytesAreIgnored) {
  // eSyncHP with only the actor: hit points 0 of 0.
  wolf->battleModule->SetCurrentHp(5, 10);
  Cmd(6).u32(2).Run();
  EXPECT_EQ(wolf->battleModule->CurrentHP(), 0);
  EXPECT_EQ(wolf->battleModule->MaxHP(), 0);
  // These lie outside the commands 1 to 41. The body is the one command 2 uses to add a super
  // body, so a number dispatched to the wrong handler would show in the state check below.
  for (uint8_t cmd : {0, 42, 255}) {
    Cmd c(cmd);
    c.u32(2).u8(1);
    c.Run();
  }
  EXPECT_TRUE(BattleModule::loggedCommands.count(42));
  EXPECT_FALSE(wolf->battleModule->GetState(BattleState::eSuperBody));
  ByteBuffer empty;
  // There is not even a command byte to read here; the call just has to return.
  BattleModule::OnBattleCmd(empty);
}

TEST_F(Protocol, LaunchNamingTheLocalPlayerIsIgnored) {
  // Both bodies match the ones that work for player 3 in EveryServerCommand, apart from the actor
  // id, so the id alone decides that they are ignored.
  Cmd(1).u32(1).u16(10).i8(0).u8(1).i32(1).i32(0).Run();
  Cmd(12).u32(1).u16(10).i8(0).u8(1).u32(2).Run();
  EXPECT_FALSE(me->battleModule->IsAttacking());
  // A launch at an absent target is dropped too.
  Cmd(12).u32(3).u16(10).i8(0).u8(1).u32(77).Run();
  EXPECT_FALSE(hero->battleModule->IsAttacking());
}

TEST_F(Protocol, BattleStatesOutsideTheArrayAreRefused) {
  // Valid states are 1 to 9, so 10 is the first one past the end. Adding and removing each log one
  // error, which makes two per value.
  for (uint8_t s : {0, 10, 11, 255}) {
    errors.clear();
    Cmd(2).u32(2).u8(s).Run();
    Cmd(3).u32(2).u8(s).Run();
    EXPECT_EQ(BattleErrors().size(), 2u) << +s;
  }
  // A refused state must not have changed a neighbouring counter either.
  for (uint8_t s = 1; s < 10; ++s) EXPECT_EQ(wolf->battleModule->StateCount(static_cast<BattleState>(s)), 0);
}

TEST_F(Protocol, SyncBuffReplacesAllAndItsCountIsBoundByTheBody) {
  AddBuff(8, 51);
  // Buff 8 is present beforehand, so the sync with a count of 0 has something to remove, along
  // with its effect.
  wolf->battleModule->OnBuffEvent(8, 80, BuffEvent::Add, 1000, 0);
  Cmd(20).u32(2).u16(0).Run();
  EXPECT_TRUE(wolf->battleModule->GetBuffList().empty());
  EXPECT_EQ(wolf->battleModule->BuffEffectCount(), 0u);
  // 65535 announced, one entry present: one buff, one error, no long spin.
  errors.clear();
  // One entry takes 18 bytes: two 32-bit ids, a 64-bit time and a 16-bit number. The body ends
  // after the first, so reading stops there despite the announced count.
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
    // Action type 9 is the one that uses the path and bone. A refused string must both keep the
    // action from the actor and log an error, which the two checks below compare with the same
    // flag.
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
  // The attack frames end with this scene id as a 32-bit number, seen below as 7, 0, 0, 0.
  LogicManager::sceneMemId = 7;
  using B = std::vector<uint8_t>;
  BattleModule::SendNormalAttack(0.6f, 0.8f, 0, 4660);
  // A frame is the byte 3, the sub-command, a little-endian 16-bit body length and the body. Here
  // the body has 11 bytes: the direction in hundredths (60 and 80), one byte 0, 4660 as 0x34 0x12
  // 0 0, and the scene id.
  EXPECT_EQ(sent.back(), (B{0x03, 0x01, 0x0B, 0x00, 0x3C, 0x50, 0x00, 0x34, 0x12, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
  BattleModule::SendSkillAttack(-1, 0, 300, 2, 9);
  // A direction of -1 becomes -100, which is 0x9C as a signed byte, and 300 is written in two
  // bytes as 0x2C 0x01.
  EXPECT_EQ(sent.back(), (B{3, 2, 13, 0, 0x9C, 0, 0x2C, 0x01, 2, 9, 0, 0, 0, 7, 0, 0, 0}));
  BattleModule::SendSceneTrigger(-2);
  EXPECT_EQ(sent.back(), (B{3, 3, 4, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  BattleModule::SendJump(Vector3(1.5f, 9, 2), Vector3(-3, 0, 1e12f));
  // Only x and z are sent, in hundredths, so the height 9 is absent. The fields are unsigned: -3
  // is held at 0, and 1e12 at the largest 32-bit value.
  EXPECT_EQ(sent.back(), (B{3, 4, 16, 0, 150, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  BattleModule::SendBigJump(Vector3(NAN, 0, INFINITY), Vector3(1, 2.5f, 0.5f), true, 3);
  // NaN becomes 0 and infinity the largest value. The target height is the one field in
  // thousandths, so 2.5 is sent as 2500, or 0xC4 0x09, between the x of 100 and the z of 50.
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
  // Bytes 4 and 5 are the direction, right after the four header bytes. NaN gives 0, and 5 would
  // be 500 but is clamped to 100.
  EXPECT_EQ(sent.back()[4], 0);
  EXPECT_EQ(sent.back()[5], 100);
  BattleModule::SendNormalAttack(-INFINITY, 0.004f, 0, 0);
  EXPECT_EQ(static_cast<int8_t>(sent.back()[4]), -100);
}

TEST_F(Protocol, SyncHpWorkedExampleAndTheAbilityMessages) {
  auto* rich = Add(100);
  ByteBuffer b;
  // Command 6, actor 100 (0x64), a source id that no actor here has, then the hit points 0x03E8 =
  // 1000 and the maximum 0x07D0 = 2000, all little-endian.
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
  // Each value equals its index except two: index 9 supplies the maximum hit points, 500, and
  // index 87 the shield, 40.
  for (int k = 0; k < 90; ++k) sync.i64(k == 9 ? 500 : (k == 87 ? 40 : k));
  sync.b.SetReadPosition(0);
  // Ability messages have their own entry point, so Cmd serves only to build the bytes here and
  // Run() is not used.
  AttrModule::OnAttrCmd(sync.b);
  EXPECT_EQ(attr->GetAbilCount(), 90);
  EXPECT_EQ(attr->GetHp(), 300);
  EXPECT_EQ(me->battleModule->MaxHP(), 500);
  EXPECT_EQ(me->battleModule->CurrentHuDun(), 40);
  // An index just below or just past the 90 values reads as 0 instead of failing.
  EXPECT_EQ(attr->GetAbilByIndex(-1), 0);
  EXPECT_EQ(attr->GetAbilByIndex(90), 0);
  // A set shield maximum is left alone.
  me->battleModule->SetCurrentHuDun(3, 9);
  // The first call has already read this buffer, so it is rewound to be parsed again from the
  // sub-command byte.
  sync.b.SetReadPosition(0);
  AttrModule::OnAttrCmd(sync.b);
  EXPECT_EQ(me->battleModule->MaxHuDun(), 9);
  Cmd bare(1);
  // The body stops after the hit points, so the value list is empty and replaces the 90 values
  // held before.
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
  // The shield starts at 1 of 30, so the check can tell that sub-command 2 changes the current
  // amount and keeps the maximum.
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
  // The refusal is an exception, and the module already held must stay in place after it.
  EXPECT_THROW(me->AddModule(again), std::exception);
  EXPECT_EQ(me->GetModule(ActorModule::ModuleId::eAttr), attr);
}

}  // namespace
