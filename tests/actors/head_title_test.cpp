// Head titles over actors, their pool and the title table, and talk bubbles.
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/ui/UIControls.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "fx/UIEffectManager.h"
#include "resources/ResourceManager.h"
#include "fx/SoundManager.h"
#include "scene/SceneProviders.h"
#include "tests/actors/actor_fixture.h"
#include "tests/support/SourceTree.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"

namespace head_title_test {

using namespace actor_fixture;

// A main camera at (0, 1, -5) looking along +z and the UI camera, beside the local player
// at (0, 1, 0).
class HeadTitles : public HuntingFixture {
 protected:
  // The base fixture runs first, because the cameras are added to the scene it sets up. With the
  // main camera at z -5 and the player at z 0, an actor on the z axis is 5 units deeper in the
  // view than it is far from the player, and the visibility cases rely on that gap.
  void SetUp() override {
    HuntingFixture::SetUp();
    Ref<GameObject> main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->transform()->SetPosition(Vector3(0, 1, -5));
    cam = main->AddComponent<Camera>().Get();
    Ref<GameObject> ui = GameObject::Create("UICamera");
    ui->transform()->SetPosition(Vector3(0, 0, -100));
    Camera* u = ui->AddComponent<Camera>().Get();
    // An orthographic camera gives the same world x and y for a screen point at any depth, so the
    // depth of 1 that the tests pass to ScreenToWorldPoint affects z alone.
    u->orthographic = true;
  }
  // The title provider is a static pointer that a test may aim at a table on its own stack. It is
  // cleared before the base teardown so that nothing running there can follow it to a table that
  // no longer exists.
  void TearDown() override {
    DataManager::titleDataProvider = nullptr;
    HuntingFixture::TearDown();
  }
  // A title straight from the pool, bound to no actor.
  static Ref<HeadTitleController> Title(uint32_t bits = 3) {
    // Bit 1 of the mask is the name and bit 2 the HP bar, so the default of 3 asks for both. The
    // last argument of Init is the initial visibility.
    Ref<HeadTitleController> t = HeadTitleControllerPool::instance().pool.Get();
    t->Init(nullptr, bits, true);
    return t;
  }
  // A plain pointer to a component owned by its game object, kept so that tests can move the far
  // plane and project points themselves.
  Camera* cam = nullptr;
};

TEST_F(HeadTitles, ShownOnlyNearTheLocalPlayerAndInView) {
  // Two limits are told apart here. The distance limit is measured from the player: 30 is still
  // shown, 30.01 is not. The view limit is measured from the camera at z -5: with a far plane of
  // 20, an actor at z 20 is 25 deep and hidden, while one at z 14 is 19 deep and shown. At z -10
  // the actor is just 10 units from the player, so being behind the camera is what hides it.
  struct Case {
    const char* what;
    Vector3 at;
    float far;
    bool shown;
  } cases[] = {
      {"30 units away", {0, 1, 30}, 1000, true},
      {"30.01 units away", {0, 1, 30.01f}, 1000, false},
      {"behind the camera", {0, 1, -10}, 1000, false},
      {"beyond the far plane", {0, 1, 20}, 20, false},
      {"just inside it", {0, 1, 14}, 20, true},
  };
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  ASSERT_TRUE(t && t->gameObject());
  for (const Case& c : cases) {
    cam->farClipPlane = c.far;
    m->SetPosition(c.at);
    // One title goes through all the cases in turn, so the last row also proves that a title
    // hidden by the rows before it comes back.
    t->onUpdate();
    EXPECT_EQ(t->inView, c.shown) << c.what;
    // Out-of-view titles are hidden by moving them to an invalid position, not by deactivating the
    // object, so the transform is asked here and not activeSelf.
    EXPECT_EQ(Util::IsValidPos(t->gameObject()->transform()), c.shown) << c.what;
  }
}

TEST_F(HeadTitles, PlacedThroughBothCamerasOnWholeUnits) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  m->SetPosition(Vector3(1.3f, 1, 7));
  t->onUpdate();
  ASSERT_TRUE(t->inView);
  // The expected place is computed independently of the title: actor position plus offset, to the
  // screen through the main camera, then back to the world through the UI camera. The result is
  // floored and not truncated, which matters left of or below the origin: -0.5 becomes -1, not 0.
  const Vector3 w = m->GetPositon() + t->offsetPos;
  const Vector3 s = cam->WorldToScreenPoint(w);
  const Vector3 u = LogicManager::UiCamera()->ScreenToWorldPoint(Vector3(s.x, s.y, 1));
  EXPECT_EQ(t->uiPos, Vector2(std::floor(u.x), std::floor(u.y)));
  const Vector3 placed = t->gameObject()->transform()->localPosition();
  EXPECT_EQ(placed.x, std::floor(u.x));
  EXPECT_EQ(placed.y, std::floor(u.y));
}

TEST_F(HeadTitles, WithoutALocalPlayerNothingMovesOrHides) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  m->SetPosition(Vector3(0, 1, 5));
  t->onUpdate();
  ASSERT_TRUE(t->inView);
  const Vector3 before = t->gameObject()->transform()->position();
  // The title was placed in view first. The actor then goes to 500 units, far past the limit of
  // 30, so a title that stays put shows that a missing player skips the whole update and is not
  // treated as being out of range.
  ActorMgr::localPlayer = nullptr;
  m->SetPosition(Vector3(0, 1, 500));
  t->onUpdate();
  EXPECT_TRUE(t->inView);
  EXPECT_EQ(t->gameObject()->transform()->position(), before);
}

TEST_F(HeadTitles, ACustomOnlyTitleIsStillPlaced) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  // 256 is the bit that ShowCustom(1, true) sets. It is written directly, with the label, image
  // and effect flags off, so custom content is the one reason left to place this title.
  t->showType = 256;
  t->bUselbl = t->bUseImage = t->bUseEffect = false;
  // The call matters beyond its result: the root is placed by onUpdate once its transform has been
  // asked for, and the checks below look at the root.
  Transform* root = t->GetUITransform();
  m->SetPosition(Vector3(0, 1, 5));
  t->onUpdate();
  EXPECT_TRUE(t->inView);
  EXPECT_TRUE(Util::IsValidPos(root));
  const Vector3 first = root->position();
  m->SetPosition(Vector3(2, 1, 5));
  t->onUpdate();
  EXPECT_NE(root->position(), first);
  t->showType = 0;  // nothing to show: hidden
  t->onUpdate();
  EXPECT_FALSE(Util::IsValidPos(root));
}

TEST_F(HeadTitles, BarValues) {
  // A non-zero HP never draws less than 0.035 of the bar: 1 of 1,000,000 is 0.000001 and is raised
  // to 0.035, while 0 stays 0. A maximum of 0 gives an empty bar instead of a division by zero. A
  // maximum of -1 means "not given": with none stored the bar shows the minimum, and with 200
  // stored, 50 gives 50 / 200 = 0.25.
  struct Case {
    const char* what;
    std::function<void(HeadTitleController&)> act;
    float bar;
  } cases[] = {
      {"before any HP: full", [](HeadTitleController&) {}, 1},
      {"1 of 1,000,000", [](HeadTitleController& t) { t.initHpInfo(HpBarType::eRed, 1, 1000000); }, 0.035f},
      {"0 of 100", [](HeadTitleController& t) { t.initHpInfo(HpBarType::eRed, 0, 100); }, 0},
      {"maximum 0", [](HeadTitleController& t) { t.initHpInfo(HpBarType::eRed, 0, 0), t.updateHp(70, 0); }, 0},
      {"maximum still -1", [](HeadTitleController& t) { t.updateHp(50, -1); }, 0.035f},
      {"a later -1 keeps the maximum",
       [](HeadTitleController& t) { t.initHpInfo(HpBarType::eRed, 10, 200), t.updateHp(50, -1); }, 0.25f},
  };
  for (const Case& c : cases) {
    Ref<HeadTitleController> t = Title();
    t->Load();
    c.act(*t);
    EXPECT_TRUE(t->hpBarVisible) << c.what;
    EXPECT_FLOAT_EQ(t->hpBarValue, c.bar) << c.what;
    // The pool hands out the last returned title first, so the next case runs on this same object.
    // Each row therefore also depends on Init clearing the HP and maximum left by the row before.
    HeadTitleControllerPool::instance().pool.Put(t);
  }
  // The mask 7 adds bit 4 to the name and HP bits for the shield bar checked below.
  Ref<HeadTitleController> t = Title(7);
  t->updateHuDun(5, 10);
  EXPECT_TRUE(t->huDunBarVisible);
  EXPECT_FLOAT_EQ(t->huDunBarValue, 0.5f);
  // A shield maximum of 0 is stored as it is and means that there is no shield: the bar is hidden,
  // not drawn empty.
  t->updateHuDun(0, 0);
  EXPECT_EQ(t->maxHuDun, 0);
  EXPECT_FALSE(t->huDunBarVisible);
}

TEST_F(HeadTitles, LayoutHeights) {
  // The lines are 25 apart and start at 12 above an HP bar, or at 0 without one. In the rows with
  // a name, the effect sits at the start plus 50, plus 25 for a non-empty union and 25 for a
  // non-empty celebrity: 12 + 50 + 25 + 25 = 112 with all three lines, 0 + 50 + 25 = 75 for the
  // name-only row with its union. The total height equals that effect position; with HP alone it
  // is 12.
  struct Case {
    const char* what;
    uint32_t bits;
    const char *unionName, *celebrity;
    float nameY, unionY, celebrityY, effectY;
    uint32_t height;
  } cases[] = {
      {"HP and name", 3, "", "", 12, 37, 12, 62, 62},
      {"all three lines", 3, "Clan", "Hero", 12, 37, 62, 112, 112},
      {"no union line", 3, "", "Hero", 12, 37, 12, 87, 87},
      {"name only", 1, "Clan", "", 0, 25, 50, 75, 75},
      {"HP only", 2, "Clan", "Hero", 0, 0, 0, 30, 12},
  };
  for (const Case& c : cases) {
    Ref<HeadTitleController> t = Title(c.bits);
    t->UpdateName("Wu", c.unionName, c.celebrity);
    EXPECT_EQ(t->Height(), c.height) << c.what;
    // Line positions are compared for titles with the name bit. The HP-only row is judged by its
    // height and by its union line staying hidden.
    if (c.bits & HeadTitleController::kShowName) {
      EXPECT_EQ(t->namePos.y, c.nameY) << c.what;
      EXPECT_EQ(t->unionPos.y, c.unionY) << c.what;
      EXPECT_EQ(t->celebrityPos.y, c.celebrityY) << c.what;
      EXPECT_EQ(t->titleEftPos.y, c.effectY) << c.what;
    }
    // The union line needs both the name bit and some text. The HP-only row has "Clan" as its
    // union and still expects nothing shown.
    EXPECT_EQ(t->unionVisible, (c.bits & 1) && *c.unionName) << c.what;
    HeadTitleControllerPool::instance().pool.Put(t);
  }
}

TEST_F(HeadTitles, TitleIconWidthIsCappedAt75) {
  // The icon is centred left of the name and the name moves right to make room. For a 120-wide
  // texture the width is capped at 75: icon x is 10 - (40 + 75) / 2 - 37.5 = -85 and name x is 75
  // / 2 - 10 = 27.5. A 60-wide one is used uncapped: 10 - 50 - 30 = -70 and 60 / 2 - 10 = 20.
  struct Case {
    float texture, name, iconX, nameX;
  } cases[] = {{120, 40, 10 - (40 + 75) * 0.5f - 37.5f, 27.5f}, {60, 40, 10 - 50 - 30, 20}};
  for (const Case& c : cases) {
    Ref<HeadTitleController> t = Title();
    t->SetTouxianIconId(3);
    t->OnTouxianIconLoaded(c.texture, c.name);
    EXPECT_EQ(HeadTitleController::TouxianWidth(c.texture), c.texture > 75 ? 75 : c.texture);
    EXPECT_FLOAT_EQ(t->imgTouxianPos.x, c.iconX);
    EXPECT_FLOAT_EQ(t->imgTouxianPos.y, -25.5f);
    EXPECT_FLOAT_EQ(t->namePos.x, c.nameX);
    t->UpdateName("Wu", "", "");  // the layout keeps the icon's x for the name
    EXPECT_FLOAT_EQ(t->namePos.x, c.nameX);
  }
}

TEST_F(HeadTitles, AngerAndCustomBits) {
  // Starting with no bits lets the loop below compare the whole showType with a single custom bit,
  // and with 0 once that bit is cleared.
  Ref<HeadTitleController> t = Title(0);
  t->ShowAnger(-1);
  EXPECT_FALSE(t->angerVisible);
  // Zero is a real anger value and is shown; -1 is the value that hides it. A check for "greater
  // than zero" would lose this case.
  t->ShowAnger(0);
  EXPECT_TRUE(t->angerVisible);
  EXPECT_EQ(t->angerValue, 0);
  t->ShowAnger(-1);
  EXPECT_FALSE(t->angerVisible);
  // Custom index n uses bit n + 7, so 1 gives bit 8 (256) and 24 gives bit 31. The position wraps
  // at 32: index 33 gives 40, which becomes bit 8 again. C++ leaves a 32-bit shift by 40
  // undefined, so the wrap has to be applied to the count itself.
  struct Case {
    int32_t idx;
    uint32_t bit;
  } bits[] = {{1, 256}, {2, 512}, {24, 1u << 31}, {33, 256}};
  for (const Case& c : bits) {
    t->ShowCustom(c.idx, true);
    EXPECT_EQ(t->showType, c.bit) << c.idx;
    t->ShowCustom(c.idx, false);
    EXPECT_EQ(t->showType, 0u) << c.idx;
  }
}

TEST_F(HeadTitles, TitleEffectsComeFromTheTitleTable) {
  // Both tables live on this test's stack while static pointers refer to them. The effect pointer
  // is cleared at the end of the test and the title pointer in TearDown, so an early exit from the
  // test must not skip either one.
  TitleDataProvider table;
  table.titleInfos.Set(7, {7, 607});
  table.titleInfos.Set(9, {9, 608});
  DataManager::titleDataProvider = &table;
  EffectDataProvider effects;
  // Both effects use the same asset, so the effect id is the one thing that tells them apart in
  // the checks below.
  for (uint16_t id : {607, 608}) {
    CommonEffectData d;
    d.Id = id;
    d.AssetBundleName = "effect/ui";
    d.AssetName = "TitleGlow";
    d.BuildVariantNames();
    effects.m_effects.Set(id, d);
  }
  DataManager::effectDataProvider = &effects;
  Ref<HeadTitleController> t = Title();
  // Without the UI effect manager the effect is only recorded.
  t->SetTitleEffect(9);
  EXPECT_TRUE(t->titleEffectVisible);
  EXPECT_FALSE(t->titleEffect);
  // Drops the recorded id 9, so that the calls made once the managers exist begin from a title
  // without an effect.
  t->SetTitleEffect(0);

  Ref<GameObject> host = GameObject::Create("GameManager");  // where the managers live
  Ref<EffectManager> fx = AppFacade::Instance()->AddManager<EffectManager>("EffectManager");
  Ref<UIEffectManager> ui = AppFacade::Instance()->AddManager<UIEffectManager>(ManagerName::UIEffect);
  ui->UseEffectManager(fx.Get());
  // The effects' assets stay loading: the test looks at which effect plays, not at its model.
  fx->loadAsset = [](const std::string&, const std::string&, std::function<void(const ResourceManager::Objects&)>) {};
  // The cast of an empty titleEffect yields null, so -1 stands for "nothing is playing" and cannot
  // be mistaken for 607 or 608.
  auto playing = [&]() -> int {
    auto* e = dynamic_cast<UIEffectInstance*>(t->titleEffect.Get());
    return e ? e->GetId() : -1;
  };
  t->SetTitleEffect(7);
  t->SetTitleEffect(7);  // the same id again plays nothing more
  EXPECT_EQ(playing(), 607);
  EXPECT_EQ(ui->Count(), 1u);
  EXPECT_TRUE(t->titleEffectVisible);
  t->SetTitleEffect(9);
  EXPECT_EQ(playing(), 608);
  EXPECT_EQ(ui->Count(), 1u) << "the earlier effect is gone";
  t->SetTitleEffect(4);  // no row: the old one goes, none plays, the id stays
  EXPECT_EQ(ui->Count(), 0u);
  EXPECT_EQ(t->nTitleId, 4u);
  EXPECT_FALSE(t->titleEffectVisible);
  EXPECT_FALSE(t->titleEffect);
  t->SetTitleEffect(0);
  EXPECT_EQ(t->nTitleId, 0u);
  // The UI effect manager goes before the effect manager, whose raw pointer it was given through
  // UseEffectManager. The provider is cleared after both, so neither outlives it.
  AppFacade::Instance()->RemoveManager(ManagerName::UIEffect);
  AppFacade::Instance()->RemoveManager("EffectManager");
  DataManager::effectDataProvider = nullptr;
}

TEST_F(HeadTitles, WithoutACastBarTheCastShowsNothing) {
  Ref<HeadTitleController> t = Title();
  t->ShowCastProgress(2, 1);
  EXPECT_FALSE(t->castVisible);
  // No sequence may be started when there is no bar to fill, since it would have nothing to drive
  // and would still need to be killed later.
  EXPECT_FALSE(t->mTween);
}

TEST_F(HeadTitles, ReuseWithInitVisibleFalseHidesTheCopy) {
  Monster* m = Make(5);
  Ref<HeadTitleController> t = m->headTitleComp;
  m->SetPosition(Vector3(0, 1, 5));
  t->onUpdate();
  ASSERT_TRUE(t->gameObject()->activeSelf());
  // OnDestroy is the step that retires a title for reuse: it moves the title out of sight but
  // leaves its object active, and drops the TopChangeHandle. Deactivating the object is left to
  // the next Init, depending on its visibility argument.
  t->OnDestroy();
  EXPECT_FALSE(Util::IsValidPos(t->gameObject()->transform()));
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_FALSE(t->TopChangeHandle);
  t->Init(m, 3, false);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FALSE(t->Visible());
  EXPECT_FALSE(Util::IsValidPos(t->gameObject()->transform()));
  // -1 marks HP that has not been reported yet. It and the default offset of 2 units up have to be
  // restored by Init, or the next owner would begin with values of the previous one.
  EXPECT_EQ(t->curHp, -1);
  EXPECT_EQ(t->offsetPos, Vector3(0, 2, 0));
}

TEST(TitleTable, ALaterRowWinsAndUnknownIdsHaveNone) {
  TitleDataProvider table;
  table.titleInfos.Set(7, {7, 1});
  table.titleInfos.Set(7, {7, 2});
  // Stops the test before the pointer is used below. An id without a row gives null, as the last
  // check shows, so callers have to test the result.
  ASSERT_TRUE(table.GetTitleInfo(7));
  EXPECT_EQ(table.GetTitleInfo(7)->nEffectId, 2u);
  EXPECT_EQ(table.GetTitleInfo(0), nullptr);
}

// Exercises the freeing rules of the title pool without actors or cameras. The pool is a
// singleton, so titles and settings would leak between tests if they were not reset around each
// one.
class TitlePool : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ResetUIPools();
    // Keeps 60 titles in reserve and lets a surplus one stay idle for 60 seconds before it may be
    // freed. Both are set for each test because they live in the shared pool.
    pool.set_minReserveCount(60);
    pool.latten() = 60;
  }
  void TearDown() override {
    // The reverse of the order in SetUp: the pools let go of their titles first, and the engine is
    // reset afterwards.
    ResetUIPools();
    Engine::Reset();
  }
  // Takes n titles (the reserve first) and puts them all back now.
  void CycleOut(int n) {
    std::vector<Ref<HeadTitleController>> out;
    // All n titles are held before the first goes back. Returning each at once would hand out the
    // same title again, and the pool would never grow to n.
    for (int i = 0; i < n; ++i) out.push_back(pool.pool.Get());
    for (auto& t : out) pool.pool.Put(t);
  }
  HeadTitleControllerPool& pool = HeadTitleControllerPool::instance();
};

TEST_F(TitlePool, IdleTitlesAboveTheReserveAreFreedOverTime) {
  // No frame is run in this test, so the clock stands still and titles are returned at this time.
  // The later times are simulated by the arguments of FrameUpdate.
  const float now = Time::time();
  CycleOut(60);
  // Exactly the reserve is idle here, so neither a long wait nor a memory release may free a
  // title.
  pool.FrameUpdate(now + 100);
  HeadTitleControllerPool::ClearMemoryProc();
  EXPECT_EQ(pool.pool.Count(), 60);

  CycleOut(65);
  ASSERT_EQ(pool.pool.Count(), 65);
  pool.FrameUpdate(now + 10);  // returned 10 s before: kept
  EXPECT_EQ(pool.pool.Count(), 65);
  // One title goes per check, not the whole surplus. The wait until the next check is 10 seconds
  // divided by the surplus counted before freeing, 65 - 60 = 5, so a smaller surplus drains more
  // slowly. That puts the next check at 63: 62.9 frees nothing and 63.1 frees one.
  pool.FrameUpdate(now + 61);
  EXPECT_EQ(pool.pool.Count(), 64);
  pool.FrameUpdate(now + 61.1f);  // the next check is 10 / 5 = 2 s later
  pool.FrameUpdate(now + 62.9f);
  EXPECT_EQ(pool.pool.Count(), 64);
  pool.FrameUpdate(now + 63.1f);
  EXPECT_EQ(pool.pool.Count(), 63);
}

TEST_F(TitlePool, MemoryReleaseFreesTheSurplusAtOnce) {
  CycleOut(65);
  // Unlike FrameUpdate, this ignores both the idle time and the one-per-check pace: all five
  // surplus titles go although they were returned just now. The reserve setting itself stays at
  // 60.
  HeadTitleControllerPool::ClearMemoryProc();
  EXPECT_EQ(pool.pool.Count(), 60);
  EXPECT_EQ(pool.minReserveCount(), 60);
}

TEST_F(TitlePool, TheLastReturnedIsTakenFirst) {
  Ref<HeadTitleController> a = pool.pool.Get(), b = pool.pool.Get();
  pool.pool.Put(a);
  pool.pool.Put(b);
  EXPECT_EQ(pool.pool.Get(), b);
  EXPECT_EQ(pool.pool.Get(), a);
}

// Titles copied from the sample's "HeadTitleComp" template under the UI's back layer.
class HeadTitleCopies : public HeadTitles {
 protected:
  void SetUp() override {
    HeadTitles::SetUp();
    RegisterUITemplateComponents();
    RegisterUIWidgetTemplateComponents();
    titleTemplate = Template::Parse("HeadTitleComp", OvyraTest::BundleSource("head_title_comp.json"));
    ASSERT_TRUE(titleTemplate);
    // The hook is static while the lambda captures this fixture, so TearDown has to clear it. Each
    // request is recorded in asked, which lets tests count how many copies were made; a name other
    // than the title's gets null.
    PooledUIObject::getPrefabObject = [this](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
      asked.push_back(bundle + "/" + name);
      return name == HeadTitleController::kTemplateName ? titleTemplate->Instantiate() : nullptr;
    };
    // The sprite's name joins bundle and sprite name with a colon, so a test can read back which
    // image was requested.
    PooledUIObject::getSprite = [](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
      return MakeRef<Sprite>(bundle + ":" + name, nullptr, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f));
    };
    // The canvas and its "BackLayer" child have to exist before the assertion below asks
    // LogicManager for the title root.
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
    ASSERT_TRUE(LogicManager::HeadTitle());
    // A title already waiting in the pool could date from before the template hook was set and
    // have no copy, so the pool must be empty.
    ASSERT_EQ(HeadTitleControllerPool::instance().pool.Count(), 0) << "a fresh title is made";
  }
  void TearDown() override {
    PooledUIObject::getPrefabObject = nullptr;
    PooledUIObject::getSprite = nullptr;
    HeadTitleController::loadIcon = nullptr;
    HeadTitles::TearDown();
  }
  // A missing part counts as not shown. Parts, like whole titles, are hidden by position, so their
  // active flag would not answer this.
  static bool Shown(const Ref<RectTransform>& r) { return r && Util::IsValidPos(r.Get()); }
  // The actor's title with all three lines, a red name and a green-to-blue gradient.
  static Ref<HeadTitleController> Dressed(Monster* m) {
    Ref<HeadTitleController> t = m->headTitleComp;
    t->UpdateName("Wu", "Clan", "Hero");
    t->UpdateNameColor("0xFF0000");
    t->SetGradientColor("00FF00", "0000FF");
    return t;
  }
  Ref<Template> titleTemplate;
  Ref<GameObject> canvas;
  std::vector<std::string> asked;
};

TEST_F(HeadTitleCopies, TheCopySplitsIntoTheThreeSharedLayers) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  ASSERT_TRUE(t->HasCopy());
  EXPECT_EQ(asked, std::vector<std::string>{"UI/Builds/Common/HeadTitleComp"});
  EXPECT_EQ(t->rectTrans->parent()->gameObject(), LogicManager::HeadTitle());
  EXPECT_EQ(t->imageTrans->parent(), LogicManager::HeadTitleImagesTrans());
  EXPECT_EQ(t->labelTrans->parent(), LogicManager::HeadTitleTextsTrans());
  EXPECT_EQ(t->effectTrans->parent(), LogicManager::HeadTitleEffectTrans());
  EXPECT_EQ(t->rectTrans->childCount(), 0) << "the root keeps only what actors parent to it";
  EXPECT_EQ(t->txtUnion->verticalOverflow, Text::VerticalWrapMode::Overflow);
  EXPECT_FALSE(t->imgOtherIcon->activeSelf());
  EXPECT_TRUE(t->huDunSliderTrans->gameObject()->activeSelf());
  EXPECT_EQ(t->GetEffectParent(), t->titleEftGrpTrans.Get());
  // Freed by the pool: the parts go with the copy.
  Ref<HeadTitleController> spare = Title();
  ASSERT_TRUE(spare->HasCopy());
  // Keeps a reference to the images part, so that after the release the test can still ask whether
  // the scene object behind it is alive.
  Ref<RectTransform> images = spare->imageTrans;
  spare->OnDestroy();
  HeadTitleControllerPool::instance().pool.Put(spare);
  HeadTitleControllerPool::instance().ReleaseSurplus();
  Frame();
  EXPECT_FALSE(Alive(images));
  EXPECT_FALSE(spare->HasCopy());
}

TEST_F(HeadTitleCopies, TheCopyShowsTheLinesBarsAndIcons) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  t->UpdateName("Wu", "Clan", "Hero");
  t->UpdateNameColor("0xFF0000");
  t->SetGradientColor("00FF00", "0000FF");
  // The HP type picks the bar's sprite, hpBar1 for green, and 25 of 100 fills a quarter.
  t->initHpInfo(HpBarType::eGreen, 25, 100);
  EXPECT_EQ(t->txtName->text, "Wu");
  EXPECT_EQ(t->txtName->color, Color::red());
  EXPECT_EQ(t->txtUnion->text, "Clan");
  EXPECT_EQ(t->txtCelebrityName->text, "Hero");
  EXPECT_EQ(t->oGradient->topColor.g, 255);
  EXPECT_EQ(t->oGradient->bottomColor.b, 255);
  EXPECT_EQ(t->lblNameTrans->anchoredPosition(), Vector2(0, 12));
  EXPECT_EQ(t->lblUnionTrans->anchoredPosition(), Vector2(0, 37));
  EXPECT_EQ(t->rectTxtCelebrityTrans->anchoredPosition(), Vector2(0, 62));
  EXPECT_FALSE(Shown(t->titleEftGrpTrans)) << "no title effect";
  EXPECT_TRUE(Shown(t->hpSliderTrans));
  EXPECT_FLOAT_EQ(t->hpSlider->value(), 0.25f);
  ASSERT_TRUE(t->hpBar->sprite);
  EXPECT_EQ(t->hpBar->sprite->name(), "UI/Textures/Shared2:hpBar1");
  // The highest shown element of the effect group, union, name and HP bar: the union line.
  EXPECT_FLOAT_EQ(t->GetHeight(), 37 + 25);
  t->UpdateName("Wu", "", "");
  EXPECT_FALSE(Shown(t->lblUnionTrans));
  EXPECT_FLOAT_EQ(t->GetHeight(), 12 + 25);

  // The rows build on each other. Only -1 hides the anger, so -5 is shown as text. The last row
  // hides it again but leaves "-5" in the text, which shows that hiding does not touch the label.
  struct Anger {
    int8_t value;
    bool shown;
    const char* text;
  } angers[] = {{-1, false, ""}, {0, true, "0"}, {-5, true, "-5"}, {-1, false, "-5"}};
  for (const Anger& a : angers) {
    t->ShowAnger(a.value);
    EXPECT_EQ(t->oTextAnger->activeSelf(), a.shown) << int(a.value);
    EXPECT_EQ(t->oImgAnger->activeSelf(), a.shown) << int(a.value);
    EXPECT_EQ(t->txtAnger->text, a.text) << int(a.value);
  }
  // A shield maximum of 0 turns the shield slider off; the other icon shows on top once its
  // texture has arrived.
  t->updateHuDun(0, 0);
  EXPECT_FALSE(t->huDunSlider->gameObject()->activeSelf());
  std::vector<std::string> icons;
  // This loader answers inside the call, so an icon is already visible when the method returns. It
  // captures a local list and is therefore unset again before the test ends.
  HeadTitleController::loadIcon = [&icons](const std::string& path, HeadTitleController::TextureDone done) {
    icons.push_back(path);
    done(MakeRef<Texture2D>(path, 16, 16, std::vector<uint8_t>{}));
  };
  t->ShowOtherImage("flag");
  EXPECT_EQ(icons, std::vector<std::string>{"icons/other/flag.png"});
  EXPECT_TRUE(t->imgOtherIcon->activeSelf());
  EXPECT_FLOAT_EQ(t->imgOtherIconTf->anchoredPosition().y, t->GetHeight());
  t->HideOtherImg();
  EXPECT_FALSE(t->imgOtherIcon->activeSelf());
  t->SetTouxianIconId(4);
  EXPECT_TRUE(t->imgTouxianIcon->activeSelf());
  EXPECT_EQ(icons.back(), "icons/touxian/4.png");
  HeadTitleController::loadIcon = nullptr;
  // Reports a texture size directly instead of through a loader: 120 is capped at 75, which moves
  // the name to 37.5 - 10 = 27.5.
  t->OnTouxianIconLoaded(120, 40);
  EXPECT_EQ(t->imgTouxianTrans->anchoredPosition(), t->imgTouxianPos);
  EXPECT_FLOAT_EQ(t->lblNameTrans->anchoredPosition().x, 27.5f);
}

// A title back from the pool keeps its copy: its Load shows what the new owner stored and
// nothing of the owner before.
TEST_F(HeadTitleCopies, AReusedCopyLoadsTheNewOwnersNameColourAndGradient) {
  Monster* m = Make(5);
  Ref<HeadTitleController> t = Dressed(m);
  ASSERT_TRUE(t->IsLoaded());
  ASSERT_EQ(t->txtCelebrityName->text, "Hero");

  // Loaded before any name: empty lines, the default colour, the union and celebrity hidden.
  t->OnDestroy();
  t->Init(m, 3, true);
  // Init makes a reused title count as not loaded although its copy still exists. Without that,
  // Load would have no reason to overwrite the previous owner's text and colour.
  ASSERT_FALSE(t->IsLoaded());
  t->Load();
  EXPECT_EQ(t->txtName->text, "");
  EXPECT_EQ(t->txtUnion->text, "");
  EXPECT_EQ(t->txtCelebrityName->text, "");
  EXPECT_EQ(t->txtName->color, Util::HexToColor("0xFEF0CB"));
  EXPECT_FALSE(Shown(t->lblUnionTrans));
  EXPECT_FALSE(Shown(t->rectTxtCelebrityTrans));
  EXPECT_EQ(t->lblNameTrans->anchoredPosition(), Vector2(0, 12));

  // A new owner, hidden and without the name bit, stores its name, colour and gradient
  // before the title is loaded, then shows it with its name: the load puts them on the copy.
  t->OnDestroy();
  t->Init(m, 2, false);
  t->UpdateName("Lin", "", "Star");
  t->UpdateNameColor("0x00FF00");
  t->SetGradientColor("FF0000", "FFFF00");
  ASSERT_FALSE(t->IsLoaded());
  t->SetVisible(true);
  t->ShowName(true);
  ASSERT_TRUE(t->IsLoaded());
  EXPECT_EQ(t->txtName->text, "Lin");
  EXPECT_EQ(t->txtName->color, Color::green());
  EXPECT_EQ(t->txtCelebrityName->text, "Star");
  // The gradient stores its ends as byte components, so they are converted to Color before being
  // compared with the parsed value.
  EXPECT_EQ(Color(t->oGradient->topColor), Util::HexToColor("FF0000"));
  EXPECT_EQ(Color(t->oGradient->bottomColor), Util::HexToColor("FFFF00"));
  EXPECT_FALSE(Shown(t->lblUnionTrans));
  EXPECT_EQ(t->rectTxtCelebrityTrans->anchoredPosition(), Vector2(0, 37 - 25));
}

// A copy gone with its scene objects is made again by the next Load, from the template's
// defaults, and shows the stored name, colour and gradient.
TEST_F(HeadTitleCopies, ALoadAfterTheCopyWasLostMakesItAgainWithTheStoredLook) {
  Monster* m = Make(5);
  Ref<HeadTitleController> t = Dressed(m);
  t->OnDestroy();
  // The copy was split over the shared layers, so destroying the root alone would leave three
  // parts behind. The list holds its own references, which keeps them usable while the title's
  // parts disappear.
  for (Ref<RectTransform> part : {t->imageTrans, t->labelTrans, t->effectTrans, t->rectTrans})
    EngineObject::DestroyImmediate(part->gameObject());
  ASSERT_FALSE(t->gameObject());
  t->Init(m, 3, true);
  // Load is not called by hand: Init and a name on a visible title are enough to bring the copy
  // back.
  t->UpdateName("Wu", "Clan", "Hero");
  ASSERT_TRUE(t->HasCopy());
  EXPECT_EQ(asked.size(), 2u) << "a second copy of the template";
  EXPECT_EQ(t->txtName->text, "Wu");
  EXPECT_EQ(t->txtName->color, Util::HexToColor("0xFEF0CB")) << "Init gave the default colour";
  EXPECT_EQ(t->txtCelebrityName->text, "Hero");
  EXPECT_EQ(Color(t->oGradient->topColor), Util::HexToColor("00FF00")) << "the gradient outlives Init";
  EXPECT_EQ(Color(t->oGradient->bottomColor), Util::HexToColor("0000FF"));
}

TEST_F(HeadTitleCopies, ThePartsArePlacedTogetherAndHiddenTogether) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  t->UpdateName("Wu", "", "");
  m->SetPosition(Vector3(1.3f, 1, 7));
  t->onUpdate();
  ASSERT_TRUE(t->inView);
  const Vector3 s = cam->WorldToScreenPoint(m->GetPositon() + t->offsetPos);
  const Vector3 u = LogicManager::UiCamera()->ScreenToWorldPoint(Vector3(s.x, s.y, 1));
  // The labels part is placed at u, its anchored position floored; the images part follows.
  Ref<GameObject> probe = GameObject::Create("probe");
  Ref<RectTransform> pr = probe->AddComponent<RectTransform>();
  // The probe gets the same parent as the labels part, because anchored positions can be compared
  // only within one parent.
  pr->SetParent(LogicManager::HeadTitleTextsTrans(), false);
  pr->SetPosition(u);
  const Vector2 want(std::floor(pr->anchoredPosition().x), std::floor(pr->anchoredPosition().y));
  EXPECT_EQ(t->labelTrans->anchoredPosition(), want);
  EXPECT_EQ(t->imageTrans->anchoredPosition(), want);
  EXPECT_EQ(t->uiPos, want);
  EXPECT_NE(t->rectTrans->position(), u) << "the root is placed only once an actor asked for it";
  // Asking for the root's transform is what makes the next onUpdate place it; before this call the
  // root stays where it was.
  t->GetUITransform();
  t->onUpdate();
  EXPECT_EQ(t->rectTrans->position(), u);
  // 40 units from the player exceeds the limit of 30. All four parts must be hidden, since they
  // sit under different parents and moving one does not move the others.
  m->SetPosition(Vector3(0, 1, 40));
  t->onUpdate();
  for (auto* part : {&t->rectTrans, &t->imageTrans, &t->labelTrans, &t->effectTrans})
    EXPECT_FALSE(Shown(*part));
  // Hidden: the copy is inactive; reused with initVisible false it stays so.
  t->SetVisible(false);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  t->OnDestroy();
  EXPECT_TRUE(t->gameObject()->activeSelf());
  t->Init(m, 3, false);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(t->labelTrans));
}

TEST_F(HeadTitleCopies, TheCastBarFillsInItsSlider) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  t->ShowCastProgress(2, 1);
  EXPECT_EQ(t->castSliderTrans->anchoredPosition(), Vector2(0, -17));
  // The loop stops at the first frame at or past one second, which can overshoot by a frame. A 0.1
  // s frame is 0.05 of a 2 s cast, and the tolerance of 0.06 covers it.
  while (Time::time() - t->castStart < 1) {
    Frame();
    t->onUpdate();
  }
  EXPECT_NEAR(t->castSlider->value(), 0.5f, 0.06f);
  while (Time::time() - t->castStart < 2.1f) {
    Frame();
    t->onUpdate();
  }
  EXPECT_FALSE(Shown(t->castSliderTrans));
}

// The cast bar is a sequence of the frame's tweens: it runs without the title's late step,
// and a second call stops the first for good and starts again at 0.
TEST_F(HeadTitleCopies, TheCastBarIsASequenceThatRunsLinearlyAndRestarts) {
  Ref<HeadTitleController> t = Title();
  ASSERT_TRUE(t->HasCopy());
  Frame();
  const float start = Time::time();
  t->ShowCastProgress(2, 1);
  ASSERT_TRUE(t->mTween);
  // The fill is elapsed time over 2 seconds: 0.5 s gives 0.25. At exactly 2 s the full bar is
  // still shown; it is hidden one frame later and its value stays at 1.
  struct Step {
    float at;
    bool shown;
    float fill;
  } steps[] = {{0.5f, true, 0.25f}, {1.0f, true, 0.5f}, {2.0f, true, 1}, {2.1f, false, 1}};
  for (const Step& s : steps) {
    while (Time::time() < start + s.at - 1e-4f) Frame();
    EXPECT_EQ(Shown(t->castSliderTrans), s.shown) << s.at;
    EXPECT_NEAR(t->castSlider->value(), s.fill, 0.03f) << s.at;
  }
  t->ShowCastProgress(2, 1);
  // Keeps the first sequence alive after the title has replaced it, so its final state can be
  // checked: killed, but not completed, which would have run the bar to its end.
  Ref<Sequence> first = t->mTween;
  EXPECT_NEAR(t->castSlider->value(), 0, 1e-4f);
  Frame();
  Frame();
  t->ShowCastProgress(2, 1);  // a second call during the first starts again at 0
  EXPECT_TRUE(first->IsKilled());
  EXPECT_FALSE(first->IsComplete());
  EXPECT_FALSE(first->recyclable());
  EXPECT_NE(t->mTween, first);
  EXPECT_NEAR(t->castSlider->value(), 0, 1e-4f);
  Frame();
  EXPECT_NEAR(t->castSlider->value(), 0.05f, 0.01f);
  // Returned to the pool mid-cast: the bar stops where it was.
  Ref<Sequence> second = t->mTween;
  t->OnDestroy();
  EXPECT_FALSE(t->mTween);
  EXPECT_TRUE(second->IsKilled());
  // The five frames that follow would add 5 x 0.05 = 0.25 to a running bar, so an unchanged value
  // shows that nothing drives it any more.
  const float left = t->castSlider->value();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(t->castSlider->value(), left);
}

// Object names, and the screen point of the highest shown element with half its height.
TEST_F(HeadTitleCopies, TheHeadScreenPosIsTheHighestShownElement) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  t->SetObjName("Title_5");
  EXPECT_EQ(t->gameObject()->name(), "Title_5");
  t->UpdateName("Wu", "Clan", "");
  m->SetPosition(Vector3(0, 1, 5));
  t->onUpdate();
  ASSERT_TRUE(t->inView);
  Camera* ui = LogicManager::UiCamera();
  // The out parameter starts at -1 so that a result of 0 can be told from one that was never
  // written.
  float half = -1;
  Vector3 at = t->GetHeadScreenPos(half);
  EXPECT_EQ(at, ui->WorldToScreenPoint(t->lblUnionTrans->position())) << "the union line is the highest";
  EXPECT_FLOAT_EQ(half, t->lblUnionTrans->rect().height * 0.5f);
  t->UpdateName("Wu", "", "");
  at = t->GetHeadScreenPos(half);
  EXPECT_EQ(at, ui->WorldToScreenPoint(t->lblNameTrans->position()));
  EXPECT_FLOAT_EQ(half, t->lblNameTrans->rect().height * 0.5f);
  t->SetVisible(false);
  EXPECT_EQ(t->GetHeadScreenPos(half), Vector3());
  EXPECT_EQ(half, 0);
  // Without a copy there is nothing to point at.
  half = -1;
  EXPECT_EQ(MakeRef<HeadTitleController>()->GetHeadScreenPos(half), Vector3());
  EXPECT_EQ(half, 0);
}

class TalkBubbles : public HeadTitles {
 protected:
  // The times (from the first frame) at which the bubble became visible, over the span.
  std::vector<float> Displays(TalkController* talk, float span) {
    std::vector<float> starts;
    const float t0 = Time::time();
    // A bubble already visible at the start counts as a display at 0. After that, only a change
    // from hidden to visible is recorded, so a long display is counted once. Times are rounded to
    // tenths, the length of a frame.
    bool was = talk->visible;
    if (was) starts.push_back(0);
    while (Time::time() < t0 + span) {
      Frame();
      if (talk->visible && !was) starts.push_back(std::round((Time::time() - t0) * 10) / 10);
      was = talk->visible;
    }
    return starts;
  }
};

TEST_F(TalkBubbles, DisplaysAndPauses) {
  struct Case {
    const char* what;
    float time, interval;
    uint8_t count;
    float span;
    std::vector<float> starts;
  } cases[] = {
      {"count 1", 2, 5, 1, 20, {0}},
      {"count 3, time 2, interval 5", 2, 5, 3, 30, {0, 7.1f, 14.2f}},
      {"interval 0", 1, 0, 3, 10, {0, 1.1f, 2.2f}},
  };
  Monster* m = Make(5);
  for (const Case& c : cases) {
    // Say shows the first display at once, so sayCount holds the displays still to come, one less
    // than the count. Starts lie time + interval + one frame apart: 2 + 5 + 0.1 = 7.1 seconds, or
    // 1 + 0 + 0.1 = 1.1 without a pause.
    m->Say("hi", c.time, c.interval, c.count, 0);
    TalkController* talk = m->GetTalkController(false);
    EXPECT_EQ(talk->sayCount, c.count - 1) << c.what;
    // Frame times add up in floats: a display may begin one frame either way.
    const std::vector<float> got = Displays(talk, c.span);
    ASSERT_EQ(got.size(), c.starts.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.starts[i], 0.11f) << c.what << " #" << i;
    EXPECT_FALSE(talk->Saying()) << c.what;
  }
  m->Say("again", 1, 1, 0, 0);  // 100,000 displays
  TalkController* talk = m->GetTalkController(false);
  EXPECT_EQ(talk->sayCount, 99999);
  // With time 1 and interval 1 the starts are 2.1 apart: 0, 2.1, 4.2, 6.3 and 8.4 fall within 10
  // seconds. The first was already taken off by Say, so the other four bring 99,999 down to
  // 99,995.
  EXPECT_EQ(Displays(talk, 10).size(), 5u);
  EXPECT_TRUE(talk->Saying());
  EXPECT_EQ(talk->sayCount, 99995);
}

TEST_F(TalkBubbles, AnchorFollowsTheTitle) {
  Monster* m = Make(5);
  HeadTitleController* title = m->headTitleComp.Get();
  title->UpdateName("Wu", "", "");
  m->Say("hi", 1, 1, 0, 0);
  TalkController* talk = m->GetTalkController(false);
  ASSERT_TRUE(title->Visible());
  // The bubble sits 20 below the top of the title's layout; a title with HP bar and name is 62
  // high, which gives y 42.
  EXPECT_EQ(talk->anchoredPosition, Vector2(53, static_cast<float>(title->Height()) - 20));
  EXPECT_EQ(talk->offsetPos, title->offsetPos);
  m->ShowHeadInfo(false);
  EXPECT_EQ(talk->offsetPos, Vector3::up() * m->GetBodyHeight());
  EXPECT_FALSE(talk->attachedToTitle);
  // The title is moved while the bubble is detached from it. On being attached again the bubble
  // has to read the title's current offset, not the one it had before.
  title->adjustPosition(Vector3(0, 3, 0));
  m->ShowHeadInfo(true);
  EXPECT_TRUE(talk->attachedToTitle);
  EXPECT_EQ(talk->offsetPos, Vector3(0, 3, 0));
  EXPECT_EQ(talk->anchoredPosition, Vector2(53, static_cast<float>(title->Height()) - 20));
}

TEST_F(TalkBubbles, VoicesAreSaidOncePerSaying) {
  Ref<GameObject> gm = GameObject::Create("GameManager");
  Ref<SoundManager> sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
  std::vector<std::string> clips;
  // The loader records the path and never calls back, so the test sees which clips were requested
  // without needing any audio.
  sound->loadClip = [&](const std::string& path, bool, bool, const std::string&,
                        std::function<bool(Ref<AudioClip>)>) { clips.push_back(path); };
  Monster* m = Make(5);
  // The last argument is the voice id: 7 becomes the five-digit file name 00007.ogg, and 0 in the
  // next call asks for no voice. The 30 frames below last 3 seconds, longer than either saying's
  // displays and pauses, so a voice repeated per display would show up as another clip.
  m->Say("hi", 0.5f, 0, 3, 7);
  m->Say("quiet", 0.5f, 0, 1, 0);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(clips, std::vector<std::string>{"sound/other/00007.ogg"});
  const SoundManager::AudioAsset* voice = sound->FindAsset(SoundType::Other, "00007.ogg");
  ASSERT_TRUE(voice);
  ASSERT_EQ(voice->Sessions.size(), 1u);
  EXPECT_EQ(voice->Sessions[0]->Parent.Get(), m->TF);
  AppFacade::Instance()->RemoveManager(ManagerName::Sound);
}

TEST_F(TalkBubbles, ReusedBubblesStartHiddenAndSilent) {
  Monster* a = Make(5);
  a->Say("hi", 5, 1, 0, 0);
  // Holds the bubble across OnDestroy, which lets the test hand the same object to a second actor
  // without going through the pool.
  Ref<TalkController> talk(a->GetTalkController(false));
  ASSERT_TRUE(talk->visible);
  talk->OnDestroy();
  EXPECT_FALSE(Util::IsValidPos(talk->gameObject()->transform()));
  EXPECT_FALSE(talk->Saying());
  Monster* b = Make(6);
  talk->Init(b);
  EXPECT_FALSE(talk->visible);
  EXPECT_FALSE(talk->gameObject()->activeSelf());
  // Runs some frames because a display left over from the first actor would reappear through the
  // per-frame update, not in Init.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(talk->visible);
}

// Bubbles copied from the sample template (its text at font size 20) under the talk root.
class TalkBubbleCopies : public TalkBubbles {
 protected:
  void SetUp() override {
    TalkBubbles::SetUp();
    RegisterUITemplateComponents();
    bubble = Template::Parse("TalkComponent", OvyraTest::BundleSource("talk_component.json"));
    ASSERT_TRUE(bubble);
    // Other names get null, so in these tests the bubbles are copies of a template while the head
    // titles are not.
    PooledUIObject::getPrefabObject = [this](const std::string&, const std::string& name) -> Ref<GameObject> {
      return name == TalkController::kTemplateName ? bubble->Instantiate() : nullptr;
    };
    // The talk root lives on the UI's back layer.
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
    ASSERT_TRUE(LogicManager::TalkPanel());
    // A bubble left in the pool could have been made before the hook was set and would then lack a
    // copy.
    ASSERT_EQ(TalkControllerPool::instance().pool.Count(), 0) << "a fresh bubble is made";
  }
  void TearDown() override {
    PooledUIObject::getPrefabObject = nullptr;
    TalkBubbles::TearDown();
  }
  Ref<Template> bubble;
  Ref<GameObject> canvas;
};

TEST_F(TalkBubbleCopies, TheBoxAndTheBackgroundFitTheLine) {
  // At font size 20 a narrow character is 10 wide, a wide one 20, and a line is 24 high. Thirty
  // narrow characters need 300, so they wrap at 13 per 130-wide line into 13 + 13 + 4: three
  // lines, 72 high. The background adds 30 by 18 around the box, so "hi" gets 50 by 42 and an
  // empty line still has a 30 by 18 background.
  struct Case {
    const char* what;
    std::string line;
    Vector2 box;
  } cases[] = {
      {"a short line", "hi", {20, 24}},
      {"wide characters", "\xE4\xBD\xA0\xE5\xA5\xBD", {40, 24}},
      {"wrapped in the 130-wide box", std::string(30, 'x'), {130, 72}},
      {"two lines", "ab\ncd", {20, 48}},
      {"empty", "", {0, 0}},
  };
  Monster* m = Make(5);
  for (const Case& c : cases) {
    m->Say(c.line, 1, 1, 1, 0);
    TalkController* talk = m->GetTalkController(false);
    ASSERT_TRUE(talk->lblSay && talk->imgSay);
    EXPECT_EQ(talk->lblSay->sizeDelta(), c.box) << c.what;
    auto* bg = dynamic_cast<RectTransform*>(talk->imgSay->transform());
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->sizeDelta(), c.box + Vector2(30, 18)) << c.what;
  }
}

TEST_F(TalkBubbleCopies, TheCopyOfTheTemplateShowsTheLineAndSitsBesideTheTitle) {
  Monster* m = Make(5);
  m->headTitleComp->UpdateName("Wu", "", "");
  m->Say("hello <b>there</b>", 1, 1, 1, 0);
  TalkController* talk = m->GetTalkController(false);
  ASSERT_TRUE(talk->txtSay) << "the bubble copies the template";
  GameObject* copy = talk->gameObject();
  EXPECT_EQ(copy->transform()->parent()->gameObject(), LogicManager::TalkPanel());
  EXPECT_FALSE(copy->GetComponent<CanvasRenderer>());
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(talk->txtSay->text, talk->content);
  EXPECT_EQ(talk->rectCenter->anchoredPosition(),
            Vector2(53, static_cast<float>(m->headTitleComp->Height()) - 20));
  // 15 frames are 1.5 seconds, past the single display of 1 second. The copy is deactivated and
  // not destroyed, so the pointer taken above can still be read.
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_FALSE(copy->activeSelf()) << "hidden after its one display";
}

}  // namespace head_title_test
