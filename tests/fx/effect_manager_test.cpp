// The effect manager: variants, caps, recycling, flying effects, release and failed loads.
#include <cstdlib>
#include <new>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fx/SettingManager.h"
#include "framework/Util.h"
#include "tests/fx/fx_fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Scoped.h"

using namespace fx_fixture;

namespace {

using EffectManagerTest = EffectFixture;

// Level 0 is the quality manager's current level: the high variant while it is at None
// (or absent), whatever the stored setting says.
TEST_F(EffectManagerTest, VariantFollowsLevelQualityManagerAndUIRows) {
  CommonEffectData world = *table.GetEffectInfo(1);
  CommonEffectData ui = *table.GetEffectInfo(3);
  struct Case {
    const CommonEffectData* row;
    int level;
    QualityLevels manager;  // the quality manager's level
    bool ignore;
    const char* name;
  } cases[] = {
      {&world, 0, QualityLevels::None, false, "loop_h"},   {&world, 0, QualityLevels::Medium, false, "loop_m"},
      {&world, 0, QualityLevels::Low, false, "loop_l"},    {&world, 0, QualityLevels::High, false, "loop_h"},
      {&world, 1, QualityLevels::Medium, false, "loop_l"}, {&world, 2, QualityLevels::None, false, "loop_m"},
      {&world, 3, QualityLevels::Low, false, "loop_h"},    {&world, 7, QualityLevels::None, false, "loop_h"},
      {&world, 1, QualityLevels::None, true, "loop"},      {&ui, 1, QualityLevels::None, false, "card"},
  };
  PlayerPrefs::SetInt(SettingManager::SETTING_QUALITY_LEVEL, 1);  // the stored low level decides nothing here
  EXPECT_EQ(mgr->getEffectName(world, 0, false), "loop_h") << "no quality manager";
  Ref<GameObject> managers = GameObject::Create("GameManager");
  Ref<QualityManager> quality = AppFacade::Instance()->AddManager<QualityManager>(ManagerName::Quality);
  EXPECT_EQ(quality->level(), QualityLevels::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row->AssetName << " level " << c.level << " manager "
                                    << static_cast<int>(c.manager));
    quality->set_level(c.manager);
    EXPECT_EQ(mgr->getEffectName(*c.row, c.level, c.ignore), c.name);
  }
  AppFacade::Instance()->RemoveManager(ManagerName::Quality);
}

TEST_F(EffectManagerTest, ManagedRequestsRecycleTheOldestAtTheInstanceCap) {
  Play(1, false);
  Arrive(Template(true));
  Effect* e = Pooled("fx/loop", "loop_h");
  ASSERT_TRUE(e);
  for (int i = 1; i < 10; ++i) EXPECT_FALSE(Play(1, false, Vector3(static_cast<float>(i), 0, 0)));
  EXPECT_EQ(e->used.Count(), 10u);
  EffectInstance* oldest = e->used.First();
  GameObject* oldObj = oldest->obj.Get();
  Play(1, false, Vector3(50, 0, 0));
  EXPECT_EQ(e->used.Count(), 10u);
  // The oldest vanished and was replayed at the new place, as the newest.
  EXPECT_NE(e->used.First(), oldest);
  EXPECT_TRUE(e->used.Contains(oldest));
  EXPECT_TRUE(oldObj->activeSelf());
  EXPECT_EQ(oldObj->transform()->position(), Vector3(50, 0, 0));
  EXPECT_EQ(loads.size(), 1u);
}

// A handle kept past the end of its play (a script's, a wrapper's) never steers a later play:
// the instance it names leaves the pool as it ended, without its object. Both ways an
// instance is played again: from the free list, and as the oldest of a full list.
TEST_F(EffectManagerTest, AKeptHandleNeverSteersALaterPlay) {
  auto expectRetired = [](EffectInstance* kept) {
    EXPECT_EQ(kept->State(), LoadState::Destoryed);
    EXPECT_FALSE(kept->obj);
    EXPECT_FALSE(kept->IsPlaying());
    kept->SetPosition(Vector3(-7, 0, 0));  // nothing left to move
    kept->SetVisible(false);
  };
  {
    Ref<EffectInstance> kept = Play(1, true);
    Arrive(Template(true));
    Frame();
    kept->Destory();
    Frame();
    Ref<EffectInstance> later = Play(1, true, Vector3(50, 0, 0));
    ASSERT_TRUE(later);
    EXPECT_NE(later.Get(), kept.Get());
    expectRetired(kept.Get());
    EXPECT_EQ(later->obj->transform()->position(), Vector3(50, 0, 0));
    EXPECT_TRUE(later->obj->activeSelf());
  }
  TearDown();
  SetUp();
  {
    Play(1, false);
    Arrive(Template(true));
    for (int i = 1; i < 10; ++i) Play(1, false, Vector3(static_cast<float>(i), 0, 0));
    Effect* e = Pooled("fx/loop", "loop_h");
    ASSERT_EQ(e->used.Count(), 10u);
    Ref<EffectInstance> kept(e->used.First());
    Play(1, false, Vector3(50, 0, 0));
    EXPECT_EQ(e->used.Count(), 10u);
    EXPECT_FALSE(e->used.Contains(kept.Get()));
    expectRetired(kept.Get());
    EffectInstance* newest = e->used.First();
    while (EffectList::Next(newest)) newest = EffectList::Next(newest);
    EXPECT_EQ(newest->obj->transform()->position(), Vector3(50, 0, 0));
  }
}

TEST_F(EffectManagerTest, UnmanagedOldestLetsTheListGrowToTheAllocationCap) {
  for (bool managedLast : {false, true}) {
    SCOPED_TRACE(managedLast ? "managed 21st" : "unmanaged 21st");
    std::vector<Ref<EffectInstance>> held;
    for (int i = 0; i < 20; ++i) held.push_back(Play(2, true));
    if (!managedLast) Arrive(Template(true));
    Effect* e = Pooled("fx/once", "once_h");
    for (auto& h : held) EXPECT_TRUE(h);
    EXPECT_EQ(e->used.Count(), 20u);
    EXPECT_FALSE(Play(2, !managedLast));
    EXPECT_EQ(e->used.Count(), 20u);
    for (auto& h : held) h->Destory();
    Frame();
  }
}

TEST_F(EffectManagerTest, UIRowsAreNeverCapped) {
  std::vector<Ref<EffectInstance>> held;
  for (int i = 0; i < 30; ++i) held.push_back(Play(3, true));
  for (auto& h : held) EXPECT_TRUE(h);
  EXPECT_EQ(Pooled("PropsUI/card", "card")->used.Count(), 30u);
}

TEST_F(EffectManagerTest, ManagedRequestAnswersNullWhilePlayingAndTheBudgetRefuses) {
  int called = 0;
  EXPECT_FALSE(Play(1, false, Vector3(), nullptr, [&](EffectInstance*) { ++called; }));
  Arrive(Template(true));
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Pooled("fx/loop", "loop_h")->used.First()->IsPlaying());
  Frame();
  EXPECT_EQ(EffectManager::nUseTotolEffect, 1);
  EffectManager::nMaxUseTotolEffect = 1;
  EXPECT_FALSE(Play(1, true, Vector3(), nullptr, nullptr, true));
  EXPECT_EQ(Pooled("fx/loop", "loop_h")->used.Count(), 1u);
  EXPECT_TRUE(Play(1, true, Vector3(), nullptr, nullptr, false));
  EXPECT_FALSE(Play(999, true));
}

TEST_F(EffectManagerTest, TraceEffectsFlyAndEndAtTheirTime) {
  mgr->TraceEffect(Vector3(), Vector3(), 1, 0, 3, nullptr);
  mgr->TraceEffect(Vector3(), Vector3(0.05f, 0, 0), 1, 5, 3, nullptr);
  EXPECT_EQ(mgr->TraceCount(), 0u);
  EXPECT_TRUE(pending.empty());

  mgr->TraceEffect(Vector3(0, 0, 0), Vector3(10, 0, 0), 1, 5, 3, nullptr);
  ASSERT_EQ(mgr->TraceCount(), 1u);
  Frame();  // still loading: nothing to move
  Arrive(Template(true));
  Effect* e = Pooled("fx/loop", "loop_h");
  GameObject* obj = e->used.First()->obj.Get();
  float start = Time::time() - 0.1f;
  EXPECT_EQ(obj->transform()->position(), Vector3(0, 0, 0));  // shown at the start point
  Frame();
  EXPECT_NEAR(obj->transform()->position().x, (Time::time() - start) * 5, 1e-3f);
  EXPECT_EQ(obj->transform()->forward(), Vector3(1, 0, 0));
  FramesTo(start + 1.9f);
  EXPECT_EQ(mgr->TraceCount(), 1u);
  for (int k = 0; k < 5 && mgr->TraceCount() > 0; ++k) Frame();
  EXPECT_EQ(mgr->TraceCount(), 0u);
  EXPECT_GE(Time::time(), start + 2.0f);  // the first late update at or after the arrival
  EXPECT_LT(Time::time() - 0.1f, start + 2.0f);
  EXPECT_FALSE(obj->activeSelf());

  // A scene switch ends flyers but not attached effects.
  Ref<GameObject> target = GameObject::Create("target");
  Ref<EffectInstance> attached = Play(1, true, Vector3(), target->transform());
  mgr->TraceEffect(Vector3(0, 0, 0), Vector3(10, 0, 0), 1, 5, 3, nullptr);
  mgr->OnSwitchScene();
  EXPECT_EQ(mgr->TraceCount(), 0u);
  EXPECT_TRUE(attached->IsPlaying());
}

TEST_F(EffectManagerTest, AnEffectOutOfUseIsReleasedAfterTheRecoveryTime) {
  Ref<EffectInstance> i = Play(1, true);
  Arrive(Template(true));
  FramesTo(1.0f);
  i->Destory();
  EffectInstance* first = i.Get();
  i.Reset();
  Frame();  // the last instance left at T
  const float T = Time::time();
  Effect* e = Pooled("fx/loop", "loop_h");
  ASSERT_EQ(e->free.Count(), 1u);
  FramesTo(T + 10);
  // Reused at T + 10: the release moves to T + 30.
  Ref<EffectInstance> again = Play(1, true);
  EXPECT_EQ(again.Get(), first);
  EXPECT_EQ(e->free.Count(), 0u);
  Frame();
  again->Destory();
  Frame();
  const float T2 = Time::time();
  FramesTo(T2 + 19);
  EXPECT_TRUE(Pooled("fx/loop", "loop_h"));
  FramesTo(T2 + 20);
  Frame();
  EXPECT_FALSE(Pooled("fx/loop", "loop_h"));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"fx/loop"}));
  // The next request loads it again.
  Play(1, true);
  EXPECT_EQ(loads["fx/loop:loop_h"], 2);
}

// The log tells each reuse of a free instance and the one release, the release only once the
// recovery time after the last use has passed.
TEST_F(EffectManagerTest, TheLogTellsEachReuseAndTheRelease) {
  OvyraTest::LogCapture log;
  auto heard = [&] {
    std::vector<std::string> out;
    for (const std::string& t : log.Texts(LogType::Log))
      for (const char* p : {"effect: "})
        if (t.rfind(p, 0) == 0) out.push_back(t);
    return out;
  };
  Ref<EffectInstance> i = Play(1, true);
  Arrive(Template(true));
  Frame();
  i->Destory();
  EffectInstance* first = i.Get();
  i.Reset();  // a kept handle would keep it out of the pool
  Frame();
  EXPECT_TRUE(heard().empty()) << "an instance that ends is kept, not yet reused";
  Ref<EffectInstance> again = Play(1, true);
  EXPECT_EQ(again.Get(), first);
  Frame();
  again->Destory();
  Frame();
  const float T = Time::time();
  FramesTo(T + 19);
  EXPECT_EQ(heard(), (std::vector<std::string>{"effect: fx/loop loop_h recycled"}));
  FramesTo(T + 20);
  Frame();
  EXPECT_EQ(heard(), (std::vector<std::string>{"effect: fx/loop loop_h recycled", "effect: fx/loop loop_h released"}));
}

TEST_F(EffectManagerTest, OnlyCheckReleasesAtOnceButMovesNothingAndPreloadsStay) {
  Ref<GameObject> target = GameObject::Create("target");
  CommonEffectData follow = *table.GetEffectInfo(1);
  follow.AttachPositon = true;
  Ref<EffectInstance> f = mgr->PlayEffect(follow, target->transform(), true, Vector3(), nullptr, 1, Vector3(), 3,
                                          false, Vector3());
  Ref<EffectInstance> loose = Play(2, true);
  Arrive(Template(true));
  Arrive(Template(true));
  loose->Destory();
  target->transform()->SetPosition(Vector3(4, 0, 0));
  mgr->UpdateEffectInfo(true);  // recycles the discarded instance
  EXPECT_EQ(Pooled("fx/once", "once_h")->free.Count(), 1u);
  mgr->UpdateEffectInfo(true);
  EXPECT_FALSE(Pooled("fx/once", "once_h")) << "released at once";
  EXPECT_EQ(f->obj->transform()->position(), Vector3(0, 0, 0)) << "nothing moved";
  mgr->UpdateEffectInfo(false);
  EXPECT_EQ(f->obj->transform()->position(), Vector3(4, 0, 0));

  // 15 preloaded instances: 10 stay free, and the effect is never released.
  std::vector<Ref<EffectInstance>> held;
  for (int i = 0; i < 15; ++i) held.push_back(Play(3, true));
  Arrive(Template(true));
  for (auto& h : held) {
    h->PreLoad(true);
    h->Destory();
  }
  Frame();
  Frame();
  Effect* ui = Pooled("PropsUI/card", "card");
  EXPECT_EQ(ui->free.Count(), 10u);
  FramesTo(Time::time() + 25);
  mgr->UpdateEffectInfo(true);
  EXPECT_EQ(Pooled("PropsUI/card", "card"), ui);
}

TEST_F(EffectManagerTest, AFailedLoadKeepsFailingUntilReleasedThenLoadsAgain) {
  OvyraTest::LogCapture log;
  int calls = 0;
  Ref<EffectInstance> i = Play(1, true, Vector3(), nullptr, [&](EffectInstance*) { ++calls; });
  Arrive(nullptr);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Load EffectError fx/loop, loop_h"}));
  EXPECT_EQ(i->State(), LoadState::LoadError);
  EXPECT_FALSE(i->IsPlaying());
  for (int k = 0; k < 3; ++k) {
    FramesTo(Time::time() + 15);
    Ref<EffectInstance> j = Play(1, true, Vector3(), nullptr, [&](EffectInstance*) { ++calls; });
    EXPECT_EQ(j->State(), LoadState::LoadError);
  }
  EXPECT_EQ(loads["fx/loop:loop_h"], 1);
  FramesTo(Time::time() + 20.2f);
  EXPECT_FALSE(Pooled("fx/loop", "loop_h"));
  Play(1, true);
  EXPECT_EQ(loads["fx/loop:loop_h"], 2);
  EXPECT_EQ(calls, 0);
}

TEST_F(EffectManagerTest, ABundlesTemplateFindsItsParticleSystemAndTrail) {
  OvyraTest::LogCapture log;
  Ref<EffectInstance> i = Play(1, true);
  ArriveTemplate(R"({"children": [{"name": "core", "components": [{"type": "ParticleSystem", "fields": {"loop": true}}]},
                                  {"name": "tail", "components": [{"type": "TrailRenderer"}]}]})");
  Effect* e = Pooled("fx/loop", "loop_h");
  EXPECT_EQ(e->loadState, LoadState::OK);
  EXPECT_EQ(e->particle_system_path, "core");
  EXPECT_TRUE(e->IsTrailRenderer);
  EXPECT_EQ(e->baseobj->name(), "loop_h|fx/loop");
  EXPECT_FALSE(e->baseobj->activeSelf());
  ASSERT_TRUE(i->particle_system);
  EXPECT_TRUE(i->IsPlaying());
  EXPECT_TRUE(i->obj->activeSelf());
  EXPECT_TRUE(log.Errors().empty());
  // Without any particle system the effect is still shown, with the error logged.
  Play(2, true);
  ArriveTemplate(R"({"children": [{"name": "mesh"}]})");
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"can not find particle system in fx/once name=once_h"}));
}

TEST_F(EffectManagerTest, AnEffectReleasedWhileLoadingGivesItsBundleBackOnArrival) {
  Ref<EffectInstance> i = Play(1, true);
  i->Destory();
  Frame();
  FramesTo(Time::time() + 20.2f);
  EXPECT_FALSE(Pooled("fx/loop", "loop_h"));
  EXPECT_TRUE(unloaded.empty());
  Arrive(Template(true));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"fx/loop"}));
  EXPECT_FALSE(i->obj);
}

TEST_F(EffectManagerTest, LoadCallbacksThatRequestEffectsSeeEveryWaitingInstanceOnce) {
  int calls = 0;
  std::vector<Ref<EffectInstance>> extra;
  for (int k = 0; k < 3; ++k)
    Play(1, true, Vector3(), nullptr, [&](EffectInstance*) {
      ++calls;
      extra.push_back(Play(1, true));
    });
  Arrive(Template(true));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(extra.size(), 3u);
  Effect* e = Pooled("fx/loop", "loop_h");
  EXPECT_EQ(e->used.Count(), 6u);
  for (EffectInstance* i = e->used.First(); i; i = EffectList::Next(i)) EXPECT_EQ(i->State(), LoadState::OK);
}

TEST_F(EffectManagerTest, InitRegistersTheClearMemoryActionAtEveryCall) {
  auto count = [] { return Util::_ClearMemProcs ? static_cast<int>(Util::_ClearMemProcs->size()) : 0; };
  int before = count();
  EffectManager::Init();
  EffectManager::Init();
  EXPECT_EQ(count(), before + 2);
  // Both entries are the effect manager's: removing it twice gives the list back as it was.
  Util::RemoveClearMemoryAction(&EffectManager::ClearMemory);
  Util::RemoveClearMemoryAction(&EffectManager::ClearMemory);
  EXPECT_EQ(count(), before);
}

}  // namespace

namespace {
// A row rewritten in place (a table reload into the same storage) plays its new effect, and
// a row whose effect was released plays a fresh one: repeated plays are answered from the
// lookups kept by the names' addresses, which must not outlive either change.
TEST_F(EffectManagerTest, ARowRewrittenInPlaceOrReleasedFindsItsOwnEffectAgain) {
  Ref<EffectInstance> first = Play(1, true);
  Arrive(Template(false));
  Play(1, true);
  Effect* high = Pooled("fx/loop", "loop_h");
  ASSERT_TRUE(high);
  EXPECT_EQ(first->effect.Get(), high);

  auto* row = const_cast<CommonEffectData*>(table.GetEffectInfo(1));
  const std::string* nameAt = &row->AssetName_H;
  row->AssetName = "burst";
  row->BuildVariantNames();
  ASSERT_EQ(&row->AssetName_H, nameAt);  // same storage, new contents
  Ref<EffectInstance> rewritten = Play(1, true);
  Effect* burst = Pooled("fx/loop", "burst_h");
  ASSERT_TRUE(burst);
  EXPECT_EQ(rewritten->effect.Get(), burst);
  EXPECT_EQ(loads["fx/loop:burst_h"], 1);

  row->AssetBundleName = "fx/other";
  Ref<EffectInstance> moved = Play(1, true);
  EXPECT_TRUE(Pooled("fx/other", "burst_h"));
  EXPECT_EQ(moved->effect.Get(), Pooled("fx/other", "burst_h"));
}
}  // namespace

namespace {
// An instance served again from the free list holds the row as it is at this play, whatever
// changed in the row's storage since the last play: names of every length, changed at
// either end or inside, and the flags and id.
TEST_F(EffectManagerTest, ARecycledInstanceHoldsTheRowAsItIsNow) {
  struct Case {
    const char* what;
    std::function<void(CommonEffectData&)> before, after;
  };
  auto name = [](const char* text) { return [text](CommonEffectData& d) { d.AssetName_L = text; }; };
  const Case cases[] = {
      {"empty to one", name(""), name("x")},
      {"one byte", name("a"), name("b")},
      {"two, last byte", name("ab"), name("ac")},
      {"three, first byte", name("abc"), name("xbc")},
      {"four, last byte", name("abcd"), name("abce")},
      {"seven, last byte", name("abcdefg"), name("abcdefh")},
      {"eight, first byte", name("abcdefgh"), name("xbcdefgh")},
      {"twelve, inside", name("abcdefghijkl"), name("abcdefXhijkl")},
      {"fifteen, last byte", name("abcdefghijklmno"), name("abcdefghijklmnp")},
      {"sixteen, last byte", name("abcdefghijklmnop"), name("abcdefghijklmnoq")},
      {"seventeen, last byte", name("abcdefghijklmnopq"), name("abcdefghijklmnopr")},
      {"long, inside", name("abcdefghijklmnopqrstuvwxyz0123456789"), name("abcdefghijklmnopqrstuvwxyZ0123456789")},
      {"longer", name("abc"), name("abcd")},
      // A short name left in a long name's block, with the old text behind its end.
      {"short in a long block, last byte",
       [](CommonEffectData& d) { d.AssetName_L.assign(40, 'a').resize(3); },
       [](CommonEffectData& d) { d.AssetName_L.assign(40, 'a').resize(3); d.AssetName_L[2] = 'b'; }},
      {"short in a long block, to equal text", [](CommonEffectData& d) { d.AssetName_L = "aab"; },
       [](CommonEffectData& d) { d.AssetName_L.assign(40, 'b').replace(0, 3, "aab").resize(3); }},
      {"medium variant", [](CommonEffectData& d) { d.AssetName_M = "loop_m"; },
       [](CommonEffectData& d) { d.AssetName_M = "loop_n"; }},
      {"bone", [](CommonEffectData& d) { d.AttachBone = "hand"; },
       [](CommonEffectData& d) { d.AttachBone = "head"; }},
      {"flags", [](CommonEffectData& d) { d.AttachPositon = d.AttachRotation = false; },
       [](CommonEffectData& d) { d.AttachPositon = d.AttachRotation = true; }},
      {"id", [](CommonEffectData& d) { d.Id = 1; }, [](CommonEffectData& d) { d.Id = 7; }},
  };
  Ref<EffectInstance> inst = Play(1, true);
  Arrive(Template(true));
  auto* row = const_cast<CommonEffectData*>(table.GetEffectInfo(1));
  auto playAgain = [&] {
    inst->Destory();
    EffectInstance* played = inst.Get();
    inst.Reset();  // a handle kept would keep it out of the pool
    mgr->UpdateEffectInfo(false);
    inst = mgr->PlayEffect(*row, nullptr, true, Vector3(), nullptr, 1, Vector3(), 3, false, Vector3());
    EXPECT_EQ(inst.Get(), played) << "not served from the free list";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before(*row);
    playAgain();
    c.after(*row);
    playAgain();
    const CommonEffectData& held = inst->EffectData;
    EXPECT_TRUE(inst->hasEffectData);
    EXPECT_EQ(held.Id, row->Id);
    EXPECT_EQ(held.AssetBundleName, row->AssetBundleName);
    EXPECT_EQ(held.AssetName, row->AssetName);
    EXPECT_EQ(held.uiEffect, row->uiEffect);
    EXPECT_EQ(held.AssetName_H, row->AssetName_H);
    EXPECT_EQ(held.AssetName_M, row->AssetName_M);
    EXPECT_EQ(held.AssetName_L, row->AssetName_L);
    EXPECT_EQ(held.AttachPositon, row->AttachPositon);
    EXPECT_EQ(held.AttachRotation, row->AttachRotation);
    EXPECT_EQ(held.AttachBone, row->AttachBone);
    EXPECT_EQ(inst->attach_positon, row->AttachPositon);
  }
}

// Renames of the same length in the row's own storage still find their own effects.
TEST_F(EffectManagerTest, ASameLengthRenameInPlaceFindsItsOwnEffect) {
  Play(1, true);
  Arrive(Template(true));
  Play(1, true);
  auto* row = const_cast<CommonEffectData*>(table.GetEffectInfo(1));
  row->AssetName = "lood";
  row->BuildVariantNames();
  Ref<EffectInstance> renamed = Play(1, true);
  EXPECT_EQ(renamed->effect.Get(), Pooled("fx/loop", "lood_h"));
  EXPECT_EQ(loads["fx/loop:lood_h"], 1);
  row->AssetBundleName = "fx/lopp";
  Ref<EffectInstance> moved = Play(1, true);
  EXPECT_EQ(moved->effect.Get(), Pooled("fx/lopp", "lood_h"));
  EXPECT_EQ(loads["fx/lopp:lood_h"], 1);
}
}  // namespace

namespace {
// Every play of a recycled instance names the manager's root, a discarded one names none,
// and the root's count is what it was however often an instance goes round; a root a
// script gave a playing instance takes the object at discard, and the next play names the
// manager's root again.
TEST_F(EffectManagerTest, ARecycledInstanceNamesTheManagersRootAtEachPlay) {
  Ref<EffectInstance> inst = Play(1, true);
  Arrive(Template(true));
  Transform* root = mgr->effectsParent();
  ASSERT_EQ(inst->EffectMgrRoot.Get(), root);
  EffectInstance* first = inst.Get();
  auto recycle = [&] {
    inst->Destory();
    EXPECT_FALSE(inst->EffectMgrRoot);
    inst.Reset();
    mgr->UpdateEffectInfo(false);
    inst = Play(1, true);
    ASSERT_EQ(inst.Get(), first) << "not served from the free list";
    EXPECT_EQ(inst->EffectMgrRoot.Get(), root);
  };
  recycle();
  const int counted = root->RefCount();
  for (int i = 0; i < 3; ++i) recycle();
  EXPECT_EQ(root->RefCount(), counted);

  Ref<GameObject> other = GameObject::Create("other root");
  inst->EffectMgrRoot = Ref<Transform>(other->transform());
  inst->Destory();
  EXPECT_EQ(inst->obj->transform()->parent(), other->transform());
  inst.Reset();
  mgr->UpdateEffectInfo(false);
  inst = Play(1, true);
  ASSERT_EQ(inst.Get(), first);
  EXPECT_EQ(inst->EffectMgrRoot.Get(), root);
  inst->Destory();
  EXPECT_EQ(inst->obj->transform()->parent(), root);
}
// One pass over several effects, each list mixing followers, an instance without a target
// and (for the effect whose template has not arrived) instances still waiting.
TEST_F(EffectManagerTest, TheLatePassMovesEveryFollowerAndLeavesTheOthersWhereTheyAre) {
  const struct {
    uint16_t id;
    const char* bundle;
    bool arrives;
  } effects[] = {{10, "fx/a", true}, {11, "fx/b", true}, {12, "fx/c", false}};
  std::vector<Ref<GameObject>> targets;
  struct Played {
    Ref<EffectInstance> inst;
    Transform* target;
    Vector3 placed;
  };
  std::vector<Played> played;
  for (const auto& e : effects) {
    Row(e.id, e.bundle, "e", true);
    for (int k = 0; k < 4; ++k) {
      Transform* target = nullptr;
      if (k != 1) {
        targets.push_back(GameObject::Create("target"));
        target = targets.back()->transform();
      }
      Vector3 at(0, 1, static_cast<float>(played.size()));
      played.push_back({Play(e.id, true, at, target), target, at});
    }
  }
  for (const auto& e : effects)
    if (e.arrives) Arrive(Template(true));
  for (size_t k = 0; k < targets.size(); ++k) targets[k]->transform()->SetPosition(Vector3(10.0f + k, 0, 3));
  mgr->UpdateEffectInfo(false);
  EXPECT_EQ(EffectManager::nUseTotolEffect, 12);
  for (size_t k = 0; k < played.size(); ++k) {
    const Played& p = played[k];
    SCOPED_TRACE(k);
    if (!p.inst->obj) {
      EXPECT_GE(k, 8u) << "only the waiting effect has instances without an object";
      continue;
    }
    const Vector3 want = p.target ? p.target->position() + p.placed : p.placed;
    EXPECT_EQ(p.inst->obj->transform()->position(), want);
  }
}
}  // namespace
