// The local player's targets and attacks: attack keys, breaking a running attack, the rush,
// tracing the skill target, the next automatic skill, the server lock and the attack conditions.
#include <cmath>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/MonsterData.h"
#include "control/ActorController.h"
#include "control/Control.h"
#include "skills/SkillModule.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using Reason = LocalPlayer::PathReasonValue;

// A local player with a normal attack, three slot skills and a rush skill faces a monster 2 units
// away, and the tests drive its attack decisions directly. Keys go into ActorController;
// processAttack, setToIdleAction or traceSkillTarget then choose a skill and have SkillModule cast
// it, which shows in lastAttackSkillId. Walks end in pathDriver, which records them in paths and
// leaves the player where it is. Cooldowns and pauses are absolute times compared with Now(), so a
// test sets them right before the step that reads them.
class Attacks : public BattleFixture {
 protected:
  static constexpr uint32_t kNormal = 10, kSlot1 = 100, kSlot5 = 110, kSlot2 = 120, kRush = 500, kRush2 = 510;
  void SetUp() override {
    BattleFixture::SetUp();
    BornSkill born;
    born.JobId = 1;
    born.NormalSkillId = kNormal;
    skills->bornSkills.Set(1, born);
    // The normal attack has no cooldown, so it stays available as the fallback when the slot
    // skills, at 3000 ms, are cooling down.
    AddSkill(kNormal, 0, 5);
    AddSkill(kSlot1, 3000, 5);
    AddSkill(kSlot5, 3000, 5);
    AddSkill(kSlot2, 3000, 5);
    // Reaches from 2 to 6. kRush2, with reach 20, is defined here too but given to the module only
    // inside the rush test.
    AddSkill(kRush, 0, 6, 2);
    AddSkill(kRush2, 0, 20, 0);
    // Makes camp 0 hostile to itself, so actors of the same camp number count as enemies.
    DataManager::attrDataProvider->campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
    PlayerDef def;
    def.Id = 1;
    def.SearchDist = 12;
    DataManager::attrDataProvider->playerDefs[1] = def;
    local = AddLocal(1, Vector3(0, 0, 0));
    module = local->skillModule();
    ASSERT_TRUE(module);
    hud = local->GetActorController();
    ASSERT_TRUE(hud);
    // Fills slots 1, 5 and 2. Slot 3 stays empty on purpose: the key rules need a key with no
    // skill behind it.
    module->updateCastedSkill(1, kSlot1, 1, true);
    module->updateCastedSkill(5, kSlot5, 1, true);
    module->updateCastedSkill(2, kSlot2, 1, true);
    module->UpdateRushSkill(kRush, 1, true);
    mon = Add(50, ActorType::eMonster, Vector3(0, 0, 2));
    Frame();
    // Answers success without moving anyone, so a test can count requests and read their reason
    // and destination.
    LocalPlayer::pathDriver = [this](const LocalPlayer::PathRequest& r) {
      paths.push_back(r);
      return LocalPlayer::PathToResult::eSucess;
    };
  }
  void TearDown() override {
    // The driver is static and its lambda holds this fixture's pointer; left in place, it would be
    // called on a destroyed fixture.
    LocalPlayer::pathDriver = nullptr;
    BattleFixture::TearDown();
  }
  // One posture (id skill*10) with level rows 0 and 1 of reach `distance`, broken at once.
  void AddSkill(uint32_t id, uint32_t cdMs, uint8_t distance, uint8_t minDistance = 0) {
    SkillPostureLevel l = Level(0.5f);
    l.Distance = distance;
    l.nMinDistance = minDistance;
    // Ids are narrowed to 16 bits, so a skill id may be 6553 at most: 510 gives posture 5100, but
    // 6554 would give 65540, which wraps to 4.
    AddPosture(static_cast<uint16_t>(id), static_cast<uint16_t>(id * 10), 0, {{0, l}, {1, l}});
    SetSkillLevels(id, cdMs);
  }
  void ReleaseAll() {
    for (int k = Control::eNone; k < Control::eControlCount; ++k) hud->SetKeyUp(static_cast<Control::EControl>(k));
    // Cleared after the loop, because letting a key go can itself leave that key cached for a
    // later idle moment.
    hud->cacheReleaseSkill = Control::eNone;
  }
  // Casts a normal attack, leaving the player in an Attack action that keys may break.
  void Attacking() {
    local->SetSkillTarget(mon->globalId(), 0, false);
    ASSERT_EQ(module->StartAttack(kNormal), SkillModule::SkillError::eOK);
    // The recording actor plays no clip: stand it in the attack's action by hand.
    local->currentAction = CustomActor::ActionType::Attack;
    // The end lies 5 seconds ahead, so an action that can complete now was broken by a key and did
    // not run out.
    local->actionCompleteTime = Now() + 5;
  }

  Fighter<LocalPlayer>* local = nullptr;
  SkillModule* module = nullptr;
  ActorController* hud = nullptr;
  Monster* mon = nullptr;
  std::vector<LocalPlayer::PathRequest> paths;
};

TEST_F(Attacks, HeldKeysTheLastPressedWinsAndTheCachedKeyCountsOnlyWhileAutoFighting) {
  hud->SetKeyDown(Control::eSkill1);
  Frame();
  // Slot 1 is still held, so two keys compete and the later one is expected to win.
  hud->SetKeyDown(Control::eSkillNormal);
  ASSERT_TRUE(local->processAttack());
  EXPECT_EQ(module->lastAttackSkillId, kNormal);
  ReleaseAll();

  // Pressed and released before the idle moment.
  Wait(1);
  hud->SetKeyDown(Control::eSkill2);
  hud->SetKeyUp(Control::eSkill2);
  // The tap is refused but stays cached: the same tap is cast below as soon as auto-fight is on.
  EXPECT_FALSE(local->processAttack());
  local->m_bIsOnAutoFight = true;
  EXPECT_TRUE(local->processAttack());
  EXPECT_EQ(module->lastAttackSkillId, kSlot2);
  EXPECT_EQ(hud->cacheReleaseSkill, Control::eNone);
  // The cached key was used up by the cast before, so a repeat finds nothing to do.
  EXPECT_FALSE(local->processAttack());
}

TEST_F(Attacks, AnAttackKeyWinsOverAutoFightAndPausesItForASecond) {
  local->m_bIsOnAutoFight = true;
  hud->SetKeyDown(Control::eSkillNormal);
  local->setToIdleAction();
  EXPECT_EQ(module->lastAttackSkillId, kNormal);
  EXPECT_FLOAT_EQ(local->m_fAutoFightWait, Now() + 1);
  EXPECT_EQ(local->autoDoActionWaitReason, 0);
}

TEST_F(Attacks, KeysBreakARunningAttackByTheirRules) {
  struct Case {
    Control::EControl key;
    bool inCD;
    bool breaks;
  };
  // Slot 1 breaks the attack only when off cooldown, and slot 3 can't because it is empty. Slot 5
  // holds a ready skill and still doesn't break it, so a ready skill alone is not enough.
  const Case cases[] = {
      {Control::eJump, false, true},        {Control::eSkillNormal, false, true},
      {Control::eSkillJump, false, true},   {Control::eSkill1, false, true},
      {Control::eSkill1, true, false},      {Control::eSkill3, false, false},  // empty slot
      {Control::eSkill5, false, false},     {Control::eSkill10, false, false},
      {Control::eSkillChangeShow, false, false}, {Control::eSkillSpecial, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    ReleaseAll();
    Wait(0.6f);
    // An end time of 0 means ready. The clock doesn't move between here and the checks, so the 3
    // seconds are still running then.
    module->castedSkills[1].cdEndTime = c.inCD ? Now() + 3 : 0;
    Attacking();
    EXPECT_FALSE(local->ActionCanComplete(Now()));
    hud->SetKeyDown(c.key);
    EXPECT_EQ(local->ActionCanComplete(Now()), c.breaks);
    // ActionCanComplete is more than a query: when a key breaks the attack, the player has also
    // left it by the time the call returns.
    EXPECT_EQ(local->IsAttacking(), !c.breaks);
  }
}

TEST_F(Attacks, TheServerLockSelectsItsActorAndMakesIdleMomentsNormalAttacks) {
  Monster* other = Add(51, ActorType::eMonster, Vector3(0, 0, 3));
  // Another monster is selected first, so the lock has to replace a selection and not merely fill
  // an empty one.
  ActorMgr::SetCurrentSelectTarget(other, false);
  local->SetLockTargetId(mon->globalId());
  EXPECT_EQ(ActorMgr::SelectedTarget, mon->globalId());
  EXPECT_EQ(local->GetLockTargetId(), mon->globalId());
  EXPECT_EQ(local->skillTargetId, mon->globalId());
  EXPECT_TRUE(local->lockTarget);
  // No key is down and auto-fight is off; the lock alone makes this a normal attack.
  EXPECT_TRUE(local->processAttack());
  EXPECT_EQ(module->lastAttackSkillId, kNormal);

  mon->battleModule->IsDie = true;
  // The getter answers 0 for a dead target while the stored id stays, so code that reads
  // lockTargetId directly still sees the dead monster.
  EXPECT_EQ(local->GetLockTargetId(), 0u);
  EXPECT_EQ(local->lockTargetId, mon->globalId());
  Wait(1);
  EXPECT_FALSE(local->processAttack());
}

TEST_F(Attacks, AServerOrderedSkillRunsFirstAndIsTakenOnce) {
  local->setNextSkillId(kSlot1, 1);
  // The held key competes with the server's order. One idle decision starts one attack, and the
  // order goes first.
  hud->SetKeyDown(Control::eSkillNormal);
  local->setToIdleAction();
  EXPECT_EQ(local->_nextSkillId, 0u);
  EXPECT_NE(module->lastAttackSkillId, kNormal);  // the key waits for the next moment
  EXPECT_TRUE(local->IsAttacking());
}

TEST_F(Attacks, TirednessAndForbiddenMonsters) {
  MonsterInfo row;
  // The monster now points at a local variable, which is why the pointer is set back to null
  // before the test returns.
  mon->monsterInfo = &row;
  struct Case {
    uint8_t cost, spcType, spcNeed;
    uint32_t tired;
    std::optional<int32_t> special;
    bool forbidden;
    // Code 0 allows the attack, 1 means too little tiredness value and 2 a forbidden monster. For
    // a special type, param names that type.
    int32_t code, param;
  };
  // A need of 3 of special type 2 fails with no entry and with 2, and passes with exactly 3, so
  // the bound is included.
  const Case cases[] = {
      {1, 0, 0, 0, {}, false, 1, 0},  {1, 0, 0, 5, {}, false, 0, 0}, {0, 2, 3, 0, {}, false, 1, 2},
      {0, 2, 3, 0, 2, false, 1, 2},   {0, 2, 3, 0, 3, false, 0, 0},  {0, 0, 0, 0, {}, true, 2, 0},
  };
  for (const Case& c : cases) {
    // The index comes from the element's address, so the loop must take the cases by reference; a
    // copy would give a meaningless difference.
    SCOPED_TRACE(&c - cases);
    row.nDucTiredValue = c.cost;
    row.nSpecialTiredType = c.spcType;
    row.nSpecialTiredValue = c.spcNeed;
    local->SetTiredValue(c.tired);
    // These values live on the player and would carry over from one case into the next.
    local->m_specialTiredMap.clear();
    if (c.special) local->SetSpecialTiredValue(2, *c.special);
    local->ClearForbitAckMonId();
    if (c.forbidden) local->AddForbitAckMonId(mon->configId);
    const auto r = local->CheckTargetAckExCondition(mon);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.param, c.param);
    EXPECT_EQ(local->CanAttack(mon, true), c.code == 0);
  }
  mon->monsterInfo = nullptr;
}

TEST_F(Attacks, AnUnattackableTargetIsAnsweredOnceMoreAndWalkedToAsCommon) {
  // At distance 9 with a reach of 5 the skill can't be cast, so tracing asks for a walk with the
  // kill reason.
  mon->TF->SetPosition(Vector3(0, 0, 9));
  local->SetSkillTarget(mon->globalId(), kSlot1, false);
  ASSERT_TRUE(local->CanAttack(mon, true));
  ASSERT_TRUE(module->GetSkillPosture(kSlot1));
  EXPECT_FALSE(local->traceSkillTarget());
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].reasonValue, Reason::eKillMon);
  EXPECT_FLOAT_EQ(paths[0].z, 9);

  local->AddForbitAckMonId(mon->configId);
  // The monster is now forbidden: tracing asks for one last walk, as eCommon, and drops the target
  // in the same call.
  EXPECT_FALSE(local->traceSkillTarget());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[1].reasonValue, Reason::eCommon);
  EXPECT_EQ(local->skillTargetId, 0u);
  EXPECT_EQ(local->getSkillTarget(), nullptr);
}

TEST_F(Attacks, TracingInRangeCastsAndPreChoosesTheNextSkill) {
  local->m_bIsOnAutoFight = true;
  // The order of the list decides, not the slot number: kSlot5 is ready and cast first, which
  // leaves kSlot1 as the next choice.
  local->releaseSkillIndexSlot = {kSlot5, kSlot1};
  local->SetSkillTarget(mon->globalId(), 0, false);
  ASSERT_TRUE(local->traceSkillTarget());
  EXPECT_EQ(module->lastAttackSkillId, kSlot5);
  EXPECT_TRUE(paths.empty());
  // kSlot5 now cools down: the list's next one.
  EXPECT_EQ(local->traceSkillId, static_cast<int32_t>(kSlot1));

  // A locked target without a trace skill gets the job's normal attack.
  Wait(1);
  // Clears the target together with the skill chosen in advance, so the locked case starts without
  // a trace skill.
  local->SetSkillTarget(0, -1, false);
  local->SetSkillTarget(mon->globalId(), 0, true);
  ASSERT_TRUE(local->traceSkillTarget());
  EXPECT_EQ(module->lastAttackSkillId, kNormal);
}

TEST_F(Attacks, NextSkillFollowsTheListInForce) {
  EXPECT_EQ(local->GetNextSkill(), 0);  // neither auto-fight nor following
  local->m_bIsOnAutoFight = true;
  local->releaseSkillIndexSlot = {kSlot2, kSlot1};
  EXPECT_EQ(local->GetNextSkill(), static_cast<int32_t>(kSlot2));
  // With both listed skills cooling down the choice falls back to the job's normal attack, which
  // isn't in the list.
  module->castedSkills[2].cdEndTime = Now() + 3;
  module->castedSkills[1].cdEndTime = Now() + 3;
  EXPECT_EQ(local->GetNextSkill(), static_cast<int32_t>(kNormal));

  local->bChangeModel = true;
  // In the changed shape the usual list no longer counts, and an empty changed list has no
  // fallback either.
  EXPECT_EQ(local->GetNextSkill(), 0);
  EXPECT_EQ(local->GetChangeShowNormalSkill(), 0);
  // kSlot1 is still cooling down, so the next skill is kSlot5. For the changed shape's normal
  // skill the second entry decides in both lists: kSlot5 is ready there, while kSlot1 in that
  // place gives 0.
  local->autoReleaseChangeSkillIndexSlot = {kSlot1, kSlot5};
  EXPECT_EQ(local->GetNextSkill(), static_cast<int32_t>(kSlot5));
  EXPECT_EQ(local->GetChangeShowNormalSkill(), static_cast<int32_t>(kSlot5));
  local->autoReleaseChangeSkillIndexSlot = {kSlot5, kSlot1};
  EXPECT_EQ(local->GetChangeShowNormalSkill(), 0);
  local->bChangeModel = false;
}

TEST_F(Attacks, RushRangeOfTheFirstRushSkillBoundsIncluded) {
  local->pathTargetSceneId = LogicManager::sceneId = 3;
  local->pathReasonValue = Reason::eKillMon;
  local->SetSkillTarget(mon->globalId(), kSlot1, false);
  struct Case {
    float z;
    bool rushes;
  };
  // The rush skill reaches from 2 to 6; a later rush skill of reach 20 changes nothing.
  const Case cases[] = {{1.9f, false}, {2, true}, {6, true}, {6.1f, false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    // Longer than the 0.3 seconds between tries, so the second call of the case before can't block
    // this one.
    Wait(1.1f);
    mon->TF->SetPosition(Vector3(0, 0, c.z));
    // A rush leaves its waiting action behind, so the action, path reason and target are set anew
    // for each distance.
    local->InputWaitAction = nullptr;
    local->pathTargetSceneId = LogicManager::sceneId;
    local->pathReasonValue = Reason::eKillMon;
    local->SetSkillTarget(mon->globalId(), kSlot1, false);
    EXPECT_EQ(local->processRushAttack(), c.rushes);
    EXPECT_EQ(static_cast<bool>(local->InputWaitAction), c.rushes);
    EXPECT_FALSE(local->processRushAttack());  // one try per 0.3 s
    // Added after the first case, so the other three run with both rush skills present and show
    // that the first one's range still holds.
    if (first) module->UpdateRushSkill(kRush2, 1, true);
    first = false;
  }
  // The range is kept squared: 6 becomes 36 and 2 becomes 4. Thus 6.1 (37.21) is too far and 1.9
  // (3.61) too near.
  EXPECT_FLOAT_EQ(local->nRushMaxDisSqr, 36);
  EXPECT_FLOAT_EQ(local->nRushMinDisSqr, 4);
}

}  // namespace
