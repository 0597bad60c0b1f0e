// The local player's own change show and its cool-downs, the change-model skill after a
// shape loads, the special skill, mount operations, the battle commands that answer them,
// and the status display (HP bar, battle mode, tips).
#include <cmath>

#include "actors/ActorItor.h"
#include "skills/BattleModule.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "control/ActorController.h"
#include "control/Control.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "fx/SettingManager.h"
#include "net/ByteBuffer.h"
#include "tests/control/local_change_fixture.h"
#include "ui/UIPools.h"

using namespace local_change_fixture;

namespace {

TEST_F(LocalChange, AnOwnChangeWaitsForTheShapeEndTheWaitEndAndTheRetryGap) {
  const float start = Time::time();
  ASSERT_TRUE(me->SelfChangeShow(false));
  EXPECT_EQ(me->nChangeMonId, 501);
  EXPECT_NEAR(me->nChangeShowCD, start + 5, 1e-3);
  EXPECT_NEAR(me->nChangeShowWaitCD, start + 8, 1e-3);  // the wait counts from the change
  const std::vector<Packet> out = Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Packet{3, 6, 4, 0, 0xF5, 0x01, 0, 0}));

  EXPECT_FALSE(me->SelfChangeShow(false));
  Frames(60);  // the shape has ended, its wait not
  EXPECT_FALSE(me->SelfChangeShow(false));
  Frames(21);
  EXPECT_TRUE(me->SelfChangeShow(false));

  // Without cool-downs a retry still waits 0.3 s after the last attempt.
  me->nChangeShowCD = me->nChangeShowWaitCD = 0;
  EXPECT_FALSE(me->SelfChangeShow(false));
  Frames(2);
  EXPECT_FALSE(me->SelfChangeShow(false));
  Frames(2);
  EXPECT_TRUE(me->SelfChangeShow(false));
}

TEST_F(LocalChange, AutomaticAttacksStartTheChangeShowAndThenTheSpecialSkillOnTheirWay) {
  Ref<SettingManager> settings = AppFacade::Instance()->AddManager<SettingManager>(ManagerName::Setting);
  me->SpecialSkillId = 300;
  EXPECT_EQ(me->GetNextSkill(), 0);  // neither auto-fighting nor following: nothing starts
  EXPECT_TRUE(Take().empty());
  me->m_bIsOnAutoFight = true;
  // The frames below would run the auto-fight pass, which asks GetNextSkill itself: it waits,
  // so only the calls made here start anything.
  me->m_fAutoFightWait = 1e9f;

  // The change show comes first and starts the shape's load.
  EXPECT_EQ(me->GetNextSkill(), 0);
  std::vector<Packet> out = Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][1], 6);  // eChangeShow
  ASSERT_TRUE(me->bChangeModelIng);
  // A load under 2 s old holds every automatic start back; a longer one no longer does, and
  // with the shape's time still running the special skill is next.
  Frames(19);
  EXPECT_EQ(me->GetNextSkill(), 0);
  EXPECT_TRUE(Take().empty());
  Frames(2);
  EXPECT_EQ(me->GetNextSkill(), 0);
  out = Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][1], 7);  // eSpecialSkill

  // Switched off in the settings, automatic attacks start neither.
  settings->set_private_toggle_other("0000100");
  EXPECT_FALSE(ActorMgr::autoSpecialSkill);
  me->SpecialSkillCD = 0;
  EXPECT_EQ(me->GetNextSkill(), 0);
  EXPECT_TRUE(Take().empty());
  AppFacade::Instance()->RemoveManager(ManagerName::Setting);
}

TEST_F(LocalChange, TheChangeShowAndSpecialSkillKeysAnswerForThemselves) {
  ActorController* hud = me->GetActorController();
  ASSERT_TRUE(hud);
  me->SpecialSkillId = 300;
  struct Case {
    Control::EControl key;
    bool started;
    uint8_t command;
  } cases[] = {{Control::eSkillChangeShow, true, 6},
               {Control::eSkillChangeShow, false, 0},  // within the shape's time
               {Control::eSkillSpecial, true, 7},
               {Control::eSkillSpecial, true, 7}};  // no answer yet: no cool-down
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    hud->SetKeyDown(c.key);
    EXPECT_EQ(me->processAttack(), c.started);
    hud->SetKeyUp(c.key);
    const std::vector<Packet> out = Take();
    ASSERT_EQ(out.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(out[0][1], c.command);
    }
    Frames(4);
  }
}

TEST_F(LocalChange, AChangeIsRefusedWhenClosedDisabledOrAutomaticWithoutTheSwitch) {
  me->SetControlEnabled(false);
  EXPECT_FALSE(me->SelfChangeShow(false));
  me->SetControlEnabled(true);
  me->bOpenChangeShow = false;
  EXPECT_FALSE(me->SelfChangeShow(false));
  EXPECT_FALSE(me->TryToChangeShow());
  me->bOpenChangeShow = true;
  ActorMgr::autoChangeShow = false;  // the privacy toggle forbids it
  EXPECT_FALSE(me->SelfChangeShow(true));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(me->nChangeMonId, 0);
}

TEST_F(LocalChange, AChangeWhileMountedDismountsFirst) {
  me->equipMountId = 5;
  me->OnMountOperater();
  ASSERT_EQ(me->mountId, 50);
  ASSERT_TRUE(me->SelfChangeShow(false));
  EXPECT_EQ(me->mountId, -1);
  EXPECT_TRUE(me->IsChangeRoleStateIng());
  // Mount operations wait until the shape is gone.
  me->OnMountOperater();
  EXPECT_EQ(me->mountId, -1);
}

TEST_F(LocalChange, TheChangeModelSkillIsCastWhenAShapeArrivesNotWhenTheLookReloadsChanged) {
  me->SetChangeModelId(501, 0, 0, 0, 0, false);
  EXPECT_EQ(me->casts, 0);
  Arrive(77);
  ASSERT_TRUE(me->bChangeModel);
  EXPECT_EQ(me->casts, 1);

  // A proxy's look handed over while already changed casts nothing more.
  Ref<GameObject> reloaded = GameObject::Create("reloaded");
  me->onChangePlayerLoaded(reloaded.Get(), 78);
  EXPECT_EQ(me->casts, 1);
  me->SetChangeModelId(0, 0, 0, 0, 0, false);
  ASSERT_FALSE(me->bChangeModel);

  // From the own look, a proxy's arrival starts the skill once.
  me->SetChangeModelId(502, 0, 0, 0, 0, false);
  Ref<GameObject> proxyLook = GameObject::Create("proxy");
  me->onChangePlayerLoaded(proxyLook.Get(), 78);
  EXPECT_EQ(me->casts, 2);
}

TEST_F(LocalChange, TheServersChangeShowAndWaitCommandsApplyTheShapeAndItsCoolDown) {
  const float start = Time::time();
  Command(35, {kLocal, 502, 4, 6, 0, 0});
  EXPECT_EQ(me->nChangeMonId, 502);
  EXPECT_NEAR(me->nChangeShowCD, start + 4, 1e-3);
  EXPECT_NEAR(me->nChangeShowWaitCD, start + 6, 1e-3);
  Command(36, {kLocal, 20});
  EXPECT_NEAR(me->nChangeShowWaitCD, start + 20, 1e-3);
  Command(36, {kLocal, 0});  // a zero wait is not applied
  EXPECT_NEAR(me->nChangeShowWaitCD, start + 20, 1e-3);
  me->SetChangeShowWaitCD(0);
  EXPECT_EQ(me->nChangeShowWaitCD, 0);
  // The end of the shape clears its end time.
  Command(35, {kLocal, 0, 0, 0, 0, 0});
  EXPECT_EQ(me->nChangeMonId, 0);
  EXPECT_EQ(me->nChangeShowCD, 0);
}

TEST_F(LocalChange, TheSpecialSkillIsSentAndItsCoolDownComesFromTheAnswer) {
  EXPECT_FALSE(me->SelfUseSpecialSkill(false));  // no special skill
  me->SpecialSkillId = 300;
  LogicManager::sceneMemId = 7;
  ASSERT_TRUE(me->SelfUseSpecialSkill(false));
  std::vector<Packet> out = Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], (Packet{3, 7, 6, 0, 0x2C, 0x01, 7, 0, 0, 0}));
  LogicManager::sceneMemId = 0;
  // Sending starts no cool-down; the answer does, in whole seconds.
  EXPECT_TRUE(me->SelfUseSpecialSkill(false));
  Take();
  const float start = Time::time();
  Command(37, {2500});
  EXPECT_NEAR(me->SpecialSkillCD, start + 2, 1e-3);
  EXPECT_FALSE(me->SelfUseSpecialSkill(false));
  Command(37, {0});
  EXPECT_EQ(me->SpecialSkillCD, -1);
  EXPECT_TRUE(me->SelfUseSpecialSkill(false));
  ActorMgr::autoSpecialSkill = false;  // automatic needs the privacy toggle's switch
  EXPECT_FALSE(me->SelfUseSpecialSkill(true));
  ActorMgr::autoSpecialSkill = true;
  EXPECT_TRUE(me->SelfUseSpecialSkill(true));
  me->SetControlEnabled(false);
  EXPECT_FALSE(me->SelfUseSpecialSkill(false));
  me->SetControlEnabled(true);
}

TEST_F(LocalChange, PassiveSkillTipsAndExperienceAreFloated) {
  struct Tip {
    FloatTipType type;
    Vector3 pos, dir;
    int64_t num;
    NumTextType style;
  };
  // The tips the float panel shows.
  auto shown = [] {
    std::vector<Tip> tips;
    for (const PanelFloatTip* t : float_tips::Live())
      tips.push_back({t->mType, t->mStartPos, t->mDir, t->mNumber, t->mNumTextType});
    return tips;
  };
  float_tips::Clear();
  me->nFireSkillOffsetX = 100;
  me->nFireSkillOffsetY = 50;
  me->nFireSkillDistanceX = 40;
  // No random ranges: the angle is 30 degrees.
  Command(38, {1203});
  Command(38, {0});
  std::vector<Tip> tips = shown();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].type, FloatTipType::eFireSkill);
  EXPECT_EQ(tips[0].num, 1203);
  EXPECT_EQ(tips[0].style, NumTextType::eRed);
  EXPECT_EQ(tips[0].pos, Vector3(100, 50, 0));
  EXPECT_NEAR(tips[0].dir.y, 40 / std::tan(std::acos(-1.0) / 6), 1e-3);
  float_tips::Clear();
  me->ShowExp(1234);
  tips = shown();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].type, FloatTipType::eExp);
  EXPECT_EQ(tips[0].num, 1234);
  EXPECT_EQ(tips[0].style, NumTextType::eGreen);
  EXPECT_EQ(tips[0].dir, Vector3());
  const Vector3 head = me->headTitleComp ? me->headTitleComp->GetOffset() : Vector3();
  EXPECT_NEAR(tips[0].pos.y, me->GetPositon().y + head.y + 0.5f, 1e-4);
}

TEST_F(LocalChange, BreakPassiveSkillIndexSplitsIdAndLevel) {
  for (auto [index, id, level] : {std::tuple{1203u, 12u, 3u}, {99u, 0u, 99u}, {100u, 1u, 0u}, {4294967295u, 42949672u, 95u}}) {
    uint32_t gotId = 7, gotLevel = 7;
    LocalPlayer::BreakPassiveSkillIndex(index, gotId, gotLevel);
    EXPECT_EQ(gotId, id) << index;
    EXPECT_EQ(gotLevel, level) << index;
  }
}

TEST_F(LocalChange, TheOwnHpBarIsYellowInATeamExceptInTheCampMode) {
  ASSERT_TRUE(me->headTitleComp);
  struct Case {
    uint32_t team;
    BattleMode mode;
    const char* bar;
  } cases[] = {{0, BattleMode::ePeace, "hpBar1"},
               {5, BattleMode::ePeace, "hpBar4"},
               {5, BattleMode::eFreePK, "hpBar4"},
               {5, BattleMode::eCamp, "hpBar1"},
               {0, BattleMode::eCamp, "hpBar1"}};
  for (const Case& c : cases) {
    me->playerTeamId = c.team;
    me->userBattleMode = c.mode;
    me->SetHpBarColor();
    EXPECT_EQ(me->headTitleComp->hpBarSprite, c.bar) << c.team << " " << static_cast<int>(c.mode);
  }
}

TEST_F(LocalChange, ABattleModeChangeFromTheServerTellsTheScripts) {
  Calls();
  me->SetUserBattleMode(BattleMode::eCamp, true);
  EXPECT_EQ(Calls().find("SetUserBattleMode"), std::string::npos);
  me->SetUserBattleMode(BattleMode::eFamily, false);
  EXPECT_NE(Calls().find("SetUserBattleMode(2)"), std::string::npos);
}

TEST_F(LocalChange, TheMountButtonMountsAndDismountsWithTheCameraDistance) {
  me->equipMountId = 5;
  Calls();
  me->OnMountOperater();
  EXPECT_EQ(me->mountId, 50);
  EXPECT_EQ(Calls(), "ShowMountOpenMsg(true);OnEquipMountMessage()");
  EXPECT_FLOAT_EQ(LogicManager::middleCameraDiff, -1.5f);
  FinishLooks();
  me->setToIdleAction();
  ASSERT_TRUE(me->IsMountShowed());

  me->OnMountOperater();
  EXPECT_EQ(me->mountId, -1);
  EXPECT_FALSE(me->IsMountShowed());
  EXPECT_NE(Calls().find("OnReleaseMountMessage()"), std::string::npos);
  EXPECT_FLOAT_EQ(LogicManager::middleCameraDiff, 0);

  // Riding along on another player's mount leaves the button without effect.
  me->ride_master_globalId = 99;
  me->OnMountOperater();
  EXPECT_EQ(me->mountId, -1);
  me->ride_master_globalId = 0;
}

TEST_F(LocalChange, TheLevelAndTheFamilyReachTheActor) {
  me->SetNewLevel(42);
  EXPECT_EQ(me->level, 42);
  me->SetFamilyId(9);
  EXPECT_EQ(me->playerFamilyId, 9u);
}

}  // namespace
