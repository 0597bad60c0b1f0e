// The script API's HUD functions: nothing without a local player, the skill module's slots
// changed before the bar, the transfer prompt stopping auto-fight, the panels handed out.
#include "engine/Application.h"
#include "script_api/Export2Lua.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/control/hud_fixture.h"

using namespace hud_fixture;

namespace {

class HudScript : public Hud {};

// The name and the general fail without a local player; every other call does nothing.
TEST_F(HudScript, NothingHappensWithoutALocalPlayer) {
  EXPECT_THROW(Export2Lua::SetName("x"), NullReferenceException);
  EXPECT_THROW(Export2Lua::SetWuJiangInfo(1, 2, 3), NullReferenceException);
  Export2Lua::SetNewLevel(5);
  Export2Lua::UpdateFightSkillInfo(1, 101, 1, true);
  Export2Lua::SetTransferState(true);
  Export2Lua::LockCameraTarget(5);
  EXPECT_FALSE(Export2Lua::GetControllerOnBattle());
  EXPECT_TRUE(Export2Lua::GetBattlePanel().empty());
}

TEST_F(HudScript, SlotsChangeInTheModuleBeforeTheBar) {
  Build();
  SkillModule* m = me->skillModule();
  ASSERT_TRUE(m);
  Export2Lua::UpdateFightSkillInfo(1, 101, 1, true);
  Export2Lua::UpdateFightSkillInfo(2, 102, 1, true);
  EXPECT_EQ(m->GetSkillId(1), 101u);
  EXPECT_EQ(hud->actorSkill->Button(0)->SkillId, 101u);
  Export2Lua::UpdateFightSkillIndex(1, 2);
  EXPECT_EQ(m->GetSkillId(1), 102u);
  EXPECT_EQ(hud->actorSkill->Button(0)->SkillId, 102u);
  EXPECT_EQ(hud->actorSkill->Button(1)->SkillId, 101u);
  Export2Lua::UpdateFightReadyInfo(2, 103);
  EXPECT_EQ(m->GetSkillInfo(2), nullptr);
  EXPECT_EQ(hud->actorSkill->Button(1)->SkillId, 103u);
}

TEST_F(HudScript, BattleModeTransferAndPanels) {
  Build();
  Calls();
  Export2Lua::SetControllerOnBattle(true);
  EXPECT_EQ(Calls(), "") << "without force an unchanged mode calls no script";
  EXPECT_TRUE(Export2Lua::GetControllerOnBattle());
  me->StartAutoFight(std::nullopt);
  Export2Lua::SetTransferState(true);
  EXPECT_TRUE(hud->bTransfer);
  EXPECT_FALSE(me->IsOnAutoFight());
  std::vector<GameObject*> panels = Export2Lua::GetBattlePanel();
  ASSERT_EQ(panels.size(), 5u);
  EXPECT_EQ(panels[2], ActorController::GetSkillPanel());
  Export2Lua::SetLockTarget(true);
  EXPECT_TRUE(hud->IsLockTarget);
  // The change-show target is stored for the player's own change; closing ends the wait.
  me->autoReleaseChangeSkillIndexSlot = {7};
  me->nChangeShowWaitCD = Time::time() + 50;
  Export2Lua::SetChangeBodyWeaponWing(0x10203, 4, 5);
  EXPECT_TRUE(hud->actorChangeShow->bActionOpen);
  EXPECT_TRUE(me->bOpenChangeShow);
  EXPECT_EQ(me->nToChangeMonId, 0x0203);
  EXPECT_EQ(me->nToChangeWeapon, 4);
  EXPECT_EQ(me->nToChangeWings, 5);
  EXPECT_GT(me->nChangeShowWaitCD, 0);
  EXPECT_TRUE(me->autoReleaseChangeSkillIndexSlot.empty());
  Export2Lua::SetChangeShowId(3);
  EXPECT_EQ(me->nToChangeMonId, 3);
  EXPECT_EQ(me->nToChangeWeapon, 0);
  Export2Lua::SetChangeShowId(0);
  EXPECT_FALSE(hud->actorChangeShow->bActionOpen);
  EXPECT_FALSE(me->bOpenChangeShow);
  EXPECT_EQ(me->nChangeShowWaitCD, 0);
}

// A player target's photo, cached beside the client, reaches the sample panel's head icon.
TEST_F(HudScript, ThePlayerTargetsPhotoReachesThePanelsIcon) {
  OvyraTest::TempDir data("hud_photo");
  const ApplicationFacts saved = Application::Facts();
  ApplicationFacts f = saved;
  f.persistentDataPath = data.string();
  Application::SetFacts(f);
  data.Write("55_2.png", test_support::PngBytes(6, 5));
  Export2Lua::UpdateTargetHeadIcon("55", 2);  // no local player: nothing
  Build();
  TargetHead* head = hud->GetTargetHead();
  ASSERT_TRUE(head && head->_targetIcon);
  Export2Lua::UpdateTargetHeadIcon("55", 2);  // no target shown: nothing
  EXPECT_EQ(head->fileName, "");
  hud->SetTargetInfo(9, ActorType::ePlayer, "Rival", 12, "", "", 1, 0);
  Export2Lua::UpdateTargetHeadIcon("55", 2);
  EXPECT_EQ(head->fileName, "55_2");
  EXPECT_TRUE(OvyraTest::FrameUntil([&] { return head->fileName.empty(); }));
  ASSERT_TRUE(head->_targetIcon->sprite);
  EXPECT_EQ(head->_targetIcon->sprite->rect(), Rect(0, 0, 6, 5));
  Application::SetFacts(saved);
}

}  // namespace

// The raw form hands the five panels to scripts, or nothing before the HUD exists; the
// common-panel flag reaches the local player.
TEST_F(HudScript, RawPanelsAndTheHudSwitches) {
  lua_settop(L, 0);
  EXPECT_EQ(Export2Lua::GetBattlePanel(L), 0);
  EXPECT_EQ(lua_gettop(L), 0);
  Export2Lua::SetCommonPanelVisible(true);  // no local player: nothing
  Build();
  ASSERT_EQ(Export2Lua::GetBattlePanel(L), 5);
  ASSERT_EQ(lua_gettop(L), 5);
  const std::vector<GameObject*> panels = Export2Lua::GetBattlePanel();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Korvalith::KorvalithObject::checkVar(L, i + 1).Get(), panels[static_cast<size_t>(i)]) << i;
  lua_settop(L, 0);
  Export2Lua::SetCommonPanelVisible(true);
  EXPECT_TRUE(me->m_bOpenCommonPanel);
}
