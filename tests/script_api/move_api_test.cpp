// The script API's movement functions, called from the sample scenario script
// (samples/scripts/Game/tests/MoveCalls.lua): deferred walks and their arrival calls, the
// auto-fight switch handlers, the move limit and the raw gathering calls.
#include <string>

#include "actors/ActorItor.h"
#include "actors/CollectionObj.h"
#include "actors/DropObj.h"
#include "actors/Npc.h"
#include "tests/script_api/world_api_fixture.h"

namespace move_api_test {

using namespace world_api_fixture;

// Walks are only recorded in paths, so nothing moves by itself: a test plays the idle step with
// Idle and the arrival by calling the recorded arrived function.
class MoveApi : public WorldApi {
 protected:
  void SetUp() override {
    Load("MoveCalls.lua");
    DataManager::npcDataProvider = &plainNpcs;  // the data reset of the world dropped it
    // The cases below rely on this place: distances are measured from x 3 and z 4, and the height
    // of 1 shows where y is ignored.
    local->TF->SetPosition(Vector3(3, 1, 4));
  }
  // Runs the pending wait action as the player's idle step would; false when none is set.
  bool Idle() {
    if (!local->InputWaitAction) return false;
    // The action is taken out before it runs, because a refused walk arms a new one from inside
    // the call; clearing the member afterwards would lose that retry.
    auto wait = std::exchange(local->InputWaitAction, nullptr);
    wait();
    return true;
  }
};

TEST_F(MoveApi, ATrackInTheCurrentSceneWithinReachCallsBackAtOnce) {
  struct Case {
    const char* call;
    bool atOnce;
  } cases[] = {
      {"MoveCalls.Track(7, 3, 4)", true},
      // √0.1 reached on x and z alone: the player stands 1 unit above the target.
      {"MoveCalls.Track(7, 3, 4, 0)", true},
      {"MoveCalls.Track(7, 3, 5)", false},
      // The same x and z in another scene is a walk there, not an arrival.
      {"MoveCalls.Track(8, 3, 4)", false},
  };
  for (const Case& c : cases) {
    // Both are cleared for each case, so a walk left from the case before can't be taken for this
    // one's.
    paths.clear();
    local->InputWaitAction = nullptr;
    Run(c.call);
    if (c.atOnce) {
      EXPECT_EQ(Eval("MoveCalls.Taken()"), "arrived 7") << c.call;
      EXPECT_FALSE(local->InputWaitAction) << c.call << ": no walk is armed";
      continue;
    }
    // Until the idle step runs, the call has neither arrived nor asked for a walk; the request is
    // made inside the deferred action.
    EXPECT_EQ(Eval("MoveCalls.Taken()"), "") << c.call;
    ASSERT_TRUE(Idle()) << c.call;
    ASSERT_EQ(paths.size(), 1u) << c.call;
  }
  // The list was cleared for each case, so entry 0 is the walk of the last one, to scene 8.
  EXPECT_EQ(paths[0].sceneId, 8);
  EXPECT_FLOAT_EQ(paths[0].x, 3);
  EXPECT_FLOAT_EQ(paths[0].z, 4);
  EXPECT_FLOAT_EQ(paths[0].tolerance, 0);
  EXPECT_TRUE(paths[0].cancelSkillTarget && paths[0].allowMount && paths[0].showPathEffect && paths[0].stopAutoFight);
  EXPECT_FALSE(paths[0].checkAloneArea);
  // Plays the arrival; the script's callback must wait for it and then receive the target scene.
  paths[0].arrived();
  EXPECT_EQ(Eval("MoveCalls.Taken()"), "arrived 8");
  EXPECT_FLOAT_EQ(Export2Lua::tMoveScenePos.y, 1) << "the player's height at the call";
}

TEST_F(MoveApi, APlayerWhoCannotMoveTriesAgainAtEachIdleStep) {
  // This is the result given to the walk requests; eActorLimit stands in for a player who can't
  // move now.
  answer = Result::eActorLimit;
  Run("MoveCalls.Track(7, 20, 20, 3, 1)");
  ASSERT_TRUE(Idle());
  // The first step used up its action, so a second one can run only if the refused walk armed it
  // again.
  ASSERT_TRUE(Idle()) << "re-armed";
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[1].reason, 3);
  EXPECT_EQ(paths[1].reasonValue, Reason::eKillMon) << "the retry keeps the reason value";
  answer = Result::eSucess;
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(local->InputWaitAction) << "a walk that starts ends the retries";
  // The five-argument form walks with the common reason value.
  Run("MoveCalls.Track(7, 20, 20, 1)");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(paths.back().reasonValue, Reason::eCommon);
}

TEST_F(MoveApi, TrackNpcWalksBesideItsTablePositionAndOpensTheDialogueWhenAsked) {
  // A reference, so the values set here change the row in the provider that TrackNpc reads.
  NPCInfo& row = plainNpcs.npcInfos[1];
  row.nSceneId = 7;
  row.nPosX = 10;
  row.nPosZ = 20;
  Run("Export2Lua.TrackNpc(1)");
  ASSERT_TRUE(Idle());
  ASSERT_EQ(paths.size(), 1u);
  // The target is the table position moved by half a unit on both axes, 10 to 10.5 and 20 to 20.5.
  EXPECT_FLOAT_EQ(paths[0].x, 10.5f);
  EXPECT_FLOAT_EQ(paths[0].z, 20.5f);
  EXPECT_FLOAT_EQ(paths[0].tolerance, 1.8f);
  // Arriving before the NPC stands there: the player remembers it for the dialogue.
  paths[0].arrived();
  EXPECT_EQ(local->trackNpcId, 1u);
  // Reset, because the first arrival left 1 here and the check after the second one would
  // otherwise see that old value.
  local->trackNpcId = 0;
  Run("Export2Lua.TrackNpc(1, false)");
  ASSERT_TRUE(Idle());
  paths.back().arrived();
  EXPECT_EQ(local->trackNpcId, 0u) << "without the dialogue it only walks";
  Run("Export2Lua.TrackNpc(99)");
  // The action is armed even for an unknown id; the missing row only shows when it runs, and then
  // no walk is added to the two before.
  ASSERT_TRUE(Idle());
  EXPECT_EQ(paths.size(), 2u) << "no table row: no walk";
  // With the NPC beside the player on arrival the dialogue opens.
  auto* npc = dynamic_cast<NPC*>(ActorMgr::CreateActor(ActorType::eFunNpc, 0, 50, 1, 0, 0, 0));
  ASSERT_TRUE(npc);
  // One unit from the player, who still stands at (3, 1, 4) because recorded walks don't move him.
  npc->SetPosition(Vector3(3, 1, 5));
  npc->InitEnd();
  // Takes the calls noted so far, so that the dialogue call found below belongs to this arrival.
  Calls();
  Run("Export2Lua.TrackNpc(1, true, 0)");
  ASSERT_TRUE(Idle());
  paths.back().arrived();
  EXPECT_NE(Calls().find("OpenNpcDialoguePanel(1)"), std::string::npos);
}

TEST_F(MoveApi, TheNearestCollectionPointIsWalkedToUnlessCollecting) {
  auto* point = static_cast<CollectionObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 3, 40, 1, 0, 0, 1));
  ASSERT_TRUE(point);
  point->SetPosition(Vector3(12, 0, 6));
  point->InitEnd();
  // The string '1' is refused although Lua could convert it to a number.
  EXPECT_EQ(Eval("MoveCalls.Nearest('1', 1)"), "nil") << "the id must be a number";
  EXPECT_EQ(Eval("MoveCalls.Nearest(1, 2)"), "2") << "the script gets its last argument back";
  ASSERT_TRUE(Idle());
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_FLOAT_EQ(paths[0].x, 12);
  EXPECT_FLOAT_EQ(paths[0].z, 6);
  EXPECT_FLOAT_EQ(paths[0].tolerance, 1);
  // While collecting: the auto-do wait is armed again, but nothing walks.
  local->m_fAutoDoActionWait = 0;
  local->AddPlayerState(PlayerState::eCollect);
  Run("MoveCalls.Nearest(1, 2)");
  EXPECT_FALSE(local->InputWaitAction);
  // The wait was set to 0 just before, so a positive value can only come from this call.
  EXPECT_GT(local->m_fAutoDoActionWait, 0);
  // Without a local player the call gives nil instead of its last argument.
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(Eval("MoveCalls.Nearest(1, 2)"), "nil");
}

TEST_F(MoveApi, TaskPointsAndNpcStatesFromScripts) {
  EXPECT_EQ(Eval("MoveCalls.ShowTask(5, true)"), "true");
  EXPECT_EQ(Eval("MoveCalls.ShowTask('5', true)"), "nil");
  auto* npc = dynamic_cast<NPC*>(ActorMgr::CreateActor(ActorType::eFunNpc, 0, 50, 1, 0, 0, 0));
  ASSERT_TRUE(npc);
  npc->InitEnd();
  // The call names the actor by its id, 50, not by its table row, 1. The task state is stored even
  // when the NPC is hidden.
  Run("Export2Lua.UpdateNpcState(50, 4, false)");
  EXPECT_EQ(npc->taskState, 4);
  EXPECT_FALSE(npc->IsVisible());
  EXPECT_FALSE(npc->bShowNpc);
  Run("Export2Lua.UpdateNpcState(50, 4, true)");
  EXPECT_TRUE(npc->IsVisible());
  EXPECT_TRUE(npc->bShowNpc);
  Run("Export2Lua.UpdateNpcState(50, 5, false)");
  EXPECT_TRUE(npc->IsVisible()) << "once shown by a script, later calls leave it shown";
}

// The script registers two handlers and the game side has its own. One change must reach all of
// them in order, and setting the value that is already set must reach none.
TEST_F(MoveApi, EverySwitchHandlerRunsAndAnUnchangedStateCallsNone) {
  Run("MoveCalls.Switches()");
  Run("Export2Lua.SetAutoFight(true, nil)");
  EXPECT_EQ(Eval("MoveCalls.Taken()"), "first true;second true");
  EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"switch on", "sync on"})) << "the earlier handler kept";
  Run("Export2Lua.SetAutoFight(true, nil)");
  EXPECT_EQ(Eval("MoveCalls.Taken()"), "");
  EXPECT_TRUE(TakeNotes().empty());
  Run("Export2Lua.SetAutoFight(false, nil)");
  // The second switch-off changes nothing, so each handler's false is noted once.
  Run("Export2Lua.SetAutoFight(false, nil)");
  EXPECT_EQ(Eval("MoveCalls.Taken()"), "first false;second false");
}

TEST_F(MoveApi, MoveLimitPlayFunctionAndDropModels) {
  Run("Export2Lua.SetPlayerMoveLimit(5, 4)");
  EXPECT_TRUE(local->MoveLimitActive());
  // The limit's centre is the player's own x and z at the call, 3 and 4 from SetUp.
  EXPECT_FLOAT_EQ(local->nLimitCenterX, 3);
  EXPECT_FLOAT_EQ(local->nLimitCenterZ, 4);
  Run("Export2Lua.SetPlayerMoveLimit(1, 1)");
  EXPECT_FALSE(local->MoveLimitActive());
  // A play function without a row: no sort tolerance, the long-idle flag as it was.
  Run("Export2Lua.SetFuncType(1, false)");
  EXPECT_TRUE(local->bPlayFuncIdleLongTimeAction);
  // A value other than 0 is put in first, so the 0 checked below shows that the missing row
  // cleared it.
  ActorItor::SetActorCompareDisCache(3);
  Run("Export2Lua.SetFuncType(99, false)");
  EXPECT_EQ(local->playFunc, 99);
  EXPECT_TRUE(local->bPlayFuncIdleLongTimeAction);
  EXPECT_FLOAT_EQ(ActorItor::nSqrMagnitudeDis, 0);
  EXPECT_EQ(Eval("MoveCalls.DropModels(6)"), "6");
  EXPECT_EQ(DropObj::nCanShowModelNum, 6u);
  EXPECT_EQ(Eval("MoveCalls.DropModels()"), "nil");
}

TEST_F(MoveApi, FollowingNeedsALocalPlayer) {
  EXPECT_EQ(Eval("MoveCalls.Try('SetFollowPlayer', 'Ann', 1)"), "ok");
  EXPECT_EQ(Eval("Export2Lua.GetCurrentFollowPlayerName()"), "Ann");
  EXPECT_EQ(Eval("MoveCalls.Try('SetFollowPlayerPos', 7, 10, 12)"), "ok");
  EXPECT_EQ(local->followPlayerSceneId, 7u);
  EXPECT_EQ(Eval("MoveCalls.Try('CancelFollowPlayer')"), "ok");
  // With a player who follows nobody the name is nil; without a local player, as at the end of
  // this test, it is an empty string. Scripts can tell the two apart.
  EXPECT_EQ(Eval("Export2Lua.GetCurrentFollowPlayerName()"), "nil");
  // From here on the calls that start following must fail as script errors, which Try reports as
  // "failed".
  ActorMgr::localPlayer = nullptr;
  for (const char* call : {"MoveCalls.Try('SetFollowPlayer', 'Ann', 1)", "MoveCalls.Try('SetFollowActor', 5)",
                           "MoveCalls.Try('SetFollowPlayerPos', 7, 10, 12)"})
    EXPECT_EQ(Eval(call), "failed") << call;
  EXPECT_EQ(Eval("Export2Lua.GetCurrentFollowPlayerName()"), "");
}

TEST_F(MoveApi, GatheringReachesThePlayer) {
  Run("Export2Lua.StartCollect()");
  EXPECT_TRUE(local->HasPlayerState(PlayerState::eCollect));
  EXPECT_NE(Calls().find("ReqSyncCollectionDo()"), std::string::npos);
  // Sets the script side's answer to CheckCanFish before StartFish, which is expected to put the
  // player in the fishing state.
  Run("answers.CheckCanFish = true");
  Run("Export2Lua.StartFish(2)");
  EXPECT_TRUE(local->HasPlayerState(PlayerState::eFish));
  Run("Export2Lua.StopFish()");
  Run("Export2Lua.SetNextFishAct(4)");
  // The act is set after StopFish, so it is stored on the player even when he is no longer told to
  // fish.
  EXPECT_EQ(local->getNextFishAct(), 4u);
}

}  // namespace move_api_test
