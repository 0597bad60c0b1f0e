// The battle module: hit points, states, buffs, the posture queue and the timed loss.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/MonsterData.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;

class Battle : public BattleFixture {};

TEST_F(Battle, TimedStatesHaveOneHolderWhoseEndOnlyGrows) {
  auto* a = Add(1);
  BattleModule& b = *a->battleModule;
  const float t0 = Time::time();
  b.SetTimeLimitState(BattleState::eCanNotMove, 3);
  b.SetTimeLimitState(BattleState::eCanNotMove, 1);
  EXPECT_EQ(b.StateCount(BattleState::eCanNotMove), 1);
  EXPECT_FLOAT_EQ(b.StateEndTime(BattleState::eCanNotMove), t0 + 3);
  // A server holder beside the timed one: the timed end removes only its own.
  b.AddState(BattleState::eCanNotMove);
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_EQ(b.StateCount(BattleState::eCanNotMove), 2);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(b.StateCount(BattleState::eCanNotMove), 1);
  EXPECT_TRUE(b.GetState(BattleState::eCanNotMove));
  EXPECT_TRUE(std::isnan(b.StateEndTime(BattleState::eCanNotMove)));
  b.ClearState();
  EXPECT_FALSE(b.GetState(BattleState::eCanNotMove));
}

TEST_F(Battle, EachTimedStateEndsAtItsOwnTimeAlsoAfterAnEndOrAClear) {
  auto* a = Add(1);
  BattleModule& b = *a->battleModule;
  b.SetTimeLimitState(BattleState::eCanNotMove, 0.25f);
  b.SetTimeLimitState(BattleState::eSuperBody, 0.55f);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(b.GetState(BattleState::eCanNotMove));
  EXPECT_TRUE(b.GetState(BattleState::eSuperBody));
  // Timed again once its first end has passed: it ends again.
  b.SetTimeLimitState(BattleState::eCanNotMove, 0.15f);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(b.GetState(BattleState::eCanNotMove));
  EXPECT_FALSE(b.GetState(BattleState::eSuperBody));
  // A clear drops every end; a state timed after it still ends.
  b.SetTimeLimitState(BattleState::eSuperBody, 5);
  b.ClearState();
  b.SetTimeLimitState(BattleState::eCanNotUseSkill, 0.15f);
  EXPECT_TRUE(b.GetState(BattleState::eCanNotUseSkill));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_FALSE(b.GetState(BattleState::eCanNotUseSkill));
  EXPECT_TRUE(std::isnan(b.StateEndTime(BattleState::eSuperBody)));
  EXPECT_FALSE(b.GetState(BattleState::eSuperBody));
}

TEST_F(Battle, RemoveWithoutAddClampsAtZero) {
  // Mended: the count stays at 0, so the next add holds the state.
  auto* a = Add(1);
  BattleModule& b = *a->battleModule;
  b.RemoveState(BattleState::eSuperBody);
  EXPECT_EQ(b.StateCount(BattleState::eSuperBody), 0);
  b.AddState(BattleState::eSuperBody);
  EXPECT_TRUE(b.GetState(BattleState::eSuperBody));
  // States outside 1..9 are no index.
  b.AddState(static_cast<BattleState>(0));
  b.AddState(static_cast<BattleState>(10));
  b.AddState(static_cast<BattleState>(200));
  EXPECT_FALSE(b.GetState(static_cast<BattleState>(200)));
}

// The count, the state question and a hit's refusal agree after any run of adds, removes
// and clears, removes of a state not held included.
TEST_F(Battle, StateCountAndHeldStateAgreeAfterAddsRemovesAndClears) {
  auto* a = Add(1);
  BattleModule& b = *a->battleModule;
  struct Case {
    const char* ops;  // A add, R remove, C clear
    int32_t count;
  } cases[] = {{"R", 0}, {"ARRA", 1}, {"AAR", 1}, {"AARRR", 0}, {"ACRA", 1}, {"RRAAR", 1}, {"AAACR", 0}, {"AARA", 2}};
  for (const auto& c : cases) {
    b.ClearState();
    for (const char* op = c.ops; *op; ++op) {
      if (*op == 'A') b.AddState(BattleState::eInvincible);
      if (*op == 'R') b.RemoveState(BattleState::eInvincible);
      if (*op == 'C') b.ClearState();
    }
    EXPECT_EQ(b.StateCount(BattleState::eInvincible), c.count) << c.ops;
    EXPECT_EQ(b.GetState(BattleState::eInvincible), c.count > 0) << c.ops;
    EXPECT_EQ(b.RefusesHit(false, false), c.count > 0) << c.ops;
  }
}

TEST_F(Battle, StateQuestions) {
  auto* m = Add(1);
  auto* p = Add<Player>(2, ActorType::ePlayer);
  BattleModule& b = *m->battleModule;
  struct Case {
    BattleState held;
    bool canMove, canAttack, superBody, invincible, rigid;
  } cases[] = {
      {BattleState::eOnFight, true, true, false, false, false},
      {BattleState::eCanNotMove, false, true, false, false, false},
      {BattleState::eCanNotUseSkill, true, false, false, false, false},
      {BattleState::eSuperBody, true, true, true, false, false},
      {BattleState::eInvincible, true, true, false, true, false},
      {BattleState::eRigidBody, true, true, false, false, true},
  };
  for (const auto& c : cases) {
    b.ClearState();
    b.AddState(c.held);
    EXPECT_EQ(b.CanMove(), c.canMove) << static_cast<int>(c.held);
    EXPECT_EQ(b.CanAttack(), c.canAttack) << static_cast<int>(c.held);
    EXPECT_EQ(b.IsSuperBody(), c.superBody) << static_cast<int>(c.held);
    EXPECT_EQ(b.IsInvicibility(), c.invincible) << static_cast<int>(c.held);
    EXPECT_EQ(b.IsRigidBody(), c.rigid) << static_cast<int>(c.held);
  }
  // Kept as the game has it: every player counts as super-body.
  EXPECT_TRUE(p->battleModule->IsSuperBody());
  // The monster row's flags.
  MonsterInfo row;
  row.flag = (1u << MonsterInfo::eSuperBody) | (1u << MonsterInfo::eInvicibility);
  m->monsterInfo = &row;
  b.ClearState();
  EXPECT_TRUE(b.IsSuperBody());
  EXPECT_TRUE(b.IsInvicibility());
  m->monsterInfo = nullptr;
}

TEST_F(Battle, ForbiddenGroups) {
  auto* a = Add(1);
  Skill s;
  s.Id = 7;
  s.GroupMask = 0b110;
  skills->skillDatas.Set(7, std::move(s));
  Skill none;
  none.Id = 8;
  skills->skillDatas.Set(8, std::move(none));
  a->battleModule->SetForbidSkillMask(0b100);
  EXPECT_TRUE(a->battleModule->HasForbid(7));
  EXPECT_FALSE(a->battleModule->HasForbid(8));
  EXPECT_FALSE(a->battleModule->HasForbid(99));
  a->battleModule->SetForbidSkillMask(0b1);
  EXPECT_FALSE(a->battleModule->HasForbid(7));
}

TEST_F(Battle, HitPointsAndRevival) {
  auto* a = Add(1);
  BattleModule& b = *a->battleModule;
  struct Case {
    int64_t cur, max;
    int want;
  } cases[] = {{50, 0, 0},        {50, -3, 0}, {1, 3, 33}, {3, 3, 100}, {-5, 10, 0}, {20, 10, 100},
               {INT64_MAX, INT64_MAX, 100}, {INT64_MAX / 2, INT64_MAX, 49}};
  for (const auto& c : cases) {
    b.SetCurrentHp(c.cur, c.max);
    EXPECT_EQ(b.GetHpPercent(), c.want) << c.cur << "/" << c.max;
  }
  b.SetCurrentHp(40, 100);
  b.OnReviviscent();  // the living are not revived
  EXPECT_EQ(b.CurrentHP(), 40);
  EXPECT_TRUE(a->calls.empty());
  b.OnDie(9, false);
  EXPECT_TRUE(b.IsDie);
  b.OnReviviscent();
  EXPECT_FALSE(b.IsDie);
  EXPECT_EQ(b.CurrentHP(), 100);
  EXPECT_EQ(a->calls, (std::vector<std::string>{"die 9", "revive"}));
  // A row with bNotBattleDelHp ignores the server's hit points.
  MonsterInfo row;
  row.bNotBattleDelHp = true;
  a->monsterInfo = &row;
  b.SetCurrentHp(1, 100);
  EXPECT_EQ(b.CurrentHP(), 100);
  a->monsterInfo = nullptr;
}

// Only a monster's own row keeps the hit points; the row is read at each command, so a
// row given, changed or taken away between two commands counts at the next.
TEST_F(Battle, HitPointsKeptOnlyByAMonsterRowThatSaysSo) {
  auto* monster = Add(1);
  auto* typedPlayer = Add(2, ActorType::ePlayer);  // a monster's class, a player's kind
  auto* player = Add<Player>(3, ActorType::ePlayer);
  MonsterInfo keeps, gives;
  keeps.bNotBattleDelHp = true;
  struct Case {
    const char* what;
    CustomActor* actor;
    const MonsterInfo* row;
    bool kept;
  } cases[] = {
      {"monster, keeping row", monster, &keeps, true},   {"monster, other row", monster, &gives, false},
      {"monster, keeping row again", monster, &keeps, true}, {"monster, no row", monster, nullptr, false},
      {"player kind, keeping row", typedPlayer, &keeps, false}, {"player", player, nullptr, false},
  };
  int64_t hp = 100;
  for (const auto& c : cases) {
    if (auto* m = dynamic_cast<Monster*>(c.actor)) m->monsterInfo = c.row;
    BattleModule& b = *c.actor->battleModule;
    b.InitHp(500, 1000);
    b.SetCurrentHp(++hp, 1000);
    EXPECT_EQ(b.CurrentHP(), c.kept ? 500 : hp) << c.what;
  }
  monster->monsterInfo = typedPlayer->monsterInfo = nullptr;
}

TEST_F(Battle, TimedLossStepsOncePerMoreThanASecond) {
  auto* a = Add(1);
  MonsterInfo row;
  row.bNotBattleDelHp = true;
  a->monsterInfo = &row;
  BattleModule& b = *a->battleModule;
  b.SetCurHpInfoWithTime(10, 100, 0, 1000);
  std::vector<int64_t> seen;
  int64_t last = b.CurrentHP();
  for (int i = 0; i < 140; ++i) {
    Frame();
    if (b.CurrentHP() != last) seen.push_back(last = b.CurrentHP());
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{900, 800, 700, 600, 500, 400, 300, 200, 100, 0}));
  EXPECT_EQ(b.MaxHP(), 1000);
  // A large loss does not overflow 32 bits.
  b.SetCurHpInfoWithTime(2000000, 2000000, 0, 1);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(b.CurrentHP(), int64_t{1999999} * 2000000);
  a->monsterInfo = nullptr;
}

TEST_F(Battle, BuffsShareOneEffectAndFollowTheirEvents) {
  auto* a = Add(1);
  AddBuff(1, 50);
  AddBuff(2, 50, true, true, "BuffClick");
  AddBuff(3, 51, false);
  BattleModule& b = *a->battleModule;
  const float now = Time::time();
  b.OnBuffEvent(1, 100, BuffEvent::Add, 2000, 500);
  b.OnBuffEvent(2, 101, BuffEvent::Add, -1, 0);
  b.OnBuffEvent(3, 102, BuffEvent::Add, 1000, 0);  // Show false: not tracked
  b.OnBuffEvent(9, 103, BuffEvent::Add, 1000, 0);  // no row
  ASSERT_EQ(b.GetBuffList().size(), 2u);
  EXPECT_EQ(b.GetBuffList()[0].Id, 2u);  // on top
  EXPECT_EQ(b.GetBuffList()[0].endTime, -1);
  EXPECT_FLOAT_EQ(b.GetBuffList()[1].endTime, now + 2);
  EXPECT_EQ(b.BuffEffectCount(), 1u);
  EXPECT_TRUE(b.CheckExistBuff(1));
  EXPECT_FALSE(b.CheckExistBuff(3));
  b.OnBuffEvent(1, 100, BuffEvent::Change, 5000, 0);
  EXPECT_FLOAT_EQ(b.GetBuffList()[1].endTime, now + 5);
  b.OnBuffEvent(1, 100, BuffEvent::Del, 0, 0);
  EXPECT_EQ(b.BuffEffectCount(), 1u);  // buff 2 still shows effect 50
  b.OnBuffEvent(2, 101, BuffEvent::Del, 0, 0);
  EXPECT_EQ(b.BuffEffectCount(), 0u);
  EXPECT_TRUE(b.GetBuffList().empty());
  b.OnBuffEvent(1, 100, BuffEvent::Add, 2000, 0);
  b.clearBuff();
  EXPECT_EQ(b.BuffEffectCount(), 0u);
  EXPECT_TRUE(b.GetBuffList().empty());
}

TEST_F(Battle, QueueOfTwoAdvancesOneUpdateAfterEachEnd) {
  auto* a = Add(1);
  AddPosture(10, 100, 0, {{1, Level(0.25f)}});
  AddPosture(10, 101, 1, {{1, Level(0.25f, 0, 2)}});
  BattleModule& b = *a->battleModule;
  b.StartRemoteAttack(Vector3(1, 0, 0), 10, -1, 1, 0);
  ASSERT_TRUE(b.GetCurrentPosture());
  EXPECT_EQ(b.GetCurrentPosture()->PostureId, 100);
  std::vector<std::string> frames;
  for (int i = 0; i < 9; ++i) {
    Frame();
    const SkillPostureLevel* p = b.GetCurrentPosture();
    frames.push_back(p ? std::to_string(p->PostureId) : (b.IsAttacking() ? "gap" : "idle"));
  }
  // 0.25 s postures at 0.1 s frames: ends seen at the third update, the next starts one later.
  EXPECT_EQ(frames, (std::vector<std::string>{"100", "100", "gap", "101", "101", "101", "gap", "idle", "idle"}));
  a->calls.resize(5);
  EXPECT_EQ(a->calls, (std::vector<std::string>{"stop 0", "cancel", "dir 1 0 1", "action 1 0.25", "action 2 0.25"}));
}

TEST_F(Battle, BreakInTheFirstOfThreeStartsTheSecondNextUpdate) {
  auto* a = Add(1);
  for (uint8_t k = 0; k < 3; ++k) AddPosture(10, static_cast<uint16_t>(100 + k), k, {{1, Level(5)}});
  BattleModule& b = *a->battleModule;
  b.StartRemoteAttack(Vector3(0, 0, 1), 10, -1, 1, 0);
  EXPECT_EQ(b.skillRunner.PendingCount(), 1u);
  b.BreakPosture();
  EXPECT_FALSE(b.GetCurrentPosture());
  EXPECT_EQ(b.skillRunner.PendingCount(), 0u);
  EXPECT_TRUE(b.IsAttacking());
  Frame();
  ASSERT_TRUE(b.GetCurrentPosture());
  EXPECT_EQ(b.GetCurrentPosture()->PostureId, 101);
}

TEST_F(Battle, RemoteAttackPostureIndexes) {
  auto* a = Add(1);
  AddPosture(10, 100, 0, {{1, Level(1)}});
  AddPosture(10, 101, 1, {{1, Level(1)}, {3, Level(2)}});
  AddPosture(11, 110, 0, {{2, Level(1)}});
  BattleModule& b = *a->battleModule;
  struct Case {
    uint32_t skill;
    int8_t index;
    uint8_t level;
    size_t queue;
  } cases[] = {{10, -1, 1, 2}, {10, -1, 3, 1}, {10, -2, 1, 0}, {10, 2, 1, 0}, {10, 1, 3, 1},
               {10, 0, 3, 0},  {11, -1, 2, 1}, {12, 0, 1, 0}};
  for (const auto& c : cases) {
    b.StopAttack();
    b.StartRemoteAttack(Vector3(), c.skill, c.index, c.level, 0);
    EXPECT_EQ(b.QueueLength(), c.queue) << c.skill << " " << +c.index << " " << +c.level;
  }
}

TEST_F(Battle, LockTargetFirstPostureWithoutTargetEndsTheAttack) {
  // Mended: the attack does not stay half-started.
  auto* a = Add(1);
  AddPosture(10, 100, 0, {{1, Level(1, SkillPostureLevelFlag::LockTarget)}});
  BattleModule& b = *a->battleModule;
  b.StartRemoteAttack(Vector3(), 10, 0, 1, 77);
  EXPECT_FALSE(b.IsAttacking());
  EXPECT_EQ(b.QueueLength(), 0u);
  EXPECT_EQ(b.skillRunner.PendingCount(), 0u);
  EXPECT_TRUE(b.CanMove());
  EXPECT_TRUE(b.CanAttack());
  // With the target present it launches and aims the shared context at it.
  Add(77, ActorType::eMonster, Vector3(3, 0, 4));
  b.StartRemoteAttack(Vector3(), 10, 0, 1, 77);
  EXPECT_TRUE(b.IsAttacking());
  ASSERT_EQ(b.skillRunner._skillContext.size(), 1u);
  auto* share = b.skillRunner._skillContext[0]->ShareContext();
  EXPECT_EQ(share->TargetId, 77u);
  EXPECT_FLOAT_EQ(share->TargetPos.x, 3);
  // Mended: the shared context names the posture's skill.
  EXPECT_EQ(share->SkillId, 10);
}

TEST_F(Battle, LaunchHoldsSkillMoveAndLoops) {
  auto* a = Add(1);
  a->SkillSpeedUp = 2;
  AddPosture(10, 100, 0, {{1, Level(1, 0, 1, 0.5f)}});
  AddPosture(11, 110, 0, {{1, Level(1, SkillPostureLevelFlag::Chongfeng, 3)}});
  BattleModule& b = *a->battleModule;
  b.StartRemoteAttack(Vector3(), 10, 0, 1, 0);
  EXPECT_TRUE(b.GetState(BattleState::eCanNotSkillMove));
  EXPECT_FLOAT_EQ(b.StateEndTime(BattleState::eCanNotSkillMove), Time::time() + 1);
  b.StartRemoteAttack(Vector3(), 11, 0, 1, 0);
  EXPECT_EQ(a->calls.back(), "action 3 2 loop");
}

TEST_F(Battle, ClickCallsEachBuffsFunction) {
  auto* a = Add(5);
  AddBuff(1, 50, true, false, "");
  AddBuff(2, 51, true, false, "ClickMe");
  a->battleModule->OnBuffEvent(1, 1, BuffEvent::Add, 100, 0);
  a->battleModule->OnBuffEvent(2, 2, BuffEvent::Add, 100, 0);
  // Without a script state the call is not made and nothing breaks.
  a->battleModule->OnActorClick();
  EXPECT_EQ(a->battleModule->GetBuffList().size(), 2u);
}

}  // namespace

namespace {

using namespace battle_fixture;

class BattleHooks : public BattleFixture {};

TEST_F(BattleHooks, GroupRowSearchesTheRegistryAndRunsItsMemberOnEachTarget) {
  auto* caster = Add(1);
  Add(2, ActorType::eMonster, Vector3(1, 0, 0));
  Add(3, ActorType::eMonster, Vector3(2, 0, 0));
  Add(4, ActorType::eMonster, Vector3(9, 0, 0));  // out of the circle
  SkillPosture* p = AddPosture(10, 100, 0, {{1, Level(1)}}, true);
  auto group = std::make_unique<SkillTimePoint>();
  group->blockType = Game::Skill::BlockType::GROUP;
  group->RangeType = 2;
  group->RangeValue3 = 3;
  group->EffectCount = 1;  // Filter 0: enemies, for the search and for the hit check alike
  group->EffectCountExt = 1;  // plus the caster's synced value 1 of skill 10
  auto member = std::make_unique<SkillTimePoint>();
  member->Time = 0.1f;
  group->Block = member.get();
  p->TimePoints.push_back(std::move(group));
  p->TimePoints.push_back(std::move(member));
  caster->valueModule->skillValues[10] = {1.0f};
  std::vector<uint32_t> hit;
  caster->battleModule->skillRunner.TakeSkillTimePointEffectCallBack = [&](Game::Skill::SkillContext*, CustomActor* t) {
    hit.push_back(t->globalId());
    return 0;
  };
  caster->battleModule->StartRemoteAttack(Vector3(1, 0, 0), 10, 0, 1, 0);
  for (int i = 0; i < 3; ++i) Frame();
  // Count 1 + 1 from the synced value: the two monsters in the circle, in registry order.
  EXPECT_EQ(hit, (std::vector<uint32_t>{2, 3}));
}

}  // namespace
