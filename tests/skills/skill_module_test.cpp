// Local casting: slots, combo steps, cool-downs, the aim, the packets and the cast event.
#include <cmath>
#include <limits>

#include "actors/ValueModule.h"
#include "control/ActorController.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "skills/SkillModule.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using SkillError = SkillModule::SkillError;

// A world with one local player whose skills have known postures and cool-downs. The tests drive
// the module and read back its result codes, the packets in sent and the announcements in casts.
class Casting : public BattleFixture {
 protected:
  // Posture ids are the skill id times 10 plus the step, so these ids are far enough apart for no
  // two skills to share a posture.
  static constexpr uint32_t kNormal = 10, kCombo = 100, kOther = 200, kOneKey = 300;
  void SetUp() override {
    BattleFixture::SetUp();
    gm = GameObject::Create("GameManager");
    events = AppFacade::Instance()->AddManager<EventManager>("EventManager");
    // The listener copies the two ids instead of keeping the args pointer, so casts can be read
    // after the event is over.
    events->AddEventListener("OnPlayerCastSkill", EventHandler(
                                                      [this](Object*, EventArgs* a) {
                                                        auto* s = static_cast<SkillEventArgs*>(a);
                                                        casts.push_back({s->skillId, s->targetId});
                                                      },
                                                      this, 1));
    // Makes kNormal the born attack of job 1. It is put in no slot below, so casting it relies on
    // this row.
    BornSkill born;
    born.JobId = 1;
    born.NormalSkillId = kNormal;
    skills->bornSkills.Set(1, born);
    AddSkill(kNormal, 1, 1000, 0.5f);
    AddSkill(kCombo, 3, 3000, 0.5f);
    AddSkill(kOther, 1, 1000, 0.5f);
    AddSkill(kOneKey, 2, 4000, 0.5f);
    // Set on the stored skill itself, before the player exists. It makes one cast play both
    // postures.
    skills->skillDatas.Get(kOneKey)->OneKeyLaunch = true;
    // Everybody here is the local player's enemy; its job searches 12 units.
    DataManager::attrDataProvider->campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
    PlayerDef def;
    def.Id = 1;
    def.SearchDist = 12;
    DataManager::attrDataProvider->playerDefs[1] = def;
    // The player comes after the skill tables and the job row, because the search distance checked
    // below is taken from that row.
    local = AddLocal(1, Vector3(0, 0, 0));
    module = local->skillModule();
    ASSERT_TRUE(module);
    EXPECT_EQ(SkillModule::MAX_SEARCH_TARGET_DISTANCE, 12);
    // The arguments are slot, skill id, level and whether the skill is released. An id of 0 with
    // release set clears a slot.
    module->updateCastedSkill(1, kCombo, 1, true);
    module->updateCastedSkill(2, kOther, 1, true);
    module->updateCastedSkill(3, kOneKey, 1, true);
    Frame();
  }
  void TearDown() override {
    // Undone in reverse order: the manager added last goes before the base fixture clears its own
    // world.
    AppFacade::Instance()->RemoveManager("EventManager");
    BattleFixture::TearDown();
  }
  // A skill of `postures` postures (ids skill*10 + i), each with level rows 0 and 1 of the
  // given time, and level rows 0 and 1 with the cool-down.
  void AddSkill(uint32_t id, int postures, uint32_t cdMs, float time, uint8_t distance = 5) {
    for (int i = 0; i < postures; ++i) {
      SkillPostureLevel l = Level(time);
      l.Distance = distance;
      AddPosture(static_cast<uint16_t>(id), static_cast<uint16_t>(id * 10 + i), static_cast<uint8_t>(i),
                 {{0, l}, {1, l}});
    }
    SetSkillLevels(id, cdMs);
  }
  // Command byte and posture index of the n-th packet sent.
  std::pair<int, int> Packet(size_t n) const {
    const auto& p = sent.at(n);
    int cmd = p.at(1);
    return {cmd, cmd == 1 ? p.at(6) : p.at(8)};
  }

  Ref<GameObject> gm;
  Ref<EventManager> events;
  std::vector<std::pair<uint32_t, uint32_t>> casts;
  Fighter<LocalPlayer>* local = nullptr;
  SkillModule* module = nullptr;
};

TEST_F(Casting, ThreeStepComboWithinTheWindowThenAfterTheCoolDown) {
  for (int step = 0; step < 3; ++step) {
    ASSERT_EQ(module->StartAttack(kCombo), SkillError::eOK) << step;
    EXPECT_EQ(module->lastPostrueIndex, static_cast<uint32_t>(step));
    EXPECT_EQ(Packet(sent.size() - 1), std::make_pair(2, step));
    if (step < 2) {
      EXPECT_FALSE(module->IsInSkillCD(kCombo)) << "the cool-down waits for the combo";
      // 0.3 s is within the combo window, which is the posture's 0.5 s plus 0.2, so the next cast
      // moves on to the next step.
      Wait(0.3f);
    }
  }
  // The last step starts the cool-down at once.
  EXPECT_TRUE(module->IsInSkillCD(kCombo));
  EXPECT_NEAR(module->GetCastedSkill(kCombo)->cdEndTime, Now() + 3, 1e-3);
  EXPECT_EQ(module->StartAttack(kCombo), SkillError::eCooldown);
  // Just past the 3 s cool-down. The combo then begins again at step 0, not where it ended.
  Wait(3.1f);
  ASSERT_EQ(module->StartAttack(kCombo), SkillError::eOK);
  EXPECT_EQ(module->lastPostrueIndex, 0u);
}

TEST_F(Casting, AComboLeftAloneRestartsAndStartsItsCoolDownAfterTwoSeconds) {
  ASSERT_EQ(module->StartAttack(kCombo), SkillError::eOK);
  const float first = Now();
  Wait(0.8f);  // past Time 0.5 + 0.2
  ASSERT_EQ(module->StartAttack(kCombo), SkillError::eOK);
  EXPECT_EQ(module->lastPostrueIndex, 0u);
  // Without another cast the update starts the cool-down two seconds after the last step.
  const float second = Now();
  // 1.9 s is still inside the two seconds, and the 0.2 s that follow bring it to 2.1. UpdateSkill
  // is called by hand at both points, since it is the update that starts the cool-down.
  Wait(1.9f);
  module->UpdateSkill();
  EXPECT_FALSE(module->IsInSkillCD(kCombo));
  Wait(0.2f);
  module->UpdateSkill();
  EXPECT_TRUE(module->IsInSkillCD(kCombo));
  EXPECT_GT(second, first);
  // 0 means that no skill is waiting for its cool-down to start any more.
  EXPECT_EQ(module->waitCDSkillId, 0u);
}

TEST_F(Casting, CastingAnotherSkillStartsThePendingCoolDown) {
  ASSERT_EQ(module->StartAttack(kCombo), SkillError::eOK);
  Wait(0.3f);
  ASSERT_EQ(module->StartAttack(kOther), SkillError::eOK);
  // The combo's 3 s count from the cast of the other skill, not from the combo step 0.3 s earlier.
  EXPECT_NEAR(module->GetCastedSkill(kCombo)->cdEndTime, Now() + 3, 1e-3);
  // kOther has one posture: its own cool-down starts at once too.
  EXPECT_NEAR(module->GetCastedSkill(kOther)->cdEndTime, Now() + 1, 1e-3);
}

TEST_F(Casting, ASkillInNoSlotHasNoCoolDown) {
  // The table gives this skill 5 s, but the cool-down lives in the slot record. With no record
  // there is nothing to wait for, and 0 is reported.
  AddSkill(400, 1, 5000, 0.2f);
  ASSERT_EQ(module->StartAttack(400), SkillError::eOK);
  EXPECT_FALSE(module->IsInSkillCD(400));
  EXPECT_EQ(module->GetSkillCD(400), 0);
  Wait(0.3f);
  EXPECT_EQ(module->StartAttack(400), SkillError::eOK);
}

TEST_F(Casting, OneKeySkillsPlayEveryPostureAndStartTheCoolDown) {
  ASSERT_EQ(module->StartAttack(kOneKey), SkillError::eOK);
  // Both postures are queued by the one cast. The index therefore stays at 0, and the next cast
  // starts from the beginning instead of continuing a combo.
  EXPECT_EQ(local->battleModule->QueueLength(), 2u);
  EXPECT_TRUE(module->IsInSkillCD(kOneKey));
  EXPECT_EQ(module->getSkillPostureIndex(kOneKey), 0u);
}

TEST_F(Casting, NormalAttacksUseTheirOwnPacketAndEveryCastIsAnnounced) {
  Monster* m = Add(50, ActorType::eMonster, Vector3(0, 0, 3));
  local->SetSkillTarget(m->globalId(), 0, false);
  ASSERT_EQ(module->StartAttack(kNormal), SkillError::eOK);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Packet(0), std::make_pair(1, 0));
  // Aimed at the target: +z × 100.
  EXPECT_EQ(static_cast<int8_t>(sent[0][4]), 0);
  EXPECT_EQ(static_cast<int8_t>(sent[0][5]), 100);
  // The packet also carries the id of the target, and the cast event below must report the same
  // one.
  EXPECT_EQ(sent[0][7], 50);
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0], std::make_pair(kNormal, 50u));
  EXPECT_EQ(local->traceSkillId, 0);
}

TEST_F(Casting, UsabilityChecksInOrder) {
  // No skill data exists for this id, which is reported before any state or cool-down is looked
  // at.
  EXPECT_EQ(module->canUseSkill(9999), SkillError::eSkillConfigError);
  local->battleModule->AddState(BattleState::eCanNotUseSkill);
  EXPECT_EQ(module->canUseSkill(kOther), SkillError::eCanNotUseSkill);
  // The state must go first, or it would hide the cool-down that is set next.
  local->battleModule->RemoveState(BattleState::eCanNotUseSkill);
  module->GetCastedSkill(kOther)->cdEndTime = Now() + 1;
  EXPECT_EQ(module->canUseSkill(kOther), SkillError::eCooldown);
  local->battleModule->AddState(BattleState::eCanNotSkillMove);
  // Uses kCombo because kOther is still cooling down from the step above, which would give another
  // answer.
  EXPECT_EQ(module->StartAutoAttack(kCombo), SkillError::eCanNotSkillMove);
}

TEST_F(Casting, ALockTargetSkillAimsAtTheRegistryTargetAndChecksItsReach) {
  // The tables hand out const rows, so the test casts that away to change the loaded row in place.
  // Level 1 is the level slot 2 was given.
  auto* row = const_cast<SkillPostureLevel*>(skills->GetSkillData(kOther)->GetPostureByIndex(0)->GetLevel(1));
  row->Flag = SkillPostureLevelFlag::LockTarget;
  Monster* far = Add(60, ActorType::eMonster, Vector3(0, 0, 8));
  ActorMgr::SetCurrentSelectTarget(far, false);
  // The target is 8 away and the skill reaches 5. Moved to exactly 5, it counts as in reach.
  EXPECT_EQ(module->canUseSkill(kOther), SkillError::eTargetTooFar);
  EXPECT_EQ(local->skillTargetId, 60u);
  far->TF->SetPosition(Vector3(0, 0, 5));
  EXPECT_EQ(module->canUseSkill(kOther), SkillError::eOK);
}

TEST_F(Casting, SlotRecords) {
  // Removing a slot hands back what it held; an empty id makes a record of its own.
  SkillModule::SkillInfo removed = module->updateCastedSkill(2, 0, 0, true);
  EXPECT_EQ(removed.skillId, kOther);
  EXPECT_FALSE(module->GetSkillInfo(2));
  // Slot 7 had no record before, so this creates one, which can be found although its skill id is
  // 0.
  module->updateCastedSkill(7, 0, 0, false);
  ASSERT_TRUE(module->GetSkillInfo(7));
  EXPECT_EQ(module->GetSkillId(7), 0u);
  // Overwriting keeps the cool-down end; swapping moves it.
  module->GetSkillInfo(1)->cdEndTime = 42;
  module->updateCastedSkill(1, kCombo, 2, false);
  EXPECT_EQ(module->GetSkillInfo(1)->cdEndTime, 42);
  EXPECT_FALSE(module->GetSkillInfo(1)->release);
  // Slots 1 and 3 trade their records whole, so the end of 42 follows kCombo to slot 3. If either
  // slot has no record, nothing moves.
  module->changeCastedSkillIndex(1, 3);
  EXPECT_EQ(module->GetSkillId(1), kOneKey);
  EXPECT_EQ(module->GetSkillInfo(3)->cdEndTime, 42);
  module->changeCastedSkillIndex(1, 99);  // no record: nothing
  EXPECT_EQ(module->GetSkillId(1), kOneKey);
  // The rush record comes first.
  module->UpdateRushSkill(kOneKey, 1, true);
  // Compares addresses, not ids: slot 1 holds the same skill, and the lookup must still return the
  // rush record.
  EXPECT_EQ(module->GetCastedSkill(kOneKey), &*module->castedRushSkill);
  // Auto-fight choice: known, held, released and off cool-down.
  EXPECT_TRUE(module->GetNextAutoFightSkillId(kOneKey));
  EXPECT_FALSE(module->GetNextAutoFightSkillId(kCombo)) << "slot 3 holds it unreleased";
  EXPECT_FALSE(module->GetNextAutoFightSkillId(4242));
}

TEST_F(Casting, CoolDownChangesAndTheSyncedExtension) {
  {
    auto* info = module->GetCastedSkill(kOther);
    // An end of 0 means no cool-down has run, so adding 500 ms must not start one. With a real end
    // the change is applied in seconds: 10 - 2.5 = 7.5.
    module->ChangeCD(kOther, 500);
    EXPECT_EQ(info->cdEndTime, 0) << "an end of 0 stays";
    info->cdEndTime = 10;
    module->ChangeCD(kOther, -2500);
    EXPECT_NEAR(info->cdEndTime, 7.5f, 1e-4);
  }
  // An extension index: the synced value adds to the table's; an absent value adds nothing.
  for (uint8_t lv : {0, 1}) const_cast<SkillLevel*>(skills->GetSkillData(kOther)->GetLevel(lv))->CDExt = 2;
  EXPECT_NEAR(module->GetSkillCD(kOther), 1.0f, 1e-4);
  EXPECT_FALSE(std::isnan(module->GetSkillCD(kOther)));
  local->valueModule->skillValues[kOther] = {0, 1500};
  EXPECT_NEAR(module->GetSkillCD(kOther), 2.5f, 1e-4);
}

TEST_F(Casting, TheNoTargetMessageShowsOnceASecondPerSkillAndNotWhileAutoFighting) {
  module->showNoTargetMessage(kOther);
  const float first = module->lastShowNoTargetTime;
  EXPECT_EQ(module->lastShowNoTargetSkillId, kOther);
  // Within the same second the repeat for kOther is dropped and its time left alone, but the other
  // skill shows at once because the limit is kept per skill.
  Wait(0.5f);
  module->showNoTargetMessage(kOther);
  EXPECT_EQ(module->lastShowNoTargetTime, first);
  module->showNoTargetMessage(kCombo);
  EXPECT_EQ(module->lastShowNoTargetSkillId, kCombo);
  local->m_bIsOnAutoFight = true;
  // Waits past the one-second limit, so only auto-fighting can be what holds the message back.
  Wait(1.1f);
  module->showNoTargetMessage(kOther);
  EXPECT_EQ(module->lastShowNoTargetSkillId, kCombo);
}

TEST_F(Casting, APendingSkillWalksIntoReachThenCasts) {
  Monster* m = Add(55, ActorType::eMonster, Vector3(0, 0, 9));
  local->SetSkillTarget(m->globalId(), 0, false);
  module->pendingSkillId = kOther;
  // At distance 9 the skill, which reaches 5, cannot be cast, so the player starts walking and
  // nothing is sent. The skill stays pending until a later update finds the target in reach.
  module->updatePendingSkill();
  EXPECT_TRUE(local->IsPathing());
  EXPECT_TRUE(sent.empty());
  // Ends the walk, so the next update decides from the target's new distance of 4.
  local->StopMove(true);
  m->TF->SetPosition(Vector3(0, 0, 4));
  module->updatePendingSkill();
  EXPECT_EQ(module->pendingSkillId, 0u);
  ASSERT_EQ(sent.size(), 1u);
  module->pendingSkillId = kOther;
  module->BreakPendingSkill();
  EXPECT_EQ(module->pendingSkillId, 0u);
}

TEST_F(Casting, PosturesFallBackToLevelOneOnlyForTheBornAttacks) {
  module->updateCastedSkill(5, kNormal, 9, true);
  module->updateCastedSkill(6, kCombo, 9, true);
  // Clears the other record of kCombo, which has level 1, so that only slot 6 with level 9 is
  // left. The tables have rows for levels 0 and 1 only, so kNormal falls back to level 1 and
  // kCombo gets no posture at all.
  module->updateCastedSkill(1, 0, 0, true);
  const SkillPostureLevel* normal = module->GetSkillPosture(kNormal);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->Level, 1);
  EXPECT_FALSE(module->GetSkillPosture(kCombo));
  EXPECT_EQ(module->getSkillLevel(4242), 1u);
}

TEST_F(Casting, TheFirstCastOutOfFightWaitsForTheStance) {
  LocalPlayer::OpenToFightAction = true;
  // The cast is accepted but only parked: no packet leaves until the stored action is run.
  ASSERT_EQ(module->StartAttack(kOther), SkillError::eOK);
  EXPECT_TRUE(sent.empty());
  ASSERT_TRUE(local->InputWaitAction2);
  EXPECT_TRUE(local->IsInFightState());
  // Taken out and cleared before it runs, so the action does not run from the member it was stored
  // in. Clearing is explicit because a move does not promise to leave the source empty.
  auto wait = std::move(local->InputWaitAction2);
  local->InputWaitAction2 = nullptr;
  EXPECT_TRUE(wait());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Packet(0).first, 2);
}

TEST_F(Casting, DirectionSearchPrefersTheSectorThenTheCircle) {
  local->TF->SetRotation(Quaternion::identity());  // facing +z
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, Vector3>> actors;
    uint32_t expected;
  };
  // Skill distance 5: sector up to 10 within 30°, circle up to 5.
  const std::vector<Case> cases = {
      {"nearest in the sector", {{70, {0, 0, 9}}, {71, {0, 0, 6}}}, 71},
      {"sector over a nearer circle actor", {{70, {0, 0, 9}}, {71, {-2, 0, 0}}}, 70},
      {"circle when the sector is empty", {{70, {0, 0, -4}}, {71, {-6, 0, 0}}}, 70},
      {"beyond 30°", {{70, {6, 0, 6}}}, 0},
      {"equal distance: the first met stays", {{70, {1, 0, 7}}, {71, {-1, 0, 7}}}, 70},
      {"none", {}, 0},
  };
  // In the second case 71 is only 2 away but straight to the side, so 70 at 9 in front still wins.
  // The actor at (6, 0, 6) is 45 degrees off and 8.5 away, outside both shapes.
  for (const Case& c : cases) {
    std::vector<uint32_t> ids;
    for (auto& [id, at] : c.actors) {
      Add(id, ActorType::eMonster, at);
      ids.push_back(id);
    }
    EXPECT_EQ(module->getDirSkillTarget(kOther, Vector3()), c.expected) << c.what;
    // The cases reuse the same ids, and an actor left behind would also be found by the next
    // search.
    for (uint32_t id : ids) ActorMgr::RemoveActor(id);
  }
  EXPECT_EQ(module->getDirSkillTarget(4242, Vector3()), 0u);
  // The normal hit aims through the search and selects its result.
  Add(80, ActorType::eMonster, Vector3(0, 0, 4));
  ASSERT_TRUE(module->StartNormalHit());
  EXPECT_EQ(local->skillTargetId, 80u);
  EXPECT_EQ(ActorMgr::SelectedTarget, 80u);
  EXPECT_EQ(casts.back(), std::make_pair(kNormal, 80u));
}

TEST_F(Casting, EntryPoints) {
  // The argument is a slot, not a skill id: slot 42 is empty, while slot 2 holds kOther.
  EXPECT_FALSE(module->StartSkillHit(42));
  EXPECT_TRUE(module->StartSkillHit(2));
  EXPECT_EQ(casts.back().first, kOther);
  // No rush record, then a rush with nobody at the point.
  EXPECT_FALSE(module->StartSkillRush(Vector3(0, 0, 3), false));
  module->UpdateRushSkill(kCombo, 1, true);
  // Having a rush record is not enough; somebody has to stand at the point. The same call succeeds
  // once actor 90 is there.
  EXPECT_FALSE(module->StartSkillRush(Vector3(0, 0, 3), false));
  Add(90, ActorType::eMonster, Vector3(0, 0, 3));
  EXPECT_TRUE(module->StartSkillRush(Vector3(0, 0, 3), false));
  EXPECT_EQ(casts.back(), std::make_pair(kCombo, 90u));
  // With the HUD's lock-target toggle on, a hit keeps the chosen target instead of aiming.
  ActorController* hud = local->GetActorController();
  ASSERT_TRUE(hud);
  hud->IsLockTarget = true;
  // Clears the target left by the rush, so the 0 checked after the hit shows that no search
  // replaced it. With the toggle off, the same call finds 90 again.
  local->SetSkillTarget(0, 0, false);
  Wait(1.1f);
  ASSERT_TRUE(module->StartNormalHit());
  EXPECT_EQ(local->skillTargetId, 0u);
  hud->IsLockTarget = false;
  Wait(1.1f);
  ASSERT_TRUE(module->StartNormalHit());
  EXPECT_EQ(local->skillTargetId, 90u);
}

}  // namespace
