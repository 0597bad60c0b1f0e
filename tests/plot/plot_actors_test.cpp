// Plot actors and the plot's character registry.
#include <gtest/gtest.h>

#include "actors/ActorProviders.h"
#include "plot/PlotActor.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/Scoped.h"

namespace {

using namespace plot_fixture;

using PlotActors = PlotFixture;

// The global id is the bitwise complement of the character id, so 5 gives 4294967290 and 0 gives
// 4294967295. Models 1 and 10 make a player, 11 and 300 a plain plot actor.
TEST_F(PlotActors, CreateActorPicksTheClassAndTheId) {
  struct Case {
    uint16_t model;
    int32_t charId;
    bool player;
    uint32_t globalId;
  };
  const Case cases[] = {
      {10, 5, true, 4294967290u}, {11, 5, false, 4294967290u}, {1, 0, true, 4294967295u}, {300, 1, false, 4294967294u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Ref<CustomActor> a = PlotManager::CreateActor(c.model, c.charId);
    // Stops the test before the null pointer would be used below.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(dynamic_cast<PlotPlayer*>(a.Get()) != nullptr, c.player);
    EXPECT_EQ(dynamic_cast<PlotActor*>(a.Get()) != nullptr, !c.player);
    EXPECT_EQ(a->GetActorType(), ActorType::ePlot);
    EXPECT_EQ(a->globalId(), c.globalId);
    EXPECT_FLOAT_EQ(a->Speed(), 7);
    EXPECT_EQ(a->actorName, std::to_string(c.model));
    a->OnDestroy();
  }
}

TEST_F(PlotActors, HeightsNamesAndPositionsStayLocal) {
  MonsterDataProvider monsters;
  MonsterInfo m;
  m.Id = 1;
  // The height is found through the model id, which is 11 here and differs from the row's own id
  // of 1.
  m.ModelId = 11;
  m.Height = 3.5f;
  monsters.AddMonsterInfo(m);
  auto* saved = DataManager::monsterDataProvider;
  // The provider is a local object, so the saved pointer has to be put back before the test
  // returns. Until then use EXPECT, not ASSERT, as an early return would leave the global pointing
  // at a dead object.
  DataManager::monsterDataProvider = &monsters;
  Ref<CustomActor> actor = PlotManager::CreateActor(11, 2);
  Ref<CustomActor> player = PlotManager::CreateActor(3, 3);
  EXPECT_FLOAT_EQ(actor->GetOriBodyHeight(), 3.5f);
  // Model 3 has no row in the table, and the player's height is 2.2 without one.
  EXPECT_FLOAT_EQ(player->GetOriBodyHeight(), 2.2f);
  EXPECT_EQ(actor->getModelType(), CommonModelType::Monster);
  // The bracketed prefix is kept as part of the name, not split off.
  player->SetName("[Guild]Hero");
  EXPECT_EQ(player->actorName, "[Guild]Hero");

  int sent = 0;
  {
    // Counts outgoing packets while this block lasts; moving a plot actor must not tell the
    // server.
    OvyraTest::ScopedHook send(CustomActor::sendRawPacket, [&](ByteBuffer&) { ++sent; });
    // The two arguments are x and z; height is not among them.
    actor->SetRemotePos(4, 6);
    EXPECT_FLOAT_EQ(actor->GetPositon().x, 4);
    EXPECT_FLOAT_EQ(actor->GetPositon().z, 6);
    EXPECT_EQ(sent, 0);
  }
  DataManager::monsterDataProvider = saved;
  actor->OnDestroy();
  player->OnDestroy();
}

// The set is CharacterLoad with model -1, every scene NPC and monster; model 5 is not in it.
std::vector<std::vector<std::string>> CharScript() {
  return {PlotFixture::Ev("CharacterLoadSceneNPC", 0, {"1", "9"}),
          PlotFixture::Ev("CharacterLoad", 0.1f, {"2", "5"}),
          PlotFixture::Ev("CharacterLoadMonster", 0.2f, {"3", "m", "7"}),
          PlotFixture::Ev("CharacterLoad", 0.3f, {"4", "-1"}), PlotFixture::Ev("End", 5)};
}

// The cast is unchecked, so use this only for ids registered by character events. A missing id
// gives null.
CharEvent* Char(PlotManager* plot, int id) { return static_cast<CharEvent*>(plot->GetChar(id)); }

TEST_F(PlotActors, CullingWaitsForTheWholeSet) {
  // The header line asks for hidden actors, which is why the culling call later carries true.
  Write(1, Plot(CharScript(), {"hide actors:True"}));
  Play(1);
  // Three frames bring in characters 1 to 3. Character 4 belongs to the set and is still due, so
  // no layer may have changed yet.
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_NE(Char(plot.Get(), 3), nullptr);
  EXPECT_TRUE(TestLoader::cullingCalls.empty());
  EXPECT_NE(Char(plot.Get(), 1)->ModelLayer(), 20);
  Frame();
  ASSERT_NE(Char(plot.Get(), 4), nullptr);
  // One call for the whole set, not one per character.
  EXPECT_EQ(TestLoader::cullingCalls, (std::vector<bool>{true}));
  for (int id : {1, 3, 4}) EXPECT_EQ(Char(plot.Get(), id)->ModelLayer(), 20) << id;
  // Not in the set: stays where it is.
  EXPECT_EQ(Char(plot.Get(), 2)->ModelLayer(), 0);
  // Model -1 stands for the local player, so character 4 is the one found.
  EXPECT_EQ(plot->GetCharLocal(), Char(plot.Get(), 4));

  // The end puts each back on its own layer and lets them go.
  CharEvent* npc = Char(plot.Get(), 1);
  // The pointers are fetched while the plot still has its registry, because they are needed after
  // Stop.
  CharEvent* other = Char(plot.Get(), 2);
  CharEvent* monster = Char(plot.Get(), 3);
  CharEvent* self = Char(plot.Get(), 4);
  // Hidden by hand, so that the check after Stop shows the model being switched on again.
  other->model->SetActive(false);
  plot->Stop();
  EXPECT_EQ(npc->ModelLayer(), 11);
  EXPECT_EQ(monster->ModelLayer(), 13);
  EXPECT_EQ(self->ModelLayer(), 10);
  // A hidden model without a layer of its own is shown again.
  EXPECT_TRUE(other->model->activeSelf());
  EXPECT_EQ(other->ModelLayer(), 0);
  EXPECT_TRUE(npc->destroyed && other->destroyed && monster->destroyed && self->destroyed);
}

TEST_F(PlotActors, AFailedLoadSetsTheCullingAtReady) {
  // Character 3 never registers (its load failed); the others are moved at Ready.
  table.events[static_cast<int>(PlotEventType::CharacterLoadMonster)] = &MakePlotEvent<RecEvent>;
  auto script = CharScript();
  // No header is given here, so the single culling call carries false, yet the loaded characters
  // still move to layer 20.
  Write(1, Plot(script));
  Play(1);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(TestLoader::cullingCalls, (std::vector<bool>{false}));
  EXPECT_EQ(Char(plot.Get(), 1)->ModelLayer(), 20);
  EXPECT_EQ(Char(plot.Get(), 4)->ModelLayer(), 20);
}

TEST_F(PlotActors, LiveLoadsHoldTheGate) {
  // Stands for loads that are still running; it is set back to true below, which also leaves it so
  // for the next test.
  gLoadsDone = false;
  // Fired at load, before Ready; a load fired later holds the gate the same way.
  Write(1, Plot({Ev("CharacterLoadSceneNPC", -1, {"1", "9"}), Ev("ScreenFade", 0), Ev("End", 5)}));
  Play(1);
  for (int i = 0; i < 5; ++i) Frame();
  // The fade is due at time 0, but the timeline does not start while a load runs, so event 1 stays
  // unfired.
  EXPECT_FALSE(plot->IsReady());
  EXPECT_FALSE(Logged("fire 1"));
  gLoadsDone = true;
  // Two frames are enough for the gate to open and the waiting event to fire.
  Frame();
  Frame();
  EXPECT_TRUE(plot->IsReady());
  EXPECT_TRUE(Logged("fire 1"));
}

// Lookups in a plot without characters give null for an id and for the local player alike, and
// neither disturbs a normal stop.
TEST_F(PlotActors, RegistryLookups) {
  Write(1, Plot({Ev("End", 5)}));
  Play(1);
  EXPECT_EQ(plot->GetChar(1), nullptr);
  plot->RemoveChar(1);  // a missing id changes nothing
  EXPECT_EQ(plot->GetCharLocal(), nullptr);
  plot->Stop();
}

}  // namespace
