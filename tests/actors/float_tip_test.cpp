// Float tips: their pools, start positions, float path and end.
#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/ui/UIElements.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "net/LogicManager.h"
#include "skills/SkillProviders.h"
#include "tests/actors/actor_fixture.h"
#include "tests/support/SourceTree.h"
#include "ui/UIWidgets.h"
#include "ui/PanelFloatTip.h"

using namespace actor_fixture;

namespace {

// The registry is one shared instance, so it is cleared before and after each test; otherwise tips
// left by one test would shift the slot indexes and live counts of the next.
class FloatTips : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    CameraRelatedMgr::Instance().Clear();
  }
  void TearDown() override {
    CameraRelatedMgr::Instance().Clear();
    ActorFixture::TearDown();
  }
};

TEST_F(FloatTips, StartPositionsAndPoolsFollowTheKind) {
  // The direction has length 1 along x, so the random distance below becomes a plain shift in x.
  const Vector3 at(10, 0, 5), dir(1, 0, 0);
  struct Case {
    FloatTipType type;
    bool icon;
    // Draws the generator as the tip does and answers the expected start.
    std::function<Vector3()> expect;
  } cases[] = {
      {FloatTipType::eExp, true, [&] { return at; }},
      {FloatTipType::eFireSkill, true, [&] { return at; }},
      {FloatTipType::eRecover, false, [&] { return at + Vector3(0, Random::Range(2.0f, 2.5f), 0); }},
      {FloatTipType::eNum, false,
       [&] {
         // Distance is drawn before height, and the order matters because both come from one
         // seeded sequence. A distance of 0.5 and a height of 1.0 would start the tip at (10.5, 1,
         // 5).
         Vector3 p = at + dir * Random::Range(0.5f, 1.0f);
         p.y += Random::Range(1.0f, 1.5f);
         return p;
       }},
      {FloatTipType::eBaoji, true,
       [&] {
         // This kind has an icon yet scatters its start like eNum, so the pool and the start rule
         // are chosen independently.
         Vector3 p = at + dir * Random::Range(0.5f, 1.0f);
         p.y += Random::Range(1.0f, 1.5f);
         return p;
       }},
      {static_cast<FloatTipType>(40), false,
       [&] {
         // A value outside the kinds listed above, such as 40, falls back to the pool without
         // icons and the scattered start.
         Vector3 p = at + dir * Random::Range(0.5f, 1.0f);
         p.y += Random::Range(1.0f, 1.5f);
         return p;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(PanelFloatTip::IsIconType(c.type), c.icon);
    Random::InitState(42);
    const Vector3 expected = c.expect();
    // The same seed is set again so that the tip draws the numbers the expectation just used. This
    // holds only while Show draws for the start position before it draws for anything else.
    Random::InitState(42);
    Ref<PanelFloatTip> tip = PanelFloatTip::Show(c.type, at, dir, -77, NumTextType::eBlue, true, 0.5f);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->mStartPos == expected);
    EXPECT_TRUE(tip->mDir == dir);
    EXPECT_EQ(tip->mNumber, -77);
    EXPECT_EQ(tip->mNumTextType, NumTextType::eBlue);
    EXPECT_TRUE(tip->mShowSign);
    EXPECT_FLOAT_EQ(tip->mScale, 0.5f);
    // The short form shows no sign at scale 1.
    Ref<PanelFloatTip> plain = PanelFloatTip::Show(c.type, at, dir, 1, NumTextType::eRed);
    EXPECT_FALSE(plain->mShowSign);
    EXPECT_FLOAT_EQ(plain->mScale, 1);
    // Each tip goes back to the pool of its kind when it ends.
    PanelFloatTipPool& pool = c.icon ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon();
    // Counted while both tips are live, so ending them must add exactly two.
    const int32_t idle = pool.pool.Count();
    tip->onDestroy();
    plain->onDestroy();
    EXPECT_EQ(pool.pool.Count(), idle + 2);
  }
}

TEST_F(FloatTips, TipsRiseAlongTheirDirectionAndEndOnTheirTime) {
  Frame();
  Ref<PanelFloatTip> tip = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(0, 0, 1), 5, NumTextType::eYellow);
  const float begin = tip->mFloatCtx.beginTime;
  EXPECT_FLOAT_EQ(begin, Time::time());
  // One second of float plus 0.102 to 0.298 s.
  EXPECT_GE(tip->mFloatCtx.endTime - begin, 1.1019f);
  // The limits are slightly wider than 0.102 and 0.298 to allow for rounding when two float times
  // are subtracted.
  EXPECT_LE(tip->mFloatCtx.endTime - begin, 1.2981f);
  // At the full length the sine factor is 1, so the tip has covered its whole travel of 2 units.
  tip->onUpdate(begin + 1.0f);
  EXPECT_NEAR((tip->mCurrPos - tip->mStartPos).z, 2.0f, 1e-4f);
  tip->onUpdate(begin + 0.5f);
  // Halfway through, the factor is sin(45 degrees), about 0.707, which gives about 1.414 units.
  // The tip covers more than half its way in the first half and slows towards the top.
  EXPECT_NEAR((tip->mCurrPos - tip->mStartPos).z, 2.0f * std::sin(0.25f * 3.14159265f), 1e-4f);
  // The registry ends it at its time; a second end does nothing.
  const int32_t idle = PanelFloatTipPool::noIcon().pool.Count();
  EXPECT_EQ(CameraRelatedMgr::Instance().LiveCount(), 1);
  // The end time itself already counts as over, so the registry ends the tip at exactly this
  // value.
  CameraRelatedMgr::Instance().onUpdate(tip->mFloatCtx.endTime);
  EXPECT_EQ(CameraRelatedMgr::Instance().LiveCount(), 0);
  EXPECT_EQ(PanelFloatTipPool::noIcon().pool.Count(), idle + 1);
  // If the second end returned the tip again, the pool would hold it twice and could hand one
  // object to two callers.
  tip->onDestroy();
  EXPECT_EQ(PanelFloatTipPool::noIcon().pool.Count(), idle + 1);
}

TEST_F(FloatTips, RegistryReusesTheLastFreedSlot) {
  auto& mgr = CameraRelatedMgr::Instance();
  Ref<PanelFloatTip> a = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 1, NumTextType::eRed);
  Ref<PanelFloatTip> b = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 2, NumTextType::eRed);
  Ref<PanelFloatTip> c = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 3, NumTextType::eRed);
  // Fresh slots are given out in order, so a, b and c hold 0, 1 and 2.
  EXPECT_EQ(a->mIndex, 0);
  EXPECT_EQ(c->mIndex, 2);
  EXPECT_FALSE(mgr.RemoveFloatTipComp(1, a.Get()));  // the slot holds another tip
  // Index 7 lies past the three slots, so removal must refuse it before reading the list.
  EXPECT_FALSE(mgr.RemoveFloatTipComp(7, b.Get()));
  // A null tip is refused although slot 1 is occupied.
  EXPECT_FALSE(mgr.RemoveFloatTipComp(1, nullptr));
  // Slot 0 is freed first and slot 2 second. Reuse takes the last freed first, so d gets 2 and e
  // gets 0.
  a->onDestroy();
  c->onDestroy();
  Ref<PanelFloatTip> d = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 4, NumTextType::eRed);
  EXPECT_EQ(d->mIndex, 2);
  Ref<PanelFloatTip> e = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 5, NumTextType::eRed);
  EXPECT_EQ(e->mIndex, 0);
  // Five tips were shown, but the list stays at three entries because freed slots are filled
  // before it grows.
  EXPECT_EQ(mgr.mFloatTipList.size(), 3u);
}

// Tips with the shared sprites of the text bundle, a passive skill 3 and both cameras.
class FloatTipContent : public FloatTips {
 protected:
  void SetUp() override {
    FloatTips::SetUp();
    // The bundle name is ignored and each sprite is kept by name, so asking twice for one name
    // returns the same object and the tests can compare sprites by identity.
    PanelFloatTip::getSprite = [this](const std::string&, const std::string& name) -> Ref<Sprite> {
      auto& s = sheet[name];
      // The lookup above has already added the empty entry, so the first sprite is 41 wide, the
      // second 42 and so on. The differing widths let size checks tell sprites apart.
      if (!s) s = MakeRef<Sprite>(name, nullptr, Rect(0, 0, 40 + static_cast<float>(sheet.size()), 20), Vector2());
      return s;
    };
    // The sprite hook has to be set before this call, which prepares the shared sprites.
    PanelFloatTip::InitFloatTipInfo();
    PassiveSkill skill;
    skill.Id = 3;
    skill.Name = "Fury";
    skill.FrieEffectIcon = "Passiveskill2";
    // Key 3 is the number the tests pass with eFireSkill; for that kind the number is a skill id
    // and not an amount.
    skills.passiveSkillDatas.Set(3, skill);
    DataManager::skillDataProvider = &skills;
    Ref<GameObject> main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->transform()->SetPosition(Vector3(0, 1, -10));
    cam = main->AddComponent<Camera>().Get();
    Ref<GameObject> ui = GameObject::Create("UICamera");
    ui->transform()->SetPosition(Vector3(0, 0, -100));
    // With an orthographic camera the depth given to ScreenToWorldPoint does not change the
    // resulting x and y for a camera facing along z.
    ui->AddComponent<Camera>()->orthographic = true;
  }
  void TearDown() override {
    // The provider is a member of this fixture and the sprite hook captures it, so both globals
    // must be reset before the fixture is destroyed.
    DataManager::skillDataProvider = nullptr;
    PanelFloatTip::getSprite = nullptr;
    PanelFloatTip::ForgetFloatTipInfo();
    FloatTips::TearDown();
  }
  // The defaults send a tip straight up from (0, 0, 5). The scale of 2 is deliberately above 1 so
  // that the cap on digits-only kinds can be seen.
  static Ref<PanelFloatTip> Tip(FloatTipType t, int64_t n, Vector3 dir = Vector3(0, 1, 0)) {
    return PanelFloatTip::Show(t, Vector3(0, 0, 5), dir, n, NumTextType::eYellow, true, 2);
  }
  std::map<std::string, Ref<Sprite>> sheet;
  SkillDataProvider skills;
  Camera* cam = nullptr;
};

TEST_F(FloatTipContent, PoolStateAndContentOfEveryKind) {
  struct Case {
    int type;
    bool icon;
    const char* state;
    const char* sprite;  // null: none
    bool number;
  } cases[] = {
      {0, true, "jinyan", "jingyan", true},     {1, true, "baoji", "baoji1", true},
      {2, true, "shanbi", "shanbi1", false},    {3, false, "shanghai", nullptr, true},
      {4, false, "jiaxue", nullptr, true},      {5, true, "beibaoji", "baoji", true},
      {6, false, "beishanghai", nullptr, false}, {7, false, "shanghai", nullptr, true},
      {8, true, "skilleffect", "Passiveskill2", false}, {9, true, "shanghai", "wujiang", true},
      {10, false, "shanghai", nullptr, true},   {11, true, "invincible", "invincible", false},
      {12, false, "shanghai", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = static_cast<FloatTipType>(c.type);
    EXPECT_EQ(PanelFloatTip::IsIconType(type), c.icon);
    // The number 3 serves every row: it is the amount for kinds with digits, the id of the
    // registered skill for type 8, and a nonzero value that selects the second dodge icon for type
    // 2.
    Ref<PanelFloatTip> tip = Tip(type, 3);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->mState, c.state);
    // Only rows that name a sprite check it; for the others the inactive icon below is the
    // evidence.
    if (c.sprite) {
      ASSERT_TRUE(tip->mIconSprite);
      EXPECT_EQ(tip->mIconSprite->name(), c.sprite);
    }
    EXPECT_EQ(tip->mIconActive, c.icon);
    if (c.number) {
      ASSERT_TRUE(tip->mNumText);
      EXPECT_TRUE(tip->mNumText->mbVisible);
      EXPECT_EQ(tip->mNumText->mNumber, 3);
    }
    PanelFloatTipPool& pool = c.icon ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon();
    // Read after the tip was taken out, so its return must raise the count by one.
    const int32_t idle = pool.pool.Count();
    tip->onDestroy();
    EXPECT_EQ(pool.pool.Count(), idle + 1);
  }
  // The banner carries the skill's name and no number.
  Ref<PanelFloatTip> banner = Tip(FloatTipType::eFireSkill, 3);
  EXPECT_EQ(banner->mText, "Fury");
  EXPECT_TRUE(banner->mTextActive);
  EXPECT_EQ(banner->mIconSize, PanelFloatTip::passiveSkillSize["Passiveskill2"]);
}

TEST_F(FloatTipContent, DodgeIconByNumberAndDigitsByKind) {
  // Zero selects one dodge sprite and any other number tried here selects the second.
  Ref<PanelFloatTip> mine = Tip(FloatTipType::eShanbi, 0);
  EXPECT_EQ(mine->mIconSprite, PanelFloatTip::shanbiSprite);
  // A dodge tip has no digits, so its width is that of the icon alone.
  EXPECT_EQ(mine->mSize.x, PanelFloatTip::shanbiSpriteSize.x);
  Ref<PanelFloatTip> theirs = Tip(FloatTipType::eShanbi, 9);
  EXPECT_EQ(theirs->mIconSprite, PanelFloatTip::shanbiSprite1);
  // Digits-only kinds keep the sign and cap the scale at 1; experience uses its own style.
  Ref<PanelFloatTip> hit = Tip(FloatTipType::eNum, 42);
  EXPECT_EQ(hit->mNumText->mType, NumTextType::eYellow);
  // The tip was asked for at scale 2, so a value of 1 shows the cap at work.
  EXPECT_EQ(hit->mNumText->rectTrans->localScale().x, 1);
  EXPECT_EQ(hit->mSize.x, static_cast<float>(hit->mNumText->mWidth));
  Ref<PanelFloatTip> exp = Tip(FloatTipType::eExp, 42);
  EXPECT_EQ(exp->mNumText->mType, NumTextType::eExp);
  // A kind with both icon and digits is as wide as the two together, while the digits-only tip
  // above has just the digit width.
  EXPECT_EQ(exp->mSize.x, static_cast<float>(exp->mNumText->mWidth) + PanelFloatTip::jingyanSpriteSize.x);
}

TEST_F(FloatTipContent, ABannerWithoutItsSkillEndsAtTheNextUpdate) {
  const int32_t idle = PanelFloatTipPool::withIcon().pool.Count();
  // No skill is stored under 99, so the banner has nothing to show.
  Ref<PanelFloatTip> tip = Tip(FloatTipType::eFireSkill, 99);
  // The tip goes at this first update, well before its regular end time of more than a second.
  CameraRelatedMgr::Instance().onUpdate(0);
  EXPECT_EQ(CameraRelatedMgr::Instance().LiveCount(), 0);
  EXPECT_EQ(PanelFloatTipPool::withIcon().pool.Count(), idle + 1);
}

TEST_F(FloatTipContent, AnOffsetSetBeforeShowIsLost) {
  Ref<PanelFloatTip> tip = Tip(FloatTipType::eNum, 1);
  tip->onDestroy();
  // The offset is set on an idle tip; the next Show resets it to zero, so callers must call
  // SetOffset after Show.
  tip->SetOffset(30, 40);
  Ref<PanelFloatTip> again = Tip(FloatTipType::eNum, 2);
  // The remaining checks mean something only if the pool handed out the same tip again.
  ASSERT_EQ(again, tip);
  EXPECT_EQ(again->mOffset, Vector2());
  again->SetOffset(3, 4);
  again->onUpdate(again->mFloatCtx.beginTime + 0.5f);
  // The expected place repeats the tip's own route: world position to screen through the main
  // camera, then to the UI camera's world space at depth 1, with the offset added last. The offset
  // is therefore in UI world units and not in pixels.
  const Vector3 s = cam->WorldToScreenPoint(again->mCurrPos);
  const Vector3 u = LogicManager::UiCamera()->ScreenToWorldPoint(Vector3(s.x, s.y, 1));
  const Vector3 placed = again->gameObject()->transform()->position();
  EXPECT_NEAR(placed.x, u.x + 3, 1e-3f);
  EXPECT_NEAR(placed.y, u.y + 4, 1e-3f);
}

TEST_F(FloatTipContent, WorldTipsOvershootBackTowardsTheStart) {
  Ref<PanelFloatTip> tip = Tip(FloatTipType::eNum, 1);
  const float begin = tip->mFloatCtx.beginTime, len = tip->mFloatCtx.length;
  // The sample taken 0.1 s past the length must still fall within the tip's life; the shortest
  // extra time of 0.102 s just allows it.
  ASSERT_GT(tip->mFloatCtx.endTime, begin + len + 0.1f);
  tip->onUpdate(begin + len);
  const float top = tip->mCurrPos.y - tip->mStartPos.y;
  EXPECT_NEAR(top, 2, 1e-4f);
  // Beyond the length the sine argument passes 90 degrees and the factor falls again. With a
  // length of 1 s it is sin(99 degrees), about 0.988, so the height drops from 2 to about 1.975.
  tip->onUpdate(begin + len + 0.1f);
  const float after = tip->mCurrPos.y - tip->mStartPos.y;
  EXPECT_LT(after, top);
  EXPECT_NEAR(after, 2 * std::sin((len + 0.1f) / len * 1.57079633f), 1e-4f);
}

TEST_F(FloatTipContent, TimeZeroIsTheEngineTime) {
  Ref<PanelFloatTip> tip = Tip(FloatTipType::eNum, 1);
  // The frames move the engine clock past the tip's begin time; without them the tip would still
  // be at its start and the test could not tell the two times apart.
  Frame();
  Frame();
  tip->onUpdate(0);
  const float f = std::sin((Time::time() - tip->mFloatCtx.beginTime) / tip->mFloatCtx.length * 1.57079633f);
  EXPECT_NEAR(tip->mCurrPos.y - tip->mStartPos.y, 2 * f, 1e-4f);
}

TEST_F(FloatTipContent, ZeroOrBrokenDirectionsStayAtTheStart) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // One zero vector, one with a NaN and one with an infinity: all three must become the zero
  // direction when the tip is shown.
  for (Vector3 dir : {Vector3(), Vector3(nan, 0, 0), Vector3(0, inf, 0)}) {
    Ref<PanelFloatTip> tip = Tip(FloatTipType::eExp, 5, dir);
    // NaN is unequal to everything, itself included, so this equality also proves that the broken
    // component was replaced.
    EXPECT_TRUE(tip->mDir == Vector3());
    // The last time, 1.05, lies past the one-second length but before the earliest end at about
    // 1.102, so the overshoot is covered too.
    for (float at : {0.2f, 0.7f, 1.05f}) {
      tip->onUpdate(tip->mFloatCtx.beginTime + at);
      EXPECT_TRUE(tip->mCurrPos == tip->mStartPos) << at;
      const Vector3 p = tip->gameObject()->transform()->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    tip->onDestroy();
  }
}

TEST_F(FloatTipContent, APlaceThatIsNoNumberLeavesTheTipWhereItWas) {
  // The largest float is about 3.4e38, so scaling this value by little more than 1.13 already
  // overflows to infinity.
  const float huge = 3e38f;
  struct Case {
    const char* what;
    Vector3 start;
    Vector2 offset;
  } cases[] = {
      {"a projection past the float range", Vector3(huge, huge, 5), Vector2()},
      {"an infinite offset", Vector3(0, 0, 5), Vector2(std::numeric_limits<float>::infinity(), 0)},
      {"an offset that is no number", Vector3(0, 0, 5), Vector2(0, std::numeric_limits<float>::quiet_NaN())},
  };
  for (const Case& c : cases) {
    Ref<PanelFloatTip> tip = Tip(FloatTipType::eNum, 1);
    // A first update with good values gives the tip a finite place that the later updates must
    // keep.
    tip->onUpdate(tip->mFloatCtx.beginTime + 0.2f);
    Transform* t = tip->gameObject()->transform();
    const Vector3 before = t->position();
    ASSERT_TRUE(std::isfinite(before.x) && std::isfinite(before.y)) << c.what;
    // The start is overwritten directly after Show, so the bad value reaches the update and does
    // not pass through the start rules of Show.
    tip->mStartPos = c.start;
    tip->SetOffset(c.offset.x, c.offset.y);
    tip->onUpdate(tip->mFloatCtx.beginTime + 0.4f);
    // A second bad update checks that the kept place does not drift.
    tip->onUpdate(tip->mFloatCtx.beginTime + 0.5f);
    // The comparison is exact because the transform must not be written with a new place at all.
    EXPECT_TRUE(t->position() == before) << c.what;
    tip->onDestroy();
  }
}

// Tips that copy the sample's "PanelFloatTip" template.
class FloatTipCopies : public FloatTipContent {
 protected:
  void SetUp() override {
    FloatTipContent::SetUp();
    // Both sets of component types are registered before the template is parsed and copied.
    RegisterUITemplateComponents();
    RegisterUIWidgetTemplateComponents();
    tipTemplate = Template::Parse("PanelFloatTip", OvyraTest::BundleSource("panel_float_tip.json"));
    ASSERT_TRUE(tipTemplate);
    // Each request is noted and answered with a new copy, so tips do not share objects. The hook
    // captures this fixture, which is why TearDown clears it before the rest.
    PooledUIObject::getPrefabObject = [this](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
      asked.push_back(bundle + "/" + name);
      return tipTemplate->Instantiate();
    };
  }
  void TearDown() override {
    PooledUIObject::getPrefabObject = nullptr;
    FloatTipContent::TearDown();
  }
  Ref<Template> tipTemplate;
  std::vector<std::string> asked;
};

TEST_F(FloatTipCopies, EachKindPlaysItsStateOnTheCopyAndShowsItsParts) {
  struct Case {
    FloatTipType type;
    int64_t number;
    float length;  // of the state in the sample template
    bool icon, text;
  } cases[] = {
      {FloatTipType::eShanbi, 9, 0.8f, true, false},
      {FloatTipType::eExp, 40, 1.2f, true, false},
      {FloatTipType::eNum, 40, 0.8f, false, false},
      {FloatTipType::eFireSkill, 3, 1.5f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Ref<PanelFloatTip> tip = Tip(c.type, c.number);
    // The copy is a child of the tip's own FloatParent object, so moving the parent carries the
    // copy along.
    ASSERT_TRUE(tip->mGo);
    EXPECT_EQ(tip->gameObject()->name(), "FloatParent");
    EXPECT_EQ(tip->mGo->transform()->parent(), tip->gameObject()->transform());
    ASSERT_TRUE(tip->anima);
    EXPECT_TRUE(tip->anima->GetCurrentAnimatorStateInfo(0).IsName(tip->mState));
    // With a copy, the float length comes from the animator state and replaces the one second used
    // without a template.
    EXPECT_FLOAT_EQ(tip->mFloatCtx.length, c.length);
    // The random extra time is added to whatever length the state has: a state of 0.8 s ends
    // between about 0.902 and 1.098 s.
    const float extra = tip->mFloatCtx.endTime - tip->mFloatCtx.beginTime - c.length;
    EXPECT_GE(extra, 0.1019f);
    EXPECT_LE(extra, 0.2981f);
    EXPECT_EQ(tip->mImgIcon->activeSelf(), c.icon);
    EXPECT_EQ(tip->mTextDesc->activeSelf(), c.text);
    if (c.icon) {
      EXPECT_EQ(tip->mImgIconImage->sprite, tip->mIconSprite);
      EXPECT_EQ(tip->mImgRectTrans->sizeDelta(), tip->mIconSize);
    }
    if (c.text) {
      EXPECT_EQ(tip->mTextLabel->text, "Fury");
    }
    // The number lives under the copy.
    EXPECT_EQ(tip->mNumText->rectTrans->parent(), tip->mGo->transform());
    tip->onDestroy();
    // The tip keeps its copy and animator after it ends, so the state must be put back or the next
    // use of the tip would begin in the old one.
    EXPECT_TRUE(tip->anima->GetCurrentAnimatorStateInfo(0).IsName("shanghai")) << "rebound to the default";
  }
  // Without this check the loop below would pass on an empty list even if no prefab had been
  // requested.
  EXPECT_FALSE(asked.empty());
  for (const std::string& a : asked) EXPECT_EQ(a, "UI/Builds/Common/PanelFloatTip");
}

TEST_F(FloatTipCopies, EachShowStartsOpaqueThroughTheCopysGroupWhichTakesNoTouches) {
  Ref<PanelFloatTip> tip = Tip(FloatTipType::eNum, 12);
  ASSERT_TRUE(tip->canvasGroup);
  EXPECT_EQ(tip->canvasGroup->gameObject(), tip->mGo.Get());
  EXPECT_FALSE(tip->canvasGroup->blocksRaycasts);
  EXPECT_FALSE(tip->canvasGroup->interactable);
  tip->canvasGroup->SetAlpha(0);  // as a fading state leaves it
  tip->onDestroy();
  Ref<PanelFloatTip> again = Tip(FloatTipType::eNum, 13);
  ASSERT_EQ(again, tip) << "the pool hands the same tip out again";
  // Alpha was left at 0 before the tip went back to the pool, so without the reset in Show the
  // reused tip would be invisible.
  EXPECT_EQ(again->canvasGroup->alpha(), 1);
  again->onDestroy();
}

}  // namespace
