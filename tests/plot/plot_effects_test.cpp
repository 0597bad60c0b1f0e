// Effects placed by the plot: their lifetime, the character they follow, and the effect
// table's shared rows.
#include <gtest/gtest.h>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/ParticleSystem.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "plot/PlotEventEffectPlay.h"
#include "tests/plot/plot_events_fixture.h"

namespace {

using namespace plot_events;

// Runs the real effect event against an effect table of one row. Asset loads stay parked in
// fxPending, so a test decides on which frame an effect's object comes into being.
class PlotEffects : public EventsFixture {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    // The provider is a global pointer and table is a member of this fixture, so the old pointer
    // has to go back in TearDown before the member dies.
    savedTable = DataManager::effectDataProvider;
    DataManager::effectDataProvider = &table;
    CommonEffectData d;
    d.Id = 500;
    d.AssetBundleName = "fx/plot";
    d.AssetName = "spark";
    // Both flags start true because the first test reads them back after plays that pass false,
    // false in the record.
    d.AttachPositon = d.AttachRotation = true;
    d.BuildVariantNames();
    table.m_effects.Set(500, d);
    effects = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
    effects->loadAsset = [this](const std::string&, const std::string&,
                                std::function<void(const ResourceManager::Objects&)> done) {
      fxPending.push_back(std::move(done));
    };
  }
  void TearDown() override {
    fxPending.clear();
    DataManager::effectDataProvider = savedTable;
    EventsFixture::TearDown();
  }
  // Delivers the waiting effect loads: a one-shot particle system of 2 s.
  void DeliverEffects() {
    // The list is moved out before the callbacks run. A callback that asks for another load then
    // appends to fxPending and cannot disturb the loop.
    auto waiting = std::move(fxPending);
    fxPending.clear();
    for (auto& done : waiting) {
      Ref<GameObject> root = GameObject::Create("spark");
      auto ps = root->AddComponent<ParticleSystem>();
      ps->duration = 2;
      root->AddComponent<ParticleSystemRenderer>();
      done(MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(root.Get())}));
    }
  }
  // Builds the twelve values of an EffectPlay record by position: the row id first, the offset
  // next, the character to follow ninth and the time last. The default attach of -1 names no
  // character.
  static std::vector<std::string> Effect(float time, int attach = -1, float x = 0, float y = 0, float z = 0) {
    return Ev("EffectPlay", 0, {"500", std::to_string(x), std::to_string(y), std::to_string(z), "0", "0", "0", "1",
                                std::to_string(attach), "false", "false", std::to_string(time)});
  }

  EffectDataProvider table;
  EffectDataProvider* savedTable = nullptr;
  Ref<EffectManager> effects;
  std::vector<std::function<void(const ResourceManager::Objects&)>> fxPending;
};

TEST_F(PlotEffects, AnEffectEndsAtItsTimeOrWithItsParticles) {
  struct Case {
    // Time 0 sets no limit, so the 2 s particle system decides; time 1 cuts the same effect off
    // after 1 s.
    float time;
    float endsAfter;
  } cases[] = {{0, 2.0f}, {1, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Start({Effect(c.time), Ev("End", 20)});
    Frame();
    DeliverEffects();
    ASSERT_NE(EventObject(0), nullptr);
    // Measured from delivery, not from the event's start. The loop gives up after 60 frames, and
    // 0.35 s allows about three frames of 0.1 s.
    const float from = plot->GetTime();
    for (int i = 0; i < 60 && EventObject(0); ++i) Frame();
    EXPECT_NEAR(plot->GetTime() - from, c.endsAfter, 0.35f);
    // The shared row keeps its attach flags for every later play.
    const CommonEffectData* row = table.GetEffectInfo(500);
    EXPECT_TRUE(row->AttachPositon);
    EXPECT_TRUE(row->AttachRotation);
    plot->Stop();
    Frame();
  }
}

TEST_F(PlotEffects, AFollowingEffectKeepsItsOffsetFromTheCharacter) {
  Start({Ev("CharacterLoad", -1, {"2", "11", "0", "0", "n", "1", "0", "1", "0", "0", "0", "1", "false"}),
         Effect(5, 2, 0, 1.5f, 0), Ev("End", 20)});
  Frame();
  CustomActor* a = plot->GetChar(2)->GetActor();
  a->model = GameObject::Create("body");
  Frames(3);
  DeliverEffects();
  Frames(2);
  auto* e = EventOf<PlotEventEffectPlay>(1);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->m_effect);
  // Two positions are tried because a single one would also pass for an effect placed once and
  // never moved again.
  for (Vector3 at : {Vector3(4, 0, 2), Vector3(-3, 0, 7)}) {
    a->SetPosition(at);
    Frame();
    EXPECT_EQ(e->m_effect->transform()->position(), a->GetPositon() + Vector3(0, 1.5f, 0));
  }
  EXPECT_EQ(e->m_effect->layer(), 20);
}

}  // namespace
