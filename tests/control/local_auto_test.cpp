// The local player's automatic play: auto-fight's start and stop, the order of a loop pass,
// the walk back to the start point, a point the path planner refuses, the automatic action,
// the idle-long-time notice, the skill lists and the badges.
#include "skills/BattleModule.h"
#include "actors/CollectionObj.h"
#include "fx/EffectManager.h"
#include "fx/UIEffectManager.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/LuaDelegation.h"
#include "tests/control/auto_fixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace auto_fixture;

// Auto-fight, its walks, timers, notices and badges are tested by calling the local player's steps
// directly. A test starts auto-fight, zeroes m_fAutoFightTick so that a pass is due, runs it, and
// reads the chosen target, the drop id and the walks recorded in paths. The planner's reply is
// taken from answer; a walk ends when the test calls ArrivePath, and the test moves the player
// itself. Hooks in LogicManager stand for the listeners, first as C++ lambdas and towards the end
// as Lua functions. Records pile up over the steps, so they are cleared before the step being
// measured.
class AutoFight : public AutoPlay {};

TEST_F(AutoFight, StartingTwiceKeepsTheFirstStartAndStoppingTwiceNotifiesOnce) {
  local->StartAutoFight(std::string("Wolf"));
  EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"switch on", "sync on"}));
  // Moves the player before the second start, so a start point taken again would show as x = 4
  // instead of 0.
  local->TF->SetPosition(Vector3(4, 0, 0));
  local->StartAutoFight(std::string("Bear"));
  EXPECT_TRUE(TakeNotes().empty());
  EXPECT_EQ(local->m_sAutoFightTarget, "Wolf");
  EXPECT_FLOAT_EQ(local->m_AutoFightStartPoint.x, 0);
  EXPECT_EQ(local->m_AutoFightSceneId, kScene);

  local->StopAutoFight();
  local->StopAutoFight();
  // One pair of notices for two stops: the second call finds auto-fight off and stays silent.
  EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"switch off", "sync off"}));
  EXPECT_TRUE(local->m_sAutoFightTarget.empty());
  EXPECT_EQ(local->m_AutoFightSceneId, 0);

  // The HUD's button switches; the joystick's release moves the start point only while on.
  local->SwitchAutoFight();
  EXPECT_TRUE(local->IsOnAutoFight());
  local->TF->SetPosition(Vector3(6, 0, 1));
  local->CheckResetAutoFightPos();
  // While on, the start point follows the player to 6. After switching off, the same call at x = 9
  // leaves it at 6.
  EXPECT_FLOAT_EQ(local->m_AutoFightStartPoint.x, 6);
  local->SwitchAutoFight();
  local->TF->SetPosition(Vector3(9, 0, 1));
  local->CheckResetAutoFightPos();
  EXPECT_FLOAT_EQ(local->m_AutoFightStartPoint.x, 6);
}

TEST_F(AutoFight, ThePriorMonsterFlagOrdersTargetsBeforeDrops) {
  struct Case {
    bool prior;
    bool targetFirst;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.prior);
    Monster* wolf = Add(50, ActorType::eMonster, Vector3(0, 0, 6));
    // The drop is nearer (5) than the monster (6), yet the flag and not the distance settles which
    // comes first.
    DropObj* drop = Drop(60, Vector3(5, 0, 0));
    ASSERT_TRUE(drop);
    local->SetPickUpTypes("1");
    local->SetPlayFuncData(0, c.prior);
    local->StartAutoFight(std::nullopt);
    paths.clear();
    // A tick of 0 makes the pass due now; otherwise the interval set by an earlier pass could
    // suppress it.
    local->m_fAutoFightTick = 0;
    local->processAutoFight();
    if (c.targetFirst) {
      EXPECT_EQ(local->skillTargetId, wolf->globalId());
      // Choosing a target is the whole work of this pass. The walk towards it belongs to a later
      // step.
      EXPECT_TRUE(paths.empty());
    } else {
      EXPECT_EQ(local->skillTargetId, 0u);
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_FLOAT_EQ(paths[0].x, 5);
      // The request asks for the skill target to be dropped, so the walk to the drop doesn't
      // compete with a fight.
      EXPECT_TRUE(paths[0].cancelSkillTarget);
      EXPECT_EQ(local->m_AutoPickUpDropId, drop->globalId());
      // Arriving raises the drop's turn counter and lets the next pass run at once.
      local->m_fAutoFightWait = local->m_fAutoFightTick = 50;
      const uint32_t turns = drop->SelectTargetTurns;
      local->ArrivePath();
      EXPECT_EQ(drop->SelectTargetTurns, turns + 1);
      // The tick had been set far ahead, to 50; arrival must bring it back to 0 for the next pass
      // to run without delay.
      EXPECT_EQ(local->m_fAutoFightTick, 0);
    }
    local->StopAutoFight();
    local->CancelSkillTarget();
    // The next case creates actors with the same ids 50 and 60, so these must be gone first.
    ActorMgr::RemoveActor(50);
    ActorMgr::RemoveActor(60);
    Frame();
  }
}

TEST_F(AutoFight, TheWalkBackTakesNoNewTargetAndEndsWithinOne) {
  LocalPlayer::MaxAutoFighDist = 8;
  local->StartAutoFight(std::nullopt);
  // The monster is 1 unit from where the player will stand. Giving it up therefore follows from
  // the radius and not from its distance.
  Monster* wolf = Add(50, ActorType::eMonster, Vector3(9, 0, 0));
  local->SetSkillTarget(wolf->globalId(), 0, false);
  local->TF->SetPosition(Vector3(8, 0, 0));  // exactly the radius
  paths.clear();
  local->m_fAutoFightTick = 0;
  local->processAutoFight();
  EXPECT_TRUE(local->m_bAutoFightReturn);
  EXPECT_EQ(local->skillTargetId, 0u);
  // -1 stands for no trace skill. Target and skill are dropped together, so tracing can't pull the
  // player back out.
  EXPECT_EQ(local->traceSkillId, -1);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].reasonValue, Reason::eCommon);
  EXPECT_FLOAT_EQ(paths[0].x, 0);
  EXPECT_FLOAT_EQ(local->nAutoFightReturnDistance, 8);

  // While returning the walk is re-issued each pass and no target is taken.
  local->ArrivePath();
  // Half way back, at distance 4, the return is still on, because it ends only within 1 of the
  // start.
  local->TF->SetPosition(Vector3(4, 0, 0));
  Pass();
  EXPECT_EQ(local->skillTargetId, 0u);
  ASSERT_EQ(paths.size(), 2u);
  // The first walk back went out as eCommon, while the repeated one carries eKillMon. The reason
  // therefore doesn't tell whether a walk is a return; m_bAutoFightReturn does.
  EXPECT_EQ(paths[1].reasonValue, Reason::eKillMon);
  local->ArrivePath();
  // 0.5 is within 1, so this one pass ends the return and also takes a target again.
  local->TF->SetPosition(Vector3(0.5f, 0, 0));
  Pass();
  EXPECT_FALSE(local->m_bAutoFightReturn);
  EXPECT_EQ(local->skillTargetId, wolf->globalId()) << "back within 1: fighting again";
}

TEST_F(AutoFight, APlayFunctionNeverWalksBackButAnotherSceneStillStops) {
  local->StartAutoFight(std::nullopt);
  local->SetPlayFuncData(2, false);
  // 30 units away would normally start the walk back, but an active play function switches that
  // off.
  local->TF->SetPosition(Vector3(30, 0, 0));
  paths.clear();
  local->m_fAutoFightTick = 0;
  local->processAutoFight();
  EXPECT_FALSE(local->m_bAutoFightReturn);
  EXPECT_TRUE(paths.empty()) << "no fallback walk with a play function either";
  // The scene check is separate from the distance rule and still applies under a play function.
  LogicManager::sceneId = kScene + 1;
  Pass();
  EXPECT_FALSE(local->IsOnAutoFight());
  // The scene id is static and would otherwise stay changed for whatever runs next.
  LogicManager::sceneId = kScene;
}

TEST_F(AutoFight, PassesWaitForTheTickThePauseAndTheCollectState) {
  local->StartAutoFight(std::nullopt);
  Add(50, ActorType::eMonster, Vector3(0, 0, 20));  // beyond the search distance
  struct Case {
    const char* what;
    float wait, tick;
    bool collecting;
    bool runs;
  };
  const Case cases[] = {
      {"due", 0, 0, false, true},
      {"paused", 1, 0, false, false},
      {"tick not reached", 0, 1, false, false},
      {"collecting", 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both times are absolute, and 0 means that nothing is pending; a case value of 1 puts the
    // time one second ahead.
    local->m_fAutoFightWait = c.wait ? Now() + c.wait : 0;
    local->m_fAutoFightTick = c.tick ? Now() + c.tick : 0;
    local->playerState = c.collecting ? PlayerState::eCollect : 0;
    // A marker: a pass that gets past its gates writes a distance here, so a value still at -1
    // proves that the pass did not run.
    local->nAutoFightReturnDistance = -1;
    local->processAutoFight();
    EXPECT_EQ(local->nAutoFightReturnDistance != -1, c.runs);
    if (c.runs) {
      // A pass that runs books the next one 0.1 seconds later.
      EXPECT_FLOAT_EQ(local->m_fAutoFightTick, Now() + 0.1f);
    }
  }
  local->playerState = 0;
}

TEST_F(AutoFight, ADropThePlannerRefusesIsPassedOverForAFewSeconds) {
  Monster* wolf = Add(50, ActorType::eMonster, Vector3(0, 0, 6));
  DropObj* drop = Drop(60, Vector3(5, 0, 0));
  local->SetPickUpTypes("1");
  local->StartAutoFight(std::nullopt);
  answer = Result::eFail;
  paths.clear();
  local->m_fAutoFightTick = 0;
  local->processAutoFight();
  ASSERT_EQ(paths.size(), 1u);
  // A refused walk must not leave the drop's id behind, or the player would count as being on its
  // way to it.
  EXPECT_EQ(local->m_AutoPickUpDropId, 0u);
  EXPECT_EQ(local->skillTargetId, wolf->globalId()) << "the pass goes on to a target";

  // Drops the target so that the next pass has to choose again; with the drop still passed over,
  // it must come to the monster.
  local->CancelSkillTarget();
  Pass();
  EXPECT_EQ(paths.size(), 1u) << "the refused drop is not asked for again at once";
  EXPECT_EQ(local->skillTargetId, wolf->globalId());

  local->CancelSkillTarget();
  answer = Result::eSucess;
  // Waits exactly the pass-over time, after which the same drop can be asked for again.
  Wait(LocalPlayer::kUnreachablePassOver);
  local->m_fAutoFightTick = 0;
  local->processAutoFight();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(local->m_AutoPickUpDropId, drop->globalId());
}

TEST_F(AutoFight, AGatheringPointThePlannerRefusesIsPassedOverToo) {
  auto* point = static_cast<CollectionObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 3, 70, 1, 0, 1, 0));
  ASSERT_TRUE(point);
  point->SetPosition(Vector3(4, 0, 0));
  local->StartAutoFight(std::nullopt);
  answer = Result::eFail;
  paths.clear();
  // False means that no walk was started, which leaves the caller free to go on to something else.
  EXPECT_FALSE(local->AutoPickUpAndCollect());
  EXPECT_EQ(paths.size(), 1u);
  // The refused point is remembered between calls, so the planner isn't asked again and the count
  // stays at 1.
  EXPECT_FALSE(local->AutoPickUpAndCollect());
  EXPECT_EQ(paths.size(), 1u);
  answer = Result::eSucess;
  Wait(LocalPlayer::kUnreachablePassOver);
  EXPECT_TRUE(local->AutoPickUpAndCollect());
  EXPECT_EQ(local->m_AutoCollectionId, point->globalId());
  // True with no new request: the walk in progress is kept. The total of 2 is one refused and one
  // accepted walk.
  EXPECT_TRUE(local->AutoPickUpAndCollect()) << "walking there: nothing new";
  EXPECT_EQ(paths.size(), 2u);
}

TEST_F(AutoFight, AutomaticActionReasonsAndTheSyncNotice) {
  int fired = 0;
  // The comma expression counts the call and answers true, so one call completes the action.
  LogicManager::fAutoDoAction = MakeDelegate<Callables::AutoDoAction>([&] { return ++fired, true; });
  // With auto-fight off, reasons 2 and 3 leave the timer unarmed at 0.
  for (uint8_t reason : {2, 3}) {
    local->SetAutoDoActionWait(reason);
    EXPECT_EQ(local->m_fAutoDoActionWait, 0) << int(reason);
  }
  local->StartAutoFight(std::nullopt);
  TakeNotes();
  // Gets past the 0.4 seconds after the sync notice sent by the start; without this pause the
  // first call below would send none.
  Wait(0.5f);
  local->SetAutoDoActionWait(0);
  const float due = Now() + 10;
  EXPECT_FLOAT_EQ(local->m_fAutoDoActionWait, due);
  local->SetAutoDoActionWait(0);  // within 0.4 s: no second notice
  EXPECT_EQ(TakeNotes(), std::vector<std::string>{"sync on"});
  // 9.9 of the 10 seconds pass without a call, and the last 0.1 brings the action due.
  Wait(9.9f);
  EXPECT_EQ(fired, 0);
  Wait(0.1f);
  EXPECT_EQ(fired, 1);
  // The timer goes back to 0 after a yes, so a direct call finds nothing pending and returns
  // false.
  EXPECT_EQ(local->m_fAutoDoActionWait, 0);
  EXPECT_FALSE(local->ProcessAutoDoAction());
}

TEST_F(AutoFight, TheIdleNoticeRearmsEveryThreeSecondsOnFalse) {
  std::vector<bool> answers = {false, false, true};
  size_t asked = 0;
  local->SetPlayFuncData(1, false);
  EXPECT_TRUE(local->bPlayFuncIdleLongTimeAction);
  local->SetIdleLongTimeWait();
  EXPECT_FLOAT_EQ(local->nIdleTimeWait, Now() + 30);
  // Equal to the current time already counts as due, so no frame has to pass before the calls
  // below.
  local->nIdleTimeWait = Now();
  local->ProcessIdleLongTimeUpdate();
  EXPECT_FLOAT_EQ(local->nIdleTimeWait, Now()) << "no listener: due again next frame";
  LogicManager::fLongIdleAutoHangup = MakeDelegate<Callables::AutoDoAction>([&] { return bool(answers[asked++]); });
  local->ProcessIdleLongTimeUpdate();
  // A no books the next question 3 seconds from now, not another 30.
  EXPECT_FLOAT_EQ(local->nIdleTimeWait, Now() + 3);
  local->nIdleTimeWait = Now();
  local->ProcessIdleLongTimeUpdate();
  EXPECT_FLOAT_EQ(local->nIdleTimeWait, Now() + 3);
  local->nIdleTimeWait = Now();
  local->ProcessIdleLongTimeUpdate();
  // A yes ends the notice: 0 is the unarmed state.
  EXPECT_EQ(local->nIdleTimeWait, 0);
  EXPECT_EQ(asked, 3u);

  // A play function without the flag, or an unknown one that keeps it, decides.
  local->SetPlayFuncData(2, false);
  EXPECT_FALSE(local->bPlayFuncIdleLongTimeAction);
  // An unknown function leaves the flag as it was, here false from function 2.
  local->SetPlayFuncData(99, false);
  EXPECT_FALSE(local->bPlayFuncIdleLongTimeAction);
  local->nIdleTimeWait = Now();
  local->ProcessIdleLongTimeUpdate();
  // With the flag off the pending time is dropped without asking. A fourth question would also
  // read past the three prepared answers.
  EXPECT_EQ(local->nIdleTimeWait, 0);
  EXPECT_EQ(asked, 3u);
}

TEST_F(AutoFight, LazySettingsAreReadWhileNegative) {
  DataManager::globalDataProvider->dicGlobalInfo.erase("nAutoDoActionTime");
  EXPECT_EQ(local->nAutoDoActionTime(), 0);
  // A missing setting is answered with 0 but not stored: the field keeps -1, so the next call
  // looks again and can find the 4 added below.
  EXPECT_EQ(local->_nAutoDoActionTime, -1);
  Global("nAutoDoActionTime", 4);
  EXPECT_EQ(local->nAutoDoActionTime(), 4);
  Global("nAutoDoActionTime", 9);
  // 4 is not negative, so it is kept, and later changes to the setting have no effect on this
  // player.
  EXPECT_EQ(local->nAutoDoActionTime(), 4) << "read once";
}

TEST_F(AutoFight, ChangeShowDataEmptyTheChangedShapeListOnly) {
  local->updateReleaseSkillSlot({kSlot1, kSlot2});
  local->UpdateReleaseDynamicSkillSlot({kSlot2});
  // Clears the list used in the changed shape. The ordinary list is a separate one and must
  // survive for the time after the change.
  local->SetChangeMonData(3, 0, 0);
  EXPECT_TRUE(local->autoReleaseChangeSkillIndexSlot.empty());
  EXPECT_EQ(local->releaseSkillIndexSlot, (std::vector<uint32_t>{kSlot1, kSlot2}));
}

TEST_F(AutoFight, ADeadPlayerStopsAtItsNextIdleDecision) {
  local->StartAutoFight(std::nullopt);
  local->battleModule->IsDie = true;
  // Death alone doesn't end auto-fight; the idle decision notices it and stops.
  local->setToIdleAction();
  EXPECT_FALSE(local->IsOnAutoFight());
  local->battleModule->IsDie = false;
}

TEST_F(AutoFight, TheIdleDecisionCastsAtTheTargetItChose) {
  local->updateReleaseSkillSlot({kSlot2, kSlot1});
  Monster* wolf = Add(50, ActorType::eMonster, Vector3(0, 0, 2));
  local->StartAutoFight(std::nullopt);
  local->setToIdleAction();  // the pass chooses the target
  EXPECT_EQ(local->skillTargetId, wolf->globalId());
  // kSlot2 comes first in the list and is ready, so it is chosen along with the target, before
  // anything is cast.
  EXPECT_EQ(local->traceSkillId, static_cast<int32_t>(kSlot2));
  local->setToIdleAction();  // in range: the trace step casts
  EXPECT_EQ(module->lastAttackSkillId, kSlot2);
  EXPECT_TRUE(module->IsInSkillCD(kSlot2) || module->castedSkills[2].cdEndTime == 0);
  // Once kSlot2 is cast the trace step picks its successor at once, so the next decision needs no
  // new search.
  EXPECT_EQ(local->traceSkillId, static_cast<int32_t>(kSlot1));
}

TEST_F(BadgePlay, AutoFightAndTrusteeBadgesComeAndGo) {
  local->StartAutoFight(std::nullopt);
  ASSERT_TRUE(local->autoFightEffect);
  EXPECT_EQ(local->autoFightEffect->GetId(), 611);
  // Hiding the badge doesn't switch auto-fight off, which is why the call with true can bring it
  // back.
  local->CheckShowAutoFightEffect(false);
  EXPECT_FALSE(local->autoFightEffect);
  local->CheckShowAutoFightEffect(true);
  EXPECT_TRUE(local->autoFightEffect);
  local->StopAutoFight();
  EXPECT_FALSE(local->autoFightEffect);
  local->CheckShowAutoFightEffect(true);
  EXPECT_FALSE(local->autoFightEffect) << "only while on";

  local->ShowAutoWabaoUIEffect();
  ASSERT_TRUE(local->autoWabao);
  EXPECT_EQ(local->autoWabao->GetId(), 642);
  // Cancelling the path also takes this badge away; nothing else has to remove it.
  local->cancelPathing();
  EXPECT_FALSE(local->autoWabao);

  // Trustee ends by starting auto-fight and by the idle action 1; the script
  // hears of it once per badge.
  Calls();
  local->ShowTrusteeUIEffect();
  ASSERT_TRUE(local->trusteeEffect);
  EXPECT_EQ(local->trusteeEffect->GetId(), 643);
  local->StartAutoFight(std::nullopt);
  EXPECT_FALSE(local->trusteeEffect);
  EXPECT_EQ(Calls(), "CBattleModule.StopTrusteeExpState()");
  local->ShowTrusteeUIEffect();
  // The qualified name skips virtual dispatch, so LocalPlayer's own SetAction runs and not an
  // override in a derived test actor.
  local->LocalPlayer::SetAction(CustomActor::ActionType::Idle, 1, 0, 0, true, false);
  EXPECT_FALSE(local->trusteeEffect);
  EXPECT_EQ(Calls(), "CBattleModule.StopTrusteeExpState()");
  // With no badge left there is nothing to end: the result is false and the script isn't told. The
  // single call read at the end belongs to the later removal.
  EXPECT_FALSE(local->RemoveTrusteeUIEffect());
  local->ShowTrusteeUIEffect();
  EXPECT_TRUE(local->RemoveTrusteeUIEffect());
  EXPECT_EQ(Calls(), "CBattleModule.StopTrusteeExpState()");
}

}  // namespace

namespace {

using namespace auto_fixture;

// Hooks are filled with real Lua functions here, so the tests cover how a script's return value
// becomes a C++ answer.
class ScriptCallbacks : public AutoPlay {
 protected:
  Ref<Callables::AutoDoAction> Answer(const char* body) {
    // The body becomes a global Lua function; an empty body makes one that returns no value at
    // all.
    Run(std::string("scriptAnswer = function() ") + body + " end");
    lua_getglobal(L, "scriptAnswer");
    Ref<Callables::AutoDoAction> d = Korvalith::Kit::ReadCallable<Callables::AutoDoAction>(L, -1);
    // Empties the Lua stack before the callable is used, so the callable must not depend on the
    // stack slot it was read from.
    lua_settop(L, 0);
    return d;
  }
};

// The automatic action and the idle notice read a strict boolean: anything else is the
// conversion error, logged as a failed engine hook is, and counts as a no.
TEST_F(ScriptCallbacks, AnswersAreStrictBooleans) {
  // A script that raises an error ends in the same message as one that returns nothing, so the
  // table expects the same text for both.
  struct Row {
    const char* body;
    bool yes;
    const char* error;  // part of the logged exception, or empty
  } rows[] = {
      {"return true", true, ""},
      {"return false", false, ""},
      {"", false, "the script function returned nothing"},
      {"return nil", false, "expect boolean, got nil"},
      {"return 1", false, "expect boolean, got number"},
      {"return 'true'", false, "expect boolean, got string"},
      {"error('broken')", false, "the script function returned nothing"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.body);
    // Captured anew for each row, so the count of one exception can't include those of an earlier
    // row.
    OvyraTest::LogCapture log;
    Export2Lua::RegisteAutoDoAction(Answer(r.body));
    local->m_fAutoDoActionWait = Now();
    EXPECT_EQ(local->ProcessAutoDoAction(), r.yes);
    // Taken before the idle notice asks the same function again, which could log a second
    // exception.
    const std::vector<std::string> thrown = log.Texts(LogType::Exception);
    if (*r.error) {
      ASSERT_EQ(thrown.size(), 1u);
      EXPECT_NE(thrown[0].find(r.error), std::string::npos) << thrown[0];
    } else {
      EXPECT_TRUE(thrown.empty());
    }
    // The idle notice asks the same way: a no re-arms it.
    local->SetPlayFuncData(1, false);
    Export2Lua::RegisteIdleAutoFight(Answer(r.body));
    local->nIdleTimeWait = Now();
    local->ProcessIdleLongTimeUpdate();
    // Every answer except true counts as a no here, conversion errors included: the notice is
    // asked again in 3 seconds.
    EXPECT_EQ(local->nIdleTimeWait, r.yes ? 0 : Now() + 3);
  }
}

TEST_F(ScriptCallbacks, OneFunctionIsOneCallable) {
  Run("told = {}; function onAutoFight(on) told[#told + 1] = tostring(on) end");
  // Fetches the same Lua function anew on each call, as a script that registers it twice would.
  auto read = [&] {
    lua_getglobal(L, "onAutoFight");
    Ref<Callables::AutoFightAction> d = Korvalith::Kit::ReadCallable<Callables::AutoFightAction>(L, -1);
    lua_settop(L, 0);
    return d;
  };
  Export2Lua::RegisteAutoFight(read());
  const Ref<Callables::AutoFightAction> first = LogicManager::fActionAutoFight;
  Export2Lua::RegisteAutoFight(read());
  // Equal references mean that the second read returned the existing callable and did not wrap the
  // function again.
  EXPECT_EQ(LogicManager::fActionAutoFight, first);
  local->StartAutoFight(std::nullopt);
  local->StopAutoFight();
  Run("toldText = table.concat(told, ',')");
  lua_getglobal(L, "toldText");
  // One entry per switch: registering the function twice must not make it hear of a start or stop
  // twice.
  EXPECT_STREQ(lua_tostring(L, -1), "true,false");
  lua_settop(L, 0);
  // Registering null empties the hook, which is how a listener is taken away.
  Export2Lua::RegisteAutoFight(nullptr);
  EXPECT_FALSE(LogicManager::fActionAutoFight);
}

}  // namespace
