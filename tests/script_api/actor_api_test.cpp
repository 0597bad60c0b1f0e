// The script API's local-player and actor functions, called from the sample scenario script
// (samples/scripts/Game/tests/ActorCalls.lua) through "GlobalExport" and the class table.
#include <string>

#include "framework/EventName.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/script_api/world_api_fixture.h"
#include "tests/support/FailureText.h"

namespace actor_api_test {

using namespace world_api_fixture;

// The tests change the native objects directly, call the script through Eval or Run, and compare
// the text it answers or the native state afterwards.
class ActorApi : public WorldApi {
 protected:
  void SetUp() override { Load("ActorCalls.lua"); }
};

// A 10 × 10 grid with the given cells blocked; the player is placed in cell (5, 5) at height 2.
struct BlockedCase {
  const char* what;
  std::vector<std::pair<uint32_t, uint32_t>> blocked;
  Vector3 at;
  // The answer when the script asks for the adjustment; own is the answer when it does not.
  const char* adjusted;
  const char* own;
};

TEST_F(ActorApi, AdjustmentTakesTheFirstFreeNeighbourInTheFixedOrder) {
  // The offset is added to the player's position and the height is kept: with (5, 5) and (4, 4)
  // blocked, (0, -1) gives 5.5, 2, 4.5. In the corner cell (0, 0) every neighbour with a -1 falls
  // off the grid, so (1, 0) is the first that counts.
  const BlockedCase cases[] = {
      {"a free cell stays", {}, {5.5f, 2, 5.5f}, "5.5,2,5.5", "5.5,2,5.5"},
      {"(-1, -1) first, though (1, 1) is free too", {{5, 5}}, {5.5f, 2, 5.5f}, "4.5,2,4.5", "5.5,2,5.5"},
      {"then (0, -1)", {{5, 5}, {4, 4}}, {5.5f, 2, 5.5f}, "5.5,2,4.5", "5.5,2,5.5"},
      {"(1, 1) last", {{5, 5}, {4, 4}, {5, 4}, {6, 4}, {4, 5}, {6, 5}, {4, 6}, {5, 6}}, {5.5f, 2, 5.5f}, "6.5,2,6.5", "5.5,2,5.5"},
      {"all eight blocked: unchanged",
       {{5, 5}, {4, 4}, {5, 4}, {6, 4}, {4, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}},
       {5.5f, 2, 5.5f},
       "5.5,2,5.5",
       "5.5,2,5.5"},
      {"neighbours off the grid are skipped", {{0, 0}}, {0.5f, 2, 0.5f}, "1.5,2,0.5", "0.5,2,0.5"},
  };
  for (const BlockedCase& c : cases) {
    OvyraTools::Block::Plan plan = OvyraTest::FlatPlan(10, 10, 2);
    for (auto [x, z] : c.blocked) plan.Block(x, z);
    LogicManager::MateScene = OvyraTest::LoadGrid(plan);
    local->TF->SetPosition(c.at);
    EXPECT_EQ(Eval("ActorCalls.Position(true)"), c.adjusted) << c.what;
    // Without the request the position is the player's own, blocked or not.
    for (const char* call : {"ActorCalls.Position(false)", "ActorCalls.Position(nil)", "ActorCalls.Position()"})
      EXPECT_EQ(Eval(call), c.own) << c.what << ": " << call;
  }
  // No walk grid at all: the position as it is.
  LogicManager::MateScene = nullptr;
  local->TF->SetPosition(Vector3(3, 1, 4));
  EXPECT_EQ(Eval("ActorCalls.Position(true)"), "3,1,4");
  // The walk grid is already gone here, so the nil comes from the missing player alone.
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(Eval("ActorCalls.Position(true)"), "nil");
}

TEST_F(ActorApi, BuffsAreOneEntryTablesAndNothingWithoutBuffs) {
  EXPECT_EQ(Eval("ActorCalls.Buffs()"), "nil") << "no buffs answers no table";
  // The module hands its list out as const. The test writes to it directly, so that no fight logic
  // has a part in the result.
  auto& buffs = const_cast<std::vector<FightBuff>&>(local->battleModule->GetBuffList());
  buffs.push_back(FightBuff{31, 1, 12.5f, 0, ""});
  buffs.push_back(FightBuff{7, 2, -1, 0, ""});
  // Each entry pairs the first field with the third, in list order; the -1 passes through
  // unchanged.
  EXPECT_EQ(Eval("ActorCalls.Buffs()"), "31=12.5;7=-1");
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(Eval("ActorCalls.Buffs()"), "nil");
}

TEST_F(ActorApi, AttributeKeysStartAtZero) {
  AttrModule* attr = local->attrModule();
  ASSERT_TRUE(attr);
  // The last value does not fit in 32 bits. Cut to 32 bits it would be 410065408, so the 9e+09
  // below shows that it crosses to the script whole.
  attr->attr = {5, 0, 9000000000};
  EXPECT_EQ(Eval("ActorCalls.Attributes()"), "0=5;1=0;2=9e+09");
  attr->attr.clear();
  // A player without attributes gives an empty table, whereas no player gives nil.
  EXPECT_EQ(Eval("ActorCalls.Attributes()"), "");
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(Eval("ActorCalls.Attributes()"), "nil");
}

// The player faces +z from the origin.
TEST_F(ActorApi, AngleToAnActor) {
  local->TF->SetPosition(Vector3(0, 0, 0));
  local->TF->SetRotation(Quaternion::LookRotation(Vector3(0, 0, 1)));
  Monster* m = Add(20, ActorType::eMonster, Vector3(0, 0, 5));
  const struct {
    Vector3 at;
    // Three decimals, in degrees. Five to the side and five ahead is 45; an actor exactly beside
    // the player or behind it answers 0, not 90 or 180.
    const char* angle;
  } cases[] = {
      {{0, 0, 5}, "0.000"},    // straight ahead
      {{5, 0, 5}, "45.000"},   //
      {{5, 0, 0}, "0.000"},    // beside
      {{0, 0, -5}, "0.000"},   // behind
      {{0, 0, 0}, "0.000"},    // at the player's own position: no direction, no NaN
  };
  for (const auto& c : cases) {
    m->TF->SetPosition(c.at);
    EXPECT_EQ(Eval("ActorCalls.Angle(20)"), c.angle) << c.at.x << "," << c.at.z;
  }
  EXPECT_EQ(Eval("ActorCalls.ActorPos(20)"), "0,0,0");
  // The loop left the actor at the origin, where its position reads the same as the answer for an
  // unknown id. Moving it tells the two apart.
  m->TF->SetPosition(Vector3(1, 2, 3));
  EXPECT_EQ(Eval("ActorCalls.ActorPos(20)"), "1,2,3");
  EXPECT_EQ(Eval("ActorCalls.ActorPos(99)"), "0,0,0");
  // Unlike the position, which falls back to zeros, the angle raises an error when the actor or
  // the player is missing.
  EXPECT_EQ(Eval("ActorCalls.Angle(99)"), "error");
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(Eval("ActorCalls.Angle(20)"), "error");
}

TEST_F(ActorApi, TeamMarkersSkipTheOwnIdWithoutAGap) {
  // All three records start with ids that are not in the list sent, so each one shows whether it
  // was overwritten or cleared.
  local->SetTeamMemPos(0, 8, 0, 0);
  local->SetTeamMemPos(1, 9, 0, 0);
  local->SetTeamMemPos(2, 10, 0, 0);
  // The middle entry carries the player's own id and is left out, so id 3 moves up to record 1 and
  // record 2 is freed with id 0.
  Run("ActorCalls.Team({{2, 1.5, 2.5}, {1, 5, 5}, {3, 4, 6}})");
  const auto& team = local->GetTeamMemPos();
  ASSERT_EQ(team.size(), 3u);
  EXPECT_EQ(team[0].nGlobalId, 2);
  EXPECT_FLOAT_EQ(team[0].nPosX, 1.5f);
  EXPECT_FLOAT_EQ(team[0].nPosY, 2.5f);
  EXPECT_EQ(team[1].nGlobalId, 3);
  EXPECT_EQ(team[2].nGlobalId, 0) << "a record beyond the list stays free";
  // Not a list: logged, the markers kept.
  log.Clear();
  Run("ActorCalls.Team(5)");
  EXPECT_TRUE(log.Contains("SyncTeamPos"));
  // Still the id from the earlier list: the bad argument must be turned down before any record is
  // touched.
  EXPECT_EQ(local->GetTeamMemPos()[0].nGlobalId, 2);
}

TEST_F(ActorApi, LocksCountAndAnUnlockWithoutALockDoesNothing) {
  Run("ActorCalls.Locks({true})");
  EXPECT_EQ(local->ControlRefer(), 0);
  // False takes a lock and true gives one back. The count goes 0, -1, -2, -1, and control stays
  // off while it is below zero.
  Run("ActorCalls.Locks({false, false, true})");
  EXPECT_EQ(local->ControlRefer(), -1) << "two locks and one unlock stay locked";
  EXPECT_FALSE(local->controlEnabled);
  // The first unlock brings -1 to 0. The second has nothing to release and must not lift the count
  // to 1, or the next lock would have no effect.
  Run("ActorCalls.Locks({true, true})");
  EXPECT_EQ(local->ControlRefer(), 0);
  EXPECT_TRUE(local->controlEnabled);
  // Any non-zero value opens the fight stance.
  for (const auto& [call, on] : {std::pair{"Export2Lua.OpenToFight(2)", true}, std::pair{"Export2Lua.OpenToFight(0)", false},
                                 std::pair{"Export2Lua.OpenToFight(1)", true}}) {
    Run(call);
    // The calls alternate between on and off, so one that did nothing would be caught by the value
    // left from the call before.
    EXPECT_EQ(LocalPlayer::OpenToFightAction, on) << call;
  }
}

TEST_F(ActorApi, SlotsSwapWithTheirCoolDownsAndTheChangeShowOpensAndCloses) {
  // Only slot 1 has a cool-down, so after the swap the 40 must be found in slot 2 and the 0 in
  // slot 1.
  module->castedSkills[1].cdEndTime = 40;
  Run("Export2Lua.UpdateFightSkillIndex(1, 2)");
  EXPECT_EQ(module->GetSkillId(1), kSlot2);
  EXPECT_EQ(module->GetSkillId(2), kSlot1);
  EXPECT_FLOAT_EQ(module->castedSkills[2].cdEndTime, 40);
  EXPECT_FLOAT_EQ(module->castedSkills[1].cdEndTime, 0);
  local->nChangeShowWaitCD = 50;
  Run("Export2Lua.SetChangeShowId(12)");
  EXPECT_TRUE(local->bOpenChangeShow);
  EXPECT_EQ(local->nToChangeMonId, 12);
  EXPECT_FLOAT_EQ(local->nChangeShowWaitCD, 50) << "opening leaves the wait alone";
  // Id 0 closes the show and, unlike opening, also clears the wait, from 50 to 0.
  Run("Export2Lua.SetChangeShowId(0)");
  EXPECT_FALSE(local->bOpenChangeShow);
  EXPECT_EQ(local->nToChangeMonId, 0);
  EXPECT_FLOAT_EQ(local->nChangeShowWaitCD, 0);
}

TEST_F(ActorApi, ASecondListenerReplacesTheFirstAndRegistersOnce) {
  auto cast = [&](uint32_t skill, uint32_t target) {
    auto args = MakeRef<SkillEventArgs>(skill, target);
    events->FireEvent(EventName::OnPlayerCastSkill, nullptr, args.Get());
  };
  Run("ActorCalls.Listen('a')");
  cast(100, 20);
  // Reading the casts empties the script's record, so each later check sees only what came after
  // the one before.
  EXPECT_EQ(Eval("ActorCalls.Casts()"), "a:100,20");
  Run("ActorCalls.Listen('b')");
  // One registration on the native side, however often the script calls; a second one would report
  // each cast twice.
  EXPECT_EQ(events->HandlerCount(EventName::OnPlayerCastSkill), 1u);
  cast(101, 0);
  EXPECT_EQ(Eval("ActorCalls.Casts()"), "b:101,0") << "the new function, once";
  // Other arguments are not casts.
  events->FireEvent(EventName::OnPlayerCastSkill, nullptr, nullptr);
  EXPECT_EQ(Eval("ActorCalls.Casts()"), "");
  Run("Export2Lua.RemoveSkillEventListener()");
  EXPECT_FALSE(events->HasEvent(EventName::OnPlayerCastSkill));
  cast(102, 0);
  EXPECT_EQ(Eval("ActorCalls.Casts()"), "");
}

// Without a local player the name and the general have nowhere to go and tell the script;
// the level is set on nobody and succeeds.
TEST_F(ActorApi, WithoutALocalPlayerTheNameAndTheGeneralFailAndTheLevelDoesNothing) {
  local->SetLevel(30);
  // Holds the player while the manager's reference is cleared, as its level is read at the end.
  const Ref<LocalPlayer> keep(local);
  ActorMgr::localPlayer = nullptr;
  const char* nullRef = "NullReferenceException: Object reference not set to an instance of an object.";
  const struct {
    const char* call;
    std::string result;
  } cases[] = {
      {"ActorCalls.Try('SetName', 'Wu')", OvyraTest::FailureText(nullRef, {"Export2Lua.SetName"})},
      {"ActorCalls.Try('SetWuJiangInfo', 1, 2, 3)", OvyraTest::FailureText(nullRef, {"Export2Lua.SetWuJiangInfo"})},
      {"ActorCalls.Try('SetNewLevel', 31)", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  // The call reported success, yet the former player keeps level 30 and not 31.
  EXPECT_EQ(keep->level, 30);
}

TEST_F(ActorApi, TheEsotericSkillTestAnswersItsArgument) {
  EXPECT_EQ(Eval("ActorCalls.Echo(3001)"), "3001");
  // A missing argument comes back as nil and raises no error.
  EXPECT_EQ(Eval("ActorCalls.Echo()"), "nil");
}

TEST_F(ActorApi, AccessoriesToggleThroughTheirScriptNames) {
  // Four different ids, so a call that changes or restores the wrong accessory is noticed.
  local->wingsId = 3;
  local->jianqiId = 4;
  local->flybackId = 5;
  local->hiddenWeaponId = 6;
  const struct {
    const char* call;
    // A pointer to the member lets one loop check all four fields.
    uint16_t Player::*field;
    uint16_t was;
  } cases[] = {
      {"Export2Lua.ChangeWingShowState()", &Player::wingsId, 3},
      {"Export2Lua.ChangeJianQiShowState()", &Player::jianqiId, 4},
      {"Export2Lua.ChangeFaBaoShowState()", &Player::flybackId, 5},
      {"Export2Lua.ChangeAnQiShowState()", &Player::hiddenWeaponId, 6},
  };
  for (const auto& c : cases) {
    Run(c.call);
    EXPECT_EQ(local->*c.field, 0) << c.call;
    // The first call sets the field to 0, so the id has to be remembered elsewhere for the second
    // call to bring it back.
    Run(c.call);
    EXPECT_EQ(local->*c.field, c.was) << c.call;
  }
}

}  // namespace actor_api_test
