// The battle HUD's build step on the sample panel and its displays: HP and shield bars, map
// position, battle mode, fight power, auto-fight effect, arena bars, record mode.
#include <limits>

#include "actors/MonsterData.h"
#include "control/ArenaTopHead.h"
#include "control/AttachCamera.h"
#include "control/JoyStick.h"
#include "control/TouchControl.h"
#include "skills/BattleModule.h"
#include "tests/control/hud_fixture.h"
#include "ui/TargetHead.h"

using namespace hud_fixture;

namespace {

class HudDisplay : public Hud {};

TEST_F(HudDisplay, EveryChildPathBindsOnTheSamplePanel) {
  ActorController* c = Build();
  ASSERT_TRUE(c);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(ActorController::GetJoyPanel() && ActorController::GetSkillPanel() && ActorController::GetHeadPanel() &&
              ActorController::GetRightTopPanel());
  EXPECT_FALSE(ActorController::GetBattlePanel()->activeSelf()) << "the scripts show the panel";
  EXPECT_EQ(ActorController::GetBattlePanel()->transform()->parent(), canvas->transform());
  EXPECT_TRUE(c->oHuDunSlider);
  EXPECT_TRUE(c->_hpProgress && c->_hpProgressText && c->_name && c->_power);
  EXPECT_TRUE(c->_posText && c->_mapName && c->_jumpMasks);
  EXPECT_TRUE(c->oImgSill5Rect && c->oImgSill6Rect && c->autoBtnTrans);
  EXPECT_FALSE(c->_hpProgress->interactable);
  // border 160 wide, ball 60
  EXPECT_FLOAT_EQ(c->_maxJoyRadius, 110);
  EXPECT_EQ(c->joyOriPos, Vector2(150, 150));
  ASSERT_EQ(c->_listControl.size(), 4u);
  EXPECT_TRUE(dynamic_cast<TouchControl*>(c->_listControl[1].Get()));
  EXPECT_EQ(c->_powerNumText->mType, NumTextType::ePowerChange);
  EXPECT_EQ(c->_powerNumText->nSpacing, -17);
  EXPECT_FLOAT_EQ(c->_powerNumText->rectTrans->localScale().x, 0.5f);
  EXPECT_EQ(c->_vipNumText->mType, NumTextType::eVip2);
  EXPECT_TRUE(c->IsOnBattle());
  EXPECT_EQ(Calls(), "GetFightPower();ChangeBattleMode(true)");
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(c->actorSkill->Button(i)->Icon) << i;
}

// Both rebuilds below swap the prefab hook, first for a panel with two children cut out and then
// for no panel at all, and the same displays must keep working.
TEST_F(HudDisplay, AMissingChildIsLoggedWithItsPathAndTheHudStillRuns) {
  ActorController::getPrefabObject = [this](const std::string&, const std::string&) {
    Ref<GameObject> p = panelTemplate->Instantiate();
    // The children are cut from a fresh instance, so panelTemplate stays whole, and before the HUD
    // sees the panel, so its binding step meets the gap.
    EngineObject::DestroyImmediate(p->transform()->Find("oHeadPanel/HuDunSlider")->gameObject());
    EngineObject::DestroyImmediate(p->transform()->Find("oRightTopPanel/oPosText")->gameObject());
    return p;
  };
  ActorController* c = Build();
  ASSERT_EQ(errors.size(), 1u) << "the shield bar is optional";
  EXPECT_NE(errors[0].find("oPosText"), std::string::npos);
  c->SetHuDun(5, 10);
  c->SetMapPos(3, 4);
  // 30 steps of 0.02 s make 0.6 s, enough to pass the 0.2 s cool-down poll and the 0.5 s map
  // position interval with the position text absent.
  for (int i = 0; i < 30; ++i) {
    Step();
    c->UpdateController(Time::time());
  }
  // No panel at all: every display still answers.
  ActorController::getPrefabObject = nullptr;
  // The first player goes before Build makes the second. Until c is assigned again it points to
  // the old HUD, so nothing may use it in between.
  me->Dispose();
  me.Reset();
  errors.clear();
  c = Build();
  EXPECT_TRUE(errors.empty()) << "without its template the HUD only warns";
  c->SetHp(1, 2);
  c->SetOnBattle(false, false);
  c->UpdateSkillIcon(1, 101);
  Step();
  c->UpdateController(Time::time());
}

// The level shows in the head panel's level text; a panel without one shows it nowhere and
// logs nothing.
TEST_F(HudDisplay, TheLevelShowsInTheHeadPanelsLevelText) {
  ActorController* c = Build();
  ASSERT_TRUE(c->_level);
  me->SetNewLevel(35);
  EXPECT_EQ(c->_level->text, "35");
  // 4000000000 is above the signed 32-bit maximum of 2147483647, so a signed conversion on the way
  // to the text would show a negative number.
  c->SetLevel(4000000000u);
  EXPECT_EQ(c->_level->text, "4000000000");

  ActorController::getPrefabObject = [this](const std::string&, const std::string&) {
    Ref<GameObject> p = panelTemplate->Instantiate();
    EngineObject::DestroyImmediate(p->transform()->Find("oHeadPanel/oTextLevel")->gameObject());
    return p;
  };
  me->Dispose();
  me.Reset();
  errors.clear();
  c = Build();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(c->_level);
  me->SetNewLevel(36);
  EXPECT_EQ(me->level, 36);
}

TEST_F(HudDisplay, HpAndShieldBars) {
  ActorController* c = Build();
  // Both bars rise to a visible minimum for a small amount above zero: 1/100 is 0.01 but shows
  // 0.03, and the shield shows 0.01 more than the hit points, 0.04. Zero stays at 0, and the
  // largest int64_t over 1 stops at 1. With a maximum of 0 they part: 5/0 fills the hit point bar
  // and empties the shield.
  struct Case {
    int64_t cur, max;
    float hp, shield;
    const char* text;
  } cases[] = {
      {1, 100000, 0.03f, 0.04f, "1/100000"},
      {0, 100, 0, 0, "0/100"},
      {1, 100, 0.03f, 0.04f, "1/100"},
      {50, 100, 0.5f, 0.51f, "50/100"},
      {5, 0, 1, 0, "5/0"},  // a missing maximum with HP left: a full bar
      {std::numeric_limits<int64_t>::max(), 1, 1, 1, "9223372036854775807/1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    c->SetHp(k.cur, k.max);
    c->SetHuDun(k.cur, k.max);
    EXPECT_NEAR(c->_hpProgress->value(), k.hp, 1e-6);
    EXPECT_NEAR(c->oHuDunSlider->value(), k.shield, 1e-6);
    EXPECT_EQ(c->_hpProgressText->text, k.text);
  }
}

// The battle module's hit points and shield go to the HUD: the player's own bars, the target
// panel while the actor is the selected target shown there, and the arena's bars.
TEST_F(HudDisplay, BattleValuesReachTheOwnBarsTheSelectedTargetsPanelAndTheArena) {
  ActorController* c = Build();
  MonsterDataProvider rows;
  MonsterInfo shown;
  shown.Id = 1;
  shown.bShowTargetInfo = true;
  rows.AddMonsterInfo(shown);
  // rows lives on this test's stack, so the shared pointer is only lent to it; the last line puts
  // the earlier provider back.
  MonsterDataProvider* const savedRows = std::exchange(DataManager::monsterDataProvider, &rows);
  CustomActor* target = ActorMgr::CreateActor(ActorType::eMonster, 0, 20, 1, 0, 0, 0);
  CustomActor* other = ActorMgr::CreateActor(ActorType::eMonster, 0, 21, 1, 0, 0, 0);
  ASSERT_TRUE(target && other && target->battleModule && other->battleModule && me->battleModule);
  target->battleModule->InitHp(100, 100);  // a target at 0 closes the panel at once
  ActorMgr::SetCurrentSelectTarget(target, false);
  TargetHead* head = c->GetTargetHead();
  ASSERT_TRUE(head && head->IsTargetHeadVisible());

  // Set to 0.4 by the target's 40/100, this slider must then hold that value through the hits on
  // the other monster and the player, and after the panel is switched off.
  Slider* bar = head->_targetHpProgress.Get();
  ASSERT_TRUE(bar);
  target->battleModule->SetCurrentHp(40, 100);
  EXPECT_NEAR(bar->value(), 0.4f, 1e-6);
  other->battleModule->SetCurrentHp(10, 100);
  EXPECT_NEAR(bar->value(), 0.4f, 1e-6) << "not the selected target";
  target->battleModule->SetCurrentHuDun(5, 10);
  EXPECT_NEAR(head->_targetHuDunProgress->value(), 0.5f, 1e-6);
  me->battleModule->SetCurrentHp(300, 1000);
  EXPECT_EQ(c->_hpProgressText->text, "300/1000");
  EXPECT_NEAR(bar->value(), 0.4f, 1e-6);
  me->battleModule->SetCurrentHuDun(1, 2);
  EXPECT_NEAR(c->oHuDunSlider->value(), 0.51f, 1e-6);

  Ref<GameObject> arena = arenaTemplate->Instantiate();
  // 21 is the id that other was created with, so its hit points feed the opponent's side, and the
  // local player's, id 1, feed the source side.
  c->SetArenaTopHeadUIObj(arena.Get(), 21);
  Ref<ArenaTopHead> a(c->GetArenaTopHead());
  other->battleModule->SetCurrentHp(500, 1000);
  EXPECT_EQ(a->_oTxtDstHp->text, "50/100") << "the arena's opponent";
  me->battleModule->SetCurrentHp(250, 1000);
  EXPECT_EQ(a->_oTxtSrcHp->text, "25/100");

  c->SetShowTargetHead(false);
  target->battleModule->SetCurrentHp(20, 100);
  EXPECT_NEAR(bar->value(), 0.4f, 1e-6) << "the HUD keeps the panel off";
  DataManager::monsterDataProvider = savedRows;
}

TEST_F(HudDisplay, MapPositionWritesOncePerPair) {
  ActorController* c = Build();
  c->_posText->text = "untouched";
  c->SetMapPos(-1, -1);
  EXPECT_EQ(c->_posText->text, "untouched") << "(-1, -1) is the starting pair";
  c->SetMapPos(12, -7);
  EXPECT_EQ(c->_posText->text, "12,-7");
  // The HUD skips the write when the pair repeats. Overwriting the label by hand makes a skipped
  // write visible, since the text would otherwise look the same.
  c->_posText->text = "again";
  c->SetMapPos(12, -7);
  EXPECT_EQ(c->_posText->text, "again");
  // The frame poll truncates the player's position every 0.5 s.
  me->TF->SetPosition(Vector3(3.9f, 0, -2.7f));
  Step();
  // This poll at 0.6 s starts the interval: 0.9 is 0.3 s later and leaves the text, 1.1 is 0.5 s
  // later and writes. Truncation goes toward zero, so 3.9 becomes 3 and -2.7 becomes -2, where
  // rounding down would give -3.
  c->UpdateController(0.6f);
  EXPECT_EQ(c->_posText->text, "3,-2");
  me->TF->SetPosition(Vector3(8, 0, 8));
  c->UpdateController(0.9f);
  EXPECT_EQ(c->_posText->text, "3,-2");
  c->UpdateController(1.1f);
  EXPECT_EQ(c->_posText->text, "8,8");
}

TEST_F(HudDisplay, BattleModeCallsTheScriptOnChangeOrForce) {
  ActorController* c = Build();
  // Drops what the build step recorded, so the empty result below speaks for SetOnBattle alone.
  Calls();
  c->SetOnBattle(true, false);
  EXPECT_EQ(Calls(), "");
  // The mode is already true after the build, so only the second argument makes this call reach
  // the script.
  c->SetOnBattle(true, true);
  EXPECT_EQ(Calls(), "ChangeBattleMode(true)");
  c->SetOnBattle(false, false);
  EXPECT_EQ(Calls(), "ChangeBattleMode(false)");
  EXPECT_FALSE(ActorController::GetSkillPanel()->activeSelf());
  EXPECT_FALSE(c->IsOnBattle());
}

TEST_F(HudDisplay, FightPowerFromTheScriptIsDefinedForAnyAnswer) {
  ActorController* c = Build();
  // Converting a NaN or an out-of-range double to int64_t is undefined in C++, so those answers
  // need a fixed result: 1e300 and -1e300 stop at the ends of the range, text that is no number
  // gives 0, as does nil, and 99.9 loses its fraction.
  struct Case {
    const char* lua;
    int64_t shown;
  } cases[] = {{"power = 12345", 12345},     {"power = 'many'", 0}, {"power = 'nan'", 0}, {"power = nil", 0},
               {"power = 1e300", std::numeric_limits<int64_t>::max()}, {"power = -1e300", std::numeric_limits<int64_t>::min()},
               {"power = 99.9", 99}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lua);
    Run(k.lua);
    c->UpdatePower();
    EXPECT_EQ(c->_powerNumText->mNumber, k.shown);
  }
}

TEST_F(HudDisplay, AutoFightPlaysOneEffectAtATime) {
  ActorController* c = Build();
  effects.clear();
  c->OnAutoFightChange(true);
  // A repeated true must not start a second effect. That takes a stop in between, which destroys
  // the running one, so the final list holds 613 twice.
  c->OnAutoFightChange(true);
  EXPECT_EQ(effects, std::vector<uint32_t>{613});
  EXPECT_FALSE(c->_autoImg->activeSelf());
  EXPECT_TRUE(c->_manualImg->activeSelf());
  c->OnAutoFightChange(false);
  EXPECT_EQ(effectsDestroyed, 1);
  EXPECT_TRUE(c->_autoImg->activeSelf());
  c->OnAutoFightChange(true);
  EXPECT_EQ(effects, (std::vector<uint32_t>{613, 613}));
}

TEST_F(HudDisplay, ArenaBarsFollowOnlyTheTwoFighters) {
  ActorController* c = Build();
  Ref<GameObject> arena = arenaTemplate->Instantiate();
  c->SetArenaTopHeadUIObj(arena.Get(), 77);
  // Held here: the controller lets go of it when the bars are removed.
  Ref<ArenaTopHead> a(c->GetArenaTopHead());
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->_oSliderSrc->value(), 1);
  EXPECT_EQ(a->_oTxtDstHp->text, "100/100");
  // The texts are percentages, not raw values: 500/1000 reads 50/100. The 0.03 minimum reaches the
  // text too, so 1/1000 reads 3/100, while 0 stays 0 and a zero maximum reads as full. The last
  // row leaves the opponent at 100/100, which the check after the hit on id 99 relies on.
  struct Case {
    int64_t cur, max;
    float bar;
    const char* text;
  } cases[] = {{500, 1000, 0.5f, "50/100"}, {1, 1000, 0.03f, "3/100"}, {0, 1000, 0, "0/100"}, {5, 0, 1, "100/100"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    c->SetArenaTopHeadHp(77, k.cur, k.max);
    EXPECT_NEAR(a->_oSliderDst->value(), k.bar, 1e-6);
    EXPECT_EQ(a->_oTxtDstHp->text, k.text);
  }
  c->SetArenaTopHeadHp(1, 250, 1000);
  EXPECT_EQ(a->_oTxtSrcHp->text, "25/100");
  c->SetArenaTopHeadHp(99, 1, 1000);
  EXPECT_EQ(a->_oTxtSrcHp->text, "25/100");
  EXPECT_EQ(a->_oTxtDstHp->text, "100/100");
  c->DelArenaTopHeadUIObj();
  // After the removal this call must do nothing: a, still held, shows the old 25/100 where
  // 900/1000 would read 90/100.
  c->SetArenaTopHeadHp(1, 900, 1000);
  EXPECT_EQ(a->_oTxtSrcHp->text, "25/100");
  // Without a percentage text the bar still moves.
  ArenaTopHead bare;
  Ref<GameObject> other = arenaTemplate->Instantiate();
  EngineObject::DestroyImmediate(other->transform()->Find("oGrpSrc/oGrpSrcHp/oTxtSrcHp")->gameObject());
  bare.Init(other.Get(), 5);
  bare.SetSrcHp(300, 1000);
  EXPECT_NEAR(bare._oSliderSrc->value(), 0.3f, 1e-6);
}

TEST_F(HudDisplay, RecordButtonsSilenceFingerDragsAndSwitchTheUiMask) {
  ActorController* c = Build();
  auto* touch = dynamic_cast<TouchControl*>(c->_listControl[1].Get());
  c->ChangeRecmButton();
  EXPECT_TRUE(ActorController::recmButton->activeSelf());
  EXPECT_TRUE(ActorController::oScreenRecordJoyGo->GetComponent<ScreenRecordJoy>());
  // Two bits are at play: 0x20000 is present while the record mode is on, and 0x20 is dropped and
  // restored by clicks on the button. Leaving the mode brings the mask back to 0x20 alone.
  EXPECT_EQ(uiCamera->cullingMask, 0x20020);
  EXPECT_FALSE(touch->enabled());
  c->OnRecordClick();
  EXPECT_EQ(uiCamera->cullingMask, 0x20000);
  EXPECT_EQ(Util::Get<Text>(ActorController::recmButton.Get(), "Text")->text, "退出");
  c->OnRecordClick();
  EXPECT_EQ(uiCamera->cullingMask, 0x20020);
  EXPECT_EQ(Util::Get<Text>(ActorController::recmButton.Get(), "Text")->text, "录制");
  c->ChangeRecmButton();
  EXPECT_FALSE(ActorController::recmButton->activeSelf());
  EXPECT_FALSE(ActorController::oScreenRecordJoyGo->activeSelf());
  EXPECT_EQ(uiCamera->cullingMask, 0x20);
  EXPECT_TRUE(touch->enabled());
}

TEST_F(HudDisplay, CameraRequestsAndTransferPrompt) {
  Ref<GameObject> rig = GameObject::Create("CameraRoot");
  Ref<GameObject> cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>();
  cam->transform()->SetParent(rig->transform(), false);
  Ref<AttachCamera> follow = rig->AddComponent<AttachCamera>();
  LogicManager::cameraRoot = rig;
  ActorController* c = Build();
  ASSERT_EQ(c->MainCamera(), follow.Get());
  EXPECT_EQ(follow->target.Get(), c->_offset->transform());
  c->SetCameraLogicForceFollow(false);
  EXPECT_TRUE(follow->logic_force_follow);
  // The camera's target is the _offset transform, so a height request shows as its local y.
  c->SetCameraOffsetPosY(2.5f);
  EXPECT_EQ(c->_offset->transform()->localPosition(), Vector3(0, 2.5f, 0));
  Calls();
  c->SkillFire(Control::eSkill1, true);
  EXPECT_EQ(Calls(), "");
  // Only the transfer state makes a skill press report to the script; the first press, without it,
  // must leave the call list empty.
  c->SetTransferState(true);
  c->SkillFire(Control::eSkill2, true);
  EXPECT_EQ(Calls(), "CloseTransfer()");
}

}  // namespace
