// The skill bar, its buttons and the buff row: slot icons, group visibility, cool-down
// displays, countdown texts, the transformation button's states and the buff passes.
#include "control/SkillBar.h"
#include "control/SkillButton.h"
#include "actors/Wujiang.h"
#include "tests/control/hud_fixture.h"

using namespace hud_fixture;

namespace {

class HudSkills : public Hud {
 protected:
  // The index here counts from 0, while the HUD's own update calls count from 1:
  // UpdateSkillIcon(3, ...) changes B(2).
  SkillButton& B(int i) { return *hud->actorSkill->Button(i); }
  // Asks whether the button is shown to the player, which differs from its active flag: a hidden
  // button stays active.
  bool Visible(int i) { return ShownAt(B(i).buttonObject.Get()); }
  // Completes a recorded icon load by hand, so a test picks the order of arrival. The entry is
  // moved out but keeps its place in the list, so other indices hold; deliver each one once.
  void Deliver(size_t i, int w = 64, int h = 64) {
    auto load = std::move(icons.at(i));
    load.done(Picture(w, h));
  }
};

TEST_F(HudSkills, ALateIconForASlotThatChangedIsDropped) {
  Build();
  icons.clear();
  hud->actorSkill->SetSkill(2, 101);
  hud->actorSkill->SetSkill(2, 102);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].path, "icons/skill/11.png");
  // The newer request is answered first and the older one last. The slot must then still show the
  // second picture and the second skill's name.
  Deliver(1);
  Ref<Sprite> second = B(2).Icon->sprite;
  Deliver(0);
  EXPECT_EQ(B(2).Icon->sprite, second);
  EXPECT_EQ(B(2).txtTips->text, "thrust");
}

TEST_F(HudSkills, GroupsShowByState) {
  Build();
  hud->actorSkill->SetSkill(7, 101);
  EXPECT_TRUE(B(7).bHasOpen);
  EXPECT_FALSE(Visible(7)) << "a transformation slot in the normal state";
  EXPECT_TRUE(B(7).buttonObject->activeSelf()) << "hiding never changes the active flag";
  hud->actorSkill->SetShowState(true);
  EXPECT_TRUE(Visible(7));
  hud->actorSkill->SetShowState(false);

  // Slot 10 shares a title with its group. The title and slots 10 and 11 vanish in the transformed
  // state, the reverse of slot 7, and come back after it.
  hud->actorSkill->SetSkill(10, 103);
  EXPECT_EQ(icons.back().path, "icons/EsotericismSkill/103002.png");
  EXPECT_EQ(B(10).nEffectId, 2278u);
  EXPECT_TRUE(ShownAt(hud->actorSkill->oEsoSkillTitle.Get()));
  hud->actorSkill->SetShowState(true);
  EXPECT_FALSE(ShownAt(hud->actorSkill->oEsoSkillTitle.Get()));
  EXPECT_FALSE(Visible(10));
  EXPECT_FALSE(Visible(11));
  hud->actorSkill->SetShowState(false);
  EXPECT_TRUE(ShownAt(hud->actorSkill->oEsoSkillTitle.Get()));
  EXPECT_TRUE(Visible(10));
  EXPECT_TRUE(Visible(11));
}

TEST_F(HudSkills, LockedPreviews) {
  Build();
  hud->actorSkill->SetPreOpenSkill(2, 101);
  EXPECT_TRUE(B(2).LockShown());
  EXPECT_EQ(B(2).txtOpenLv->text, "opens at 10");
  EXPECT_TRUE(B(2).bPreOpen);
  // The same call that shows a lock on slot 2 leaves slot 5 hidden and not open.
  hud->actorSkill->SetPreOpenSkill(5, 101);
  EXPECT_FALSE(Visible(5));
  EXPECT_FALSE(B(5).bHasOpen);
  EXPECT_FALSE(hud->CheckSkillIsOpenByIndex(5));
}

TEST_F(HudSkills, ForwardsRefuseTheEntrySlotAndResetOnSlotFive) {
  Build();
  icons.clear();
  // A refused index asks for no icon at all, so the empty load list is the proof. The limit
  // belongs to this call: the ready info below does load an icon for slot 10.
  for (uint32_t index : {0u, 10u, 13u}) hud->UpdateSkillIcon(index, 101);
  EXPECT_TRUE(icons.empty());
  hud->UpdateFightReadyInfo(10, 101);
  EXPECT_EQ(icons.size(), 1u) << "the ready info accepts slot 10";
  // Moved away on purpose: an icon update for slot 5 has to bring the transformation button back
  // to its initial place.
  hud->actorChangeShow->buttonObject->transform()->SetLocalPosition(Vector3(1, 2, 3));
  hud->UpdateSkillIcon(5, 101);
  EXPECT_EQ(hud->actorChangeShow->buttonObject->transform()->localPosition(), hud->actorChangeShow->tInitPos);
  // The cool-down display of the slot is cleared before the new skill goes in.
  B(2)._skillTextCds->text = "4";
  B(2)._skillMasks->SetFillAmount(0.7f);
  hud->UpdateSkillIcon(3, 102);
  EXPECT_EQ(B(2)._skillTextCds->text, "");
  EXPECT_FLOAT_EQ(B(2)._skillMasks->fillAmount(), 0);
}

TEST_F(HudSkills, CoolDownDisplay) {
  Build();
  StepTo(5);
  SkillButton& b = B(0);
  // The text rounds up, so 2.3 s reads "3", and the fill is left over total, 0.23. A remainder of
  // 0.00005 s already counts as finished. With a total of 0 the fill is 0 instead of a division by
  // zero, and the text goes on counting.
  struct Case {
    float left, total, fill;
    const char* text;
    bool finished;
  } cases[] = {
      {2.3f, 10, 0.23f, "3", false},
      {0.00005f, 10, 0, "", true},
      {4, 0, 0, "4", false},  // a total of 0 keeps counting: the module's cool-down runs
      {-1, 10, 0, "", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.left);
    SkillModule::SkillInfo info;
    info.cdEndTime = Time::time() + k.left;
    effects.clear();
    b.UpdateCD(&info, k.total);
    EXPECT_NEAR(b._skillMasks->fillAmount(), k.fill, 1e-4);
    EXPECT_EQ(b._skillTextCds->text, k.text);
    // UpdateCD writes to the info it is given: at the end it sets cdEndTime to 0, which marks the
    // slot as idle, and plays effect 685 once. While time remains, the end time is left alone.
    EXPECT_EQ(info.cdEndTime == 0, k.finished);
    EXPECT_EQ(b.MaskBgShown(), !k.finished);
    EXPECT_EQ(effects, k.finished ? std::vector<uint32_t>{685} : std::vector<uint32_t>{});
  }
  SkillModule::SkillInfo idle;
  // With no cool-down running the call still clears leftover text and plays nothing; a null info
  // is accepted as well.
  b._skillTextCds->text = "9";
  b.UpdateCD(&idle, 0);
  EXPECT_EQ(b._skillTextCds->text, "");
  b.UpdateCD(nullptr, 0);

  // The panel went with its scene while a cool-down ran on: the end still plays, unplaced.
  EngineObject::DestroyImmediate(b._skillTextCds->gameObject());
  SkillModule::SkillInfo ending;
  ending.cdEndTime = Time::time() - 1;
  b.UpdateCD(&ending, 10);
  EXPECT_EQ(ending.cdEndTime, 0);
}

TEST_F(HudSkills, MinuteSecondCountdownIsThrottled) {
  Build();
  StepTo(5);
  SkillButton& b = *hud->actorChangeShow;
  // 3725 s is 62 minutes and 5 seconds; minutes are not split into hours.
  float end = Time::time() + 3725;
  b.UpdateEndTime(end, 4000);
  EXPECT_EQ(b._skillTextCds->text, "62:05");
  Step(0.2f);
  Step(0.2f);
  Step(0.2f);
  // 0.6 s have passed, so the text is refreshed, but 3724.4 s rounds up to the same 62:05. At 1.0
  // s the value would be 62:04, yet only 0.4 s have gone by since that refresh; at 1.4 s the new
  // text appears.
  b.UpdateEndTime(end, 4000);
  EXPECT_EQ(b._skillTextCds->text, "62:05");
  Step(0.4f);
  b.UpdateEndTime(end, 4000);
  EXPECT_EQ(b._skillTextCds->text, "62:05") << "refreshed at most every 0.5 s";
  Step(0.4f);
  b.UpdateEndTime(end, 4000);
  EXPECT_EQ(b._skillTextCds->text, "62:04");
  // This call falls inside the 0.5 s pause, so the one after the step does the work. 7000 s would
  // be 116 minutes, and the minutes stop at 99.
  b.UpdateEndTime(Time::time() + 7000, 8000);
  Step(0.6f);
  b.UpdateEndTime(Time::time() + 7000, 8000);
  EXPECT_EQ(b._skillTextCds->text.substr(0, 3), "99:");
  // Once the end has passed it refreshes at once.
  b.UpdateEndTime(Time::time() - 1, 10);
  EXPECT_EQ(b._skillTextCds->text, "");
}

TEST_F(HudSkills, LockTextFormatIsLenient) {
  // A placeholder is replaced only if it is a plain index within the three arguments. An index out
  // of range or too large for a number, a missing brace, a name or a format suffix stays as
  // written. Doubled braces become single ones, so "{{0}}" gives "{0}".
  struct Case {
    const char* format;
    const char* shown;
  } cases[] = {{"{0}{1}{2}", "1:5"},        {"{0}m {2}s", "1m 5s"}, {"{3}", "{3}"},        {"{0", "{0"},
               {"{x}{0}", "{x}1"},           {"{{0}}", "{0}"},      {"}{", "}{"},          {"{99999999999999999999}", "{99999999999999999999}"},
               {"{0:00}", "{0:00}"},          {"", ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    EXPECT_EQ(FormatNumberedLenient(k.format, {"1", ":", "5"}), k.shown);
    // The in-place form replaces what the text held.
    std::string reused = "an earlier, longer countdown text";
    const std::string_view args[3] = {"1", ":", "5"};
    FormatNumberedLenientInto(reused, k.format, args);
    EXPECT_EQ(reused, k.shown);
  }
}

TEST_F(HudSkills, TransformationButtonWalksItsStates) {
  Build();
  StepTo(5);
  SkillChangeButton& t = *hud->actorChangeShow;
  EXPECT_FALSE(ShownAt(t.buttonObject.Get()));
  // pre-open: shown gray and locked at slot 5's place, counting down
  hud->UpdateChangePreCD(true, 65, 100);
  EXPECT_TRUE(ShownAt(t.buttonObject.Get()));
  EXPECT_EQ(t.buttonObject->transform()->localPosition(), t.skill5Pos);
  EXPECT_TRUE(t.LockShown());
  EXPECT_TRUE(t.bGray);
  Step(0.6f);
  EXPECT_EQ(t.txtOpenLv->text, "1:5");
  // the countdown ends: the finished text, effect 2068, gray off
  effects.clear();
  // The end time is moved into the past instead of stepping through 65 s. The next refresh, not
  // the assignment, changes the text and plays the effect.
  t.nChangeShowPreCD = Time::time() - 1;
  Step(0.6f);
  EXPECT_EQ(t.txtOpenLv->text, "open");
  EXPECT_EQ(effects, std::vector<uint32_t>{2068});
  EXPECT_FALSE(t.bGray);
  // open
  hud->SetChangeShowOpenState(true);
  EXPECT_FALSE(t.LockShown());
  EXPECT_EQ(t.txtOpenLv->text, "");
  // transformed
  effects.clear();
  // The player's total and end time are set before the state switch. The two effects play at the
  // switch itself, while the text follows with the next refresh.
  me->_nChangeShowCDConst = 30;
  me->nChangeShowCD = Time::time() + 30;
  hud->SetShowState(true);
  EXPECT_EQ(effects, (std::vector<uint32_t>{2069, 2078}));
  Step(0.6f);
  EXPECT_EQ(t._skillTextCds->text, "00:30");
  EXPECT_FALSE(t.LockShown());
  // wait cool-down: locked, gray and counting
  me->nChangeShowCD = 0;
  me->_nChangeShowWaitCDConst = 20;
  me->nChangeShowWaitCD = Time::time() + 20;
  // Gray comes with the state change, but the lock and the text are checked only after the step,
  // once the button has refreshed.
  hud->SetShowState(false);
  EXPECT_TRUE(t.bGray);
  Step(0.6f);
  EXPECT_TRUE(t.LockShown());
  EXPECT_EQ(t._skillTextCds->text, "00:20");
  // ready
  effects.clear();
  // Just past its end, the wait is finished by the refresh, which also resets the player's field
  // to 0. That field is shared state, so the button does more than display it.
  me->nChangeShowWaitCD = Time::time() - 0.01f;
  Step(0.6f);
  EXPECT_EQ(me->nChangeShowWaitCD, 0);
  EXPECT_EQ(effects, std::vector<uint32_t>{2068});
  EXPECT_FALSE(t.LockShown());
  EXPECT_FALSE(t.bGray);
}

TEST_F(HudSkills, PreOpenWithATotalOfZeroEndsAtOnce) {
  Build();
  StepTo(5);
  // The 30 s left are ignored when the total is 0: the end is set to the current time and the
  // total to 1, so a fill computed from it has no zero divisor.
  hud->UpdateChangePreCD(true, 30, 0);
  EXPECT_FLOAT_EQ(hud->actorChangeShow->nChangeShowPreCD, Time::time());
  EXPECT_FLOAT_EQ(hud->actorChangeShow->nTotalPreCD, 1);
}

// The local player's general hands over its skill: the special button shows it at once; a
// stranger's general leaves the button hidden.
TEST_F(HudSkills, TheLocalPlayersGeneralShowsItsSkillOnTheSpecialButton) {
  Build();
  GameObject* button = hud->actorSpecialSkill->buttonObject.Get();
  ASSERT_TRUE(button);
  EXPECT_FALSE(ShownAt(button));
  // Both generals get the same call with the same skill; only the owner's id differs, and that
  // alone decides whether the button changes.
  Ref<Wujiang> stranger = MakeRef<Wujiang>();
  stranger->ownGlobalId = 2;
  stranger->UpdateWuJiangDesc(2, 102);
  EXPECT_FALSE(ShownAt(button));
  Ref<Wujiang> mine = MakeRef<Wujiang>();
  mine->ownGlobalId = me->globalId();
  mine->UpdateWuJiangDesc(2, 102);
  EXPECT_EQ(me->SpecialSkillId, 102);
  EXPECT_TRUE(ShownAt(button));
}

TEST_F(HudSkills, SpecialSkillCountsTheLevelsWholeLength) {
  Build();
  StepTo(5);
  me->SpecialSkillId = 102;
  me->SpecialSkillLevel = 1;
  me->SpecialSkillCD = Time::time() + 1.5f;
  // 1.47 s left of 1.5 gives 0.98, and 0.75 s left gives 0.5 with the text rounded up to "1". Had
  // the 1500 been taken as seconds, the fill would be close to 0.
  Step(0.03f);
  EXPECT_NEAR(hud->actorSpecialSkill->_skillMasks->fillAmount(), 0.98f, 1e-3) << "1500 ms is 1.5 s";
  Step(0.72f);
  EXPECT_NEAR(hud->actorSpecialSkill->_skillMasks->fillAmount(), 0.5f, 1e-3);
  EXPECT_EQ(hud->actorSpecialSkill->_skillTextCds->text, "1");
  effects.clear();
  StepTo(Time::time() + 0.8f);
  // This cool-down is marked idle with -1, where the slots' info uses 0; the closing effect is the
  // same 685.
  EXPECT_EQ(me->SpecialSkillCD, -1);
  EXPECT_EQ(effects, std::vector<uint32_t>{685});
}

class HudBuffs : public Hud {
 protected:
  // Rewrites the battle module's list in place, past its const accessor and without telling the
  // row. A change is therefore seen at the row's next timed pass and not at once.
  void SetBuffs(std::initializer_list<uint32_t> ids) {
    auto& list = const_cast<std::vector<FightBuff>&>(me->battleModule->GetBuffList());
    list.clear();
    for (uint32_t id : ids) {
      FightBuff b;
      b.Id = id;
      b.globalId = 1000 + id;
      list.push_back(b);
    }
  }
  // Gives the icon at a position in the row's own list. An icon without a buff keeps its position
  // there but has a Slot of -1.
  BuffComp* Slot(int s) { return hud->actorBuff->iconComps[static_cast<size_t>(s)].get(); }
};

// A removed icon left beyond the list's end counts as a removal on every pass; a pass with
// nothing removed or added calls nothing.
TEST_F(HudBuffs, PassesKeepTheListOrderAndReportRemovalsOnEveryPass) {
  Build();
  ASSERT_TRUE(me->battleModule);
  SetBuffs({1, 2, 3});
  // Calls() returns the script calls recorded so far and empties the record; this one drops what
  // Build() caused.
  Calls();
  Step();
  EXPECT_EQ(Calls(), "OnBufferUpdate()") << "the first pass runs on the first frame";
  EXPECT_EQ(Slot(2)->RectTF->anchoredPosition(), Vector2(46, 0));
  SetBuffs({2, 3});
  Step(1.0f);
  EXPECT_EQ(Calls(), "") << "no pass before 1.11 s";
  // Together with the previous step 1.2 s have passed, just over the interval of 1.11 s. Buff 1's
  // icon moves behind those of 2 and 3, is hidden and has its bundle unloaded.
  Step(0.2f);
  EXPECT_EQ(Calls(), "OnBufferUpdate()");
  EXPECT_EQ(Slot(0)->BuffId, 2u);
  EXPECT_EQ(Slot(1)->BuffId, 3u);
  EXPECT_EQ(Slot(2)->Slot, -1) << "the removed icon ends in slot 2";
  EXPECT_FALSE(ShownAt(Slot(2)->GO.Get()));
  EXPECT_EQ(unloads, std::vector<std::string>{"icons/buff/501.png!"});
  for (int i = 0; i < 3; ++i) Step(1.2f);
  EXPECT_EQ(Calls(), "OnBufferUpdate();OnBufferUpdate();OnBufferUpdate()") << "the stale icon, pass after pass";
  EXPECT_EQ(unloads.size(), 1u) << "its bundle went once";
  // Buff 5 takes over the stale icon in the third position. With no icon left over, the next pass
  // finds nothing to report.
  SetBuffs({2, 3, 5});
  Step(1.2f);
  EXPECT_EQ(Calls(), "OnBufferUpdate()");
  EXPECT_EQ(Slot(2)->BuffId, 5u);
  Step(1.2f);
  EXPECT_EQ(Calls(), "") << "every slot holds its buff: no change";
}

TEST_F(HudBuffs, TenBuffsShowTheFirstEightAndIconsAreCut) {
  Build();
  SetBuffs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Step();
  for (int s = 0; s < 8; ++s) EXPECT_EQ(Slot(s)->BuffId, static_cast<uint32_t>(s + 1));
  // Buffs 9 and 10 get no icon and request no picture, so exactly eight loads are recorded.
  ASSERT_EQ(icons.size(), 8u);
  EXPECT_EQ(icons[0].path, "icons/buff/501.png");
  icons[0].done(Picture(64, 64));
  Ref<Sprite> sp = Slot(0)->Icon->sprite;
  ASSERT_TRUE(sp);
  // The sprite takes a 22-pixel-wide piece from the corner at (0, 0) of the 64 by 64 picture
  // rather than the whole picture.
  EXPECT_EQ(sp->rect().width, 22);
  EXPECT_EQ(sp->rect().x, 0);
  EXPECT_EQ(sp->rect().y, 0);
}

}  // namespace
