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

namespace head_title_test {

using namespace actor_fixture;

// A main camera at (0, 1, -5) looking along +z and the UI camera, beside the local player
// at (0, 1, 0).
class HeadTitles : public HuntingFixture {
 protected:
  void SetUp() override {
    HuntingFixture::SetUp();
    Ref<GameObject> main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->transform()->SetPosition(Vector3(0, 1, -5));
    cam = main->AddComponent<Camera>().Get();
    Ref<GameObject> ui = GameObject::Create("UICamera");
    ui->transform()->SetPosition(Vector3(0, 0, -100));
    Camera* u = ui->AddComponent<Camera>().Get();
    u->orthographic = true;
  }
  void TearDown() override {
    DataManager::titleDataProvider = nullptr;
    HuntingFixture::TearDown();
  }
  // A title straight from the pool, bound to no actor.
  static Ref<HeadTitleController> Title(uint32_t bits = 3) {
    Ref<HeadTitleController> t = HeadTitleControllerPool::instance().pool.Get();
    t->Init(nullptr, bits, true);
    return t;
  }
  Camera* cam = nullptr;
};

TEST_F(HeadTitles, ShownOnlyNearTheLocalPlayerAndInView) {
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
    t->onUpdate();
    EXPECT_EQ(t->inView, c.shown) << c.what;
    EXPECT_EQ(Util::IsValidPos(t->gameObject()->transform()), c.shown) << c.what;
  }
}

TEST_F(HeadTitles, PlacedThroughBothCamerasOnWholeUnits) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  m->SetPosition(Vector3(1.3f, 1, 7));
  t->onUpdate();
  ASSERT_TRUE(t->inView);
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
  ActorMgr::localPlayer = nullptr;
  m->SetPosition(Vector3(0, 1, 500));
  t->onUpdate();
  EXPECT_TRUE(t->inView);
  EXPECT_EQ(t->gameObject()->transform()->position(), before);
}

TEST_F(HeadTitles, ACustomOnlyTitleIsStillPlaced) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  t->showType = 256;
  t->bUselbl = t->bUseImage = t->bUseEffect = false;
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
    HeadTitleControllerPool::instance().pool.Put(t);
  }
  Ref<HeadTitleController> t = Title(7);
  t->updateHuDun(5, 10);
  EXPECT_TRUE(t->huDunBarVisible);
  EXPECT_FLOAT_EQ(t->huDunBarValue, 0.5f);
  t->updateHuDun(0, 0);
  EXPECT_EQ(t->maxHuDun, 0);
  EXPECT_FALSE(t->huDunBarVisible);
}

TEST_F(HeadTitles, LayoutHeights) {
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
    if (c.bits & HeadTitleController::kShowName) {
      EXPECT_EQ(t->namePos.y, c.nameY) << c.what;
      EXPECT_EQ(t->unionPos.y, c.unionY) << c.what;
      EXPECT_EQ(t->celebrityPos.y, c.celebrityY) << c.what;
      EXPECT_EQ(t->titleEftPos.y, c.effectY) << c.what;
    }
    EXPECT_EQ(t->unionVisible, (c.bits & 1) && *c.unionName) << c.what;
    HeadTitleControllerPool::instance().pool.Put(t);
  }
}

TEST_F(HeadTitles, TitleIconWidthIsCappedAt75) {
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
  Ref<HeadTitleController> t = Title(0);
  t->ShowAnger(-1);
  EXPECT_FALSE(t->angerVisible);
  t->ShowAnger(0);
  EXPECT_TRUE(t->angerVisible);
  EXPECT_EQ(t->angerValue, 0);
  t->ShowAnger(-1);
  EXPECT_FALSE(t->angerVisible);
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
  TitleDataProvider table;
  table.titleInfos.Set(7, {7, 607});
  table.titleInfos.Set(9, {9, 608});
  DataManager::titleDataProvider = &table;
  EffectDataProvider effects;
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
  t->SetTitleEffect(0);

  Ref<GameObject> host = GameObject::Create("GameManager");  // where the managers live
  Ref<EffectManager> fx = AppFacade::Instance()->AddManager<EffectManager>("EffectManager");
  Ref<UIEffectManager> ui = AppFacade::Instance()->AddManager<UIEffectManager>(ManagerName::UIEffect);
  ui->UseEffectManager(fx.Get());
  // The effects' assets stay loading: the test looks at which effect plays, not at its model.
  fx->loadAsset = [](const std::string&, const std::string&, std::function<void(const ResourceManager::Objects&)>) {};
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
  AppFacade::Instance()->RemoveManager(ManagerName::UIEffect);
  AppFacade::Instance()->RemoveManager("EffectManager");
  DataManager::effectDataProvider = nullptr;
}

TEST_F(HeadTitles, CastBarRunsLinearlyAndRestarts) {
  Ref<HeadTitleController> t = Title();
  Frame();
  const float start = Time::time();
  t->ShowCastProgress(2, 1);
  struct Step {
    float at;
    bool shown;
    float fill;
  } steps[] = {{0.5f, true, 0.25f}, {1.0f, true, 0.5f}, {2.0f, true, 1}, {2.1f, false, 1}};
  for (const Step& s : steps) {
    while (Time::time() < start + s.at - 1e-4f) Frame();
    t->onUpdate();
    EXPECT_EQ(t->castVisible, s.shown) << s.at;
    EXPECT_NEAR(t->castFill, s.fill, 0.03f) << s.at;
  }
  t->ShowCastProgress(2, 1);
  t->onUpdate();
  EXPECT_TRUE(t->castVisible);
  EXPECT_NEAR(t->castFill, 0, 1e-4f);
  Frame();
  t->ShowCastProgress(2, 1);  // a second call during the first starts again at 0
  t->onUpdate();
  EXPECT_NEAR(t->castFill, 0, 1e-4f);
}

TEST_F(HeadTitles, ReuseWithInitVisibleFalseHidesTheCopy) {
  Monster* m = Make(5);
  Ref<HeadTitleController> t = m->headTitleComp;
  m->SetPosition(Vector3(0, 1, 5));
  t->onUpdate();
  ASSERT_TRUE(t->gameObject()->activeSelf());
  t->OnDestroy();
  EXPECT_FALSE(Util::IsValidPos(t->gameObject()->transform()));
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_FALSE(t->TopChangeHandle);
  t->Init(m, 3, false);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FALSE(t->Visible());
  EXPECT_FALSE(Util::IsValidPos(t->gameObject()->transform()));
  EXPECT_EQ(t->curHp, -1);
  EXPECT_EQ(t->offsetPos, Vector3(0, 2, 0));
}

TEST(TitleTable, ALaterRowWinsAndUnknownIdsHaveNone) {
  TitleDataProvider table;
  table.titleInfos.Set(7, {7, 1});
  table.titleInfos.Set(7, {7, 2});
  ASSERT_TRUE(table.GetTitleInfo(7));
  EXPECT_EQ(table.GetTitleInfo(7)->nEffectId, 2u);
  EXPECT_EQ(table.GetTitleInfo(0), nullptr);
}

class TitlePool : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ResetUIPools();
    pool.set_minReserveCount(60);
    pool.latten() = 60;
  }
  void TearDown() override {
    ResetUIPools();
    Engine::Reset();
  }
  // Takes n titles (the reserve first) and puts them all back now.
  void CycleOut(int n) {
    std::vector<Ref<HeadTitleController>> out;
    for (int i = 0; i < n; ++i) out.push_back(pool.pool.Get());
    for (auto& t : out) pool.pool.Put(t);
  }
  HeadTitleControllerPool& pool = HeadTitleControllerPool::instance();
};

TEST_F(TitlePool, IdleTitlesAboveTheReserveAreFreedOverTime) {
  const float now = Time::time();
  CycleOut(60);
  pool.FrameUpdate(now + 100);
  HeadTitleControllerPool::ClearMemoryProc();
  EXPECT_EQ(pool.pool.Count(), 60);

  CycleOut(65);
  ASSERT_EQ(pool.pool.Count(), 65);
  pool.FrameUpdate(now + 10);  // returned 10 s before: kept
  EXPECT_EQ(pool.pool.Count(), 65);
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

class TalkBubbles : public HeadTitles {
 protected:
  // The times (from the first frame) at which the bubble became visible, over the span.
  std::vector<float> Displays(TalkController* talk, float span) {
    std::vector<float> starts;
    const float t0 = Time::time();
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
  EXPECT_EQ(talk->anchoredPosition, Vector2(53, static_cast<float>(title->Height()) - 20));
  EXPECT_EQ(talk->offsetPos, title->offsetPos);
  m->ShowHeadInfo(false);
  EXPECT_EQ(talk->offsetPos, Vector3::up() * m->GetBodyHeight());
  EXPECT_FALSE(talk->attachedToTitle);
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
  sound->loadClip = [&](const std::string& path, bool, bool, const std::string&,
                        std::function<bool(Ref<AudioClip>)>) { clips.push_back(path); };
  Monster* m = Make(5);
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
  Ref<TalkController> talk(a->GetTalkController(false));
  ASSERT_TRUE(talk->visible);
  talk->OnDestroy();
  EXPECT_FALSE(Util::IsValidPos(talk->gameObject()->transform()));
  EXPECT_FALSE(talk->Saying());
  Monster* b = Make(6);
  talk->Init(b);
  EXPECT_FALSE(talk->visible);
  EXPECT_FALSE(talk->gameObject()->activeSelf());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(talk->visible);
}

TEST_F(TalkBubbles, TheCopyOfTheTemplateShowsTheLineAndSitsBesideTheTitle) {
  RegisterUITemplateComponents();
  std::ifstream f(OvyraTest::SamplesDir() / "bundles" / "src" / "talk_component.json");
  std::stringstream text;
  text << f.rdbuf();
  Ref<Template> bubble = Template::Parse("TalkComponent", text.str());
  ASSERT_TRUE(bubble);
  PooledUIObject::getPrefabObject = [&](const std::string&, const std::string& name) -> Ref<GameObject> {
    return name == TalkController::kTemplateName ? bubble->Instantiate() : nullptr;
  };
  // The talk root lives on the UI's back layer.
  Ref<GameObject> canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
  ASSERT_TRUE(LogicManager::TalkPanel());
  ASSERT_EQ(TalkControllerPool::instance().pool.Count(), 0) << "a fresh bubble is made";
  Monster* m = Make(5);
  m->headTitleComp->UpdateName("Wu", "", "");
  m->Say("hello <b>there</b>", 1, 1, 1, 0);
  TalkController* talk = m->GetTalkController(false);
  PooledUIObject::getPrefabObject = nullptr;
  ASSERT_TRUE(talk->txtSay) << "the bubble copies the template";
  GameObject* copy = talk->gameObject();
  EXPECT_EQ(copy->transform()->parent()->gameObject(), LogicManager::TalkPanel());
  EXPECT_FALSE(copy->GetComponent<CanvasRenderer>());
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(talk->txtSay->text, talk->content);
  EXPECT_EQ(talk->rectCenter->anchoredPosition(),
            Vector2(53, static_cast<float>(m->headTitleComp->Height()) - 20));
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_FALSE(copy->activeSelf()) << "hidden after its one display";
}

}  // namespace head_title_test
