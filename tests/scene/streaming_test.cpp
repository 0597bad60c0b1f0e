// Scene-part streaming: which cells are requested, placed, kept and released, under the
// per-frame budget and the readiness test a scene switch waits on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/SystemDefine.h"
#include "engine/Mesh.h"
#include "framework/Util.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Clock.h"
#include "scene/CustomSceneManager.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// The Costly factory captures nothing and reaches the running test's clock through this pointer,
// which SetUp aims at the fixture's own clock.
ManualClock* gClock = nullptr;

// Replaces the real loader with a hand-driven one. SetPosition records requests and parks their
// callbacks, Answer or AnswerAll delivers results, and Frame places what has arrived, so a test
// decides in which order loading, movement and time interleave.
class Streaming : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    Clock::Set(&clock);
    gClock = &clock;
    // Copying a template with this component moves the manual clock by 2 ms, which makes the cost
    // of placing a part exact and repeatable.
    Template::RegisterComponent("Costly", [](GameObject&, const nlohmann::json&) { gClock->AdvanceMs(2); });
    map = GameObject::Create("Map");
    grid = map->AddComponent<SceneGridInfo>();
    grid->MaxGridX = 50;
    grid->MaxGridY = 50;
    mgr = GameObject::Create("GameManager")->AddComponent<CustomSceneManager>();
    mgr->loadPart = [this](const std::string& bundle, const std::string& asset, CustomSceneManager::PartResult done) {
      requests.push_back(asset);
      // Keyed by asset name, so a repeated request for the same part replaces the parked callback,
      // while the requests list still shows both.
      pending[asset] = {bundle, std::move(done)};
    };
    mgr->unloadPart = [this](const std::string& bundle) { unloaded.push_back(bundle); };
    mgr->SetSceneName(std::string("City01"));
    Util::plotPlaying = [this] { return plot; };
  }
  // The plot hook and the clock point into this fixture, so they are detached before it goes away.
  void TearDown() override {
    Util::plotPlaying = nullptr;
    Clock::Set(nullptr);
    Engine::Reset();
  }
  // Answers a request with a part template (costly: its copy takes 2 ms of real time).
  void Answer(std::string asset, bool costly = false) {  // a copy: the key goes with its entry
    auto it = pending.find(asset);
    ASSERT_NE(it, pending.end()) << asset;
    // The callback is taken out and its entry erased before it runs, so the map is already
    // consistent if the callback leads to another request.
    auto done = std::move(it->second.second);
    pending.erase(it);
    auto t = Template::Parse(asset, costly ? R"({"components":[{"type":"Costly","fields":{}}]})" : "{}");
    done(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{t}));
  }
  void AnswerAll(bool costly = false) {
    while (!pending.empty()) Answer(pending.begin()->first, costly);
  }
  // The step is in seconds and moves the engine time that release delays are measured in. The
  // placing budget and the readiness timeout are driven through the manual clock instead.
  void Frame(float dt = 0.1f) { Engine::Frame(dt); }
  // Sorted, so that checks do not depend on the order in which parts were placed.
  std::vector<std::string> Placed() const {
    std::vector<std::string> names;
    for (int i = 0; i < map->transform()->childCount(); ++i) names.push_back(map->transform()->GetChild(i)->gameObject()->name());
    std::sort(names.begin(), names.end());
    return names;
  }

  ManualClock clock;
  Ref<GameObject> map;
  Ref<SceneGridInfo> grid;
  Ref<CustomSceneManager> mgr;
  bool plot = false;
  std::vector<std::string> requests, unloaded;
  std::map<std::string, std::pair<std::string, CustomSceneManager::PartResult>> pending;
};

TEST_F(Streaming, MovingTheCentreRequestsKeepsAndReleasesColumns) {
  // Cells are 30 units wide and the block is three by three: 160 / 30 gives cell 5, so columns and
  // rows 4 to 6 are requested. 179 is still cell 5, while 180 is cell 6 and brings in column 7.
  mgr->SetPosition(160, 160);
  EXPECT_EQ(requests.size(), 9u);
  EXPECT_EQ(pending.begin()->second.first, "Scene_Processed/City01/Group_4_4.prefab");
  AnswerAll();
  Frame();
  EXPECT_EQ(Placed().size(), 9u);
  requests.clear();
  // The scripts' form with a download notification moves the same way.
  mgr->SetPosition(179, 170, MakeRef<Game::ResourceLoader::DownloadNotify>());  // the same cell
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(mgr->ReleaseCount(), 0u);

  mgr->SetPosition(180, 170);
  EXPECT_EQ(requests, (std::vector<std::string>{"Group_7_4", "Group_7_5", "Group_7_6"}));
  EXPECT_EQ(mgr->ReleaseCount(), 3u);
  for (int y = 4; y <= 6; ++y) {
    EXPECT_TRUE(mgr->NodeAt(4, y)->ReadyForRelease);
    EXPECT_FLOAT_EQ(mgr->NodeAt(4, y)->ReleaseTime, Time::time() + 10);
    EXPECT_FALSE(mgr->NodeAt(5, y)->ReadyForRelease);
  }
  // Back within the 10 s: column 4 stays and column 7, not answered yet, is scheduled instead.
  requests.clear();
  Frame(5);
  // Counting from the first move, column 4 was due at 10 s and column 7, scheduled now at 5 s, is
  // due at 15 s. The two 6 s frames end at 17 s, past both times, so column 4 survives because its
  // release was cancelled and not because it was early.
  mgr->SetPosition(170, 170);
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(mgr->NodeAt(4, 5)->ReadyForRelease);
  Frame(6);
  Frame(6);
  EXPECT_TRUE(mgr->NodeAt(4, 5));
  EXPECT_FALSE(mgr->NodeAt(7, 5));
  EXPECT_TRUE(unloaded.empty());
  // Its late parts go back unplaced.
  AnswerAll();
  Frame();
  EXPECT_EQ(unloaded.size(), 3u);
  EXPECT_EQ(Placed().size(), 9u);

  // Away for good: released 10 s later, bundles unloaded.
  mgr->SetPosition(250, 170);
  AnswerAll();
  Frame(9);
  EXPECT_TRUE(mgr->NodeAt(4, 5));
  Frame(1.5f);
  EXPECT_FALSE(mgr->NodeAt(4, 5));
  // Three bundles came from the late column 7 and nine from columns 4 to 6, which the move to cell
  // 8 left behind.
  EXPECT_EQ(unloaded.size(), 12u);
  Frame();
  EXPECT_EQ(Placed().size(), 9u);
  EXPECT_EQ(Placed().front(), "Group_7_4");
}

// The log tells of a part when it leaves the block and when its release time has come; a
// switch that releases everything at once tells nothing.
TEST_F(Streaming, ReleasesAreToldWhenScheduledAndWhenDue) {
  OvyraTest::LogCapture log;
  // Collects afresh on every call, so the counts are cumulative: 3 scheduled, 6 once those are
  // released, 9 after the next column is scheduled. The offset 12 is the length of the prefix.
  auto told = [&] {
    std::vector<std::string> out;
    for (const std::string& t : log.Texts(LogType::Log))
      if (t.rfind("scene: part ", 0) == 0) out.push_back(t.substr(12));
    return out;
  };
  mgr->SetPosition(160, 160);
  AnswerAll();
  Frame();
  mgr->SetPosition(190, 160);  // a 30-unit move: column 4 leaves the block
  EXPECT_EQ(told(), (std::vector<std::string>{"Group_4_4 left the block, released in 10 s",
                                              "Group_4_5 left the block, released in 10 s",
                                              "Group_4_6 left the block, released in 10 s"}));
  Frame(9);
  EXPECT_EQ(told().size(), 3u);
  Frame(1.5f);
  const std::vector<std::string> all = told();
  std::vector<std::string> released(all.begin() + 3, all.end());
  // The order in which due parts are released is not part of the contract, so the names are sorted
  // first.
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, (std::vector<std::string>{"Group_4_4 released", "Group_4_5 released", "Group_4_6 released"}));
  mgr->SetPosition(220, 160);  // column 5 leaves
  mgr->SetSceneName(std::string("Field01"));
  EXPECT_EQ(told().size(), 9u);  // scheduled, then released at once with the rest, untold
}

TEST_F(Streaming, GridEdgesAndBounds) {
  mgr->SetPosition(10, 10);
  EXPECT_EQ(requests.size(), 4u);  // (0..1, 0..1)
  // Cell 1 needs columns 0 to 2 and rows 0 to 1, which contains all four earlier nodes, so nothing
  // is scheduled.
  mgr->SetPosition(40, 10);
  EXPECT_EQ(mgr->ReleaseCount(), 0u);  // every old node is in the new block
  requests.clear();
  // The bound is exclusive: with 4, the last valid column is 3, and the block around cell 3 loses
  // its column 4.
  grid->MaxGridX = 4;
  mgr->SetPosition(100, 100);  // cell (3, 3)
  for (const auto& r : requests) EXPECT_EQ(r.find("Group_4_"), std::string::npos) << r;
  EXPECT_EQ(requests.size(), 6u);  // columns 2 and 3, rows 2 to 4
  // A block wholly outside the parts is ready at once.
  EXPECT_TRUE(mgr->CheckNodesReady(1000, 1000));
  EXPECT_FALSE(mgr->CheckNodesReady(100, 100));
}

TEST_F(Streaming, PlotPausesPlacingAndReleases) {
  mgr->SetPosition(160, 160);
  AnswerAll();
  plot = true;
  Frame();
  EXPECT_EQ(mgr->ReadyCount(), 9u);
  EXPECT_TRUE(Placed().empty());
  // Cell 8 shares no column with the old block, so all nine old nodes are scheduled. The 20 s step
  // passes their due time, yet they must wait until the first frame after the plot.
  mgr->SetPosition(250, 160);
  Frame(20);
  EXPECT_TRUE(mgr->NodeAt(4, 5));  // not released while the plot plays
  plot = false;
  Frame();
  EXPECT_FALSE(mgr->NodeAt(4, 5));
}

TEST_F(Streaming, TheBudgetPlacesThreeCostlyPartsAFrame) {
  mgr->SetPosition(160, 160);
  AnswerAll(true);
  // At 2 ms a copy, a third part is still begun with 4 ms spent, but no fourth with 6 ms spent.
  // Nine parts therefore need three frames.
  const std::vector<size_t> expected{6, 3, 0};
  for (size_t left : expected) {
    Frame();
    EXPECT_EQ(mgr->ReadyCount(), left);
  }
  EXPECT_EQ(Placed().size(), 9u);
  EXPECT_TRUE(mgr->CheckNodesReady(160, 160));
}

TEST_F(Streaming, StaleResultsAreUnloadedAndNeverPlaced) {
  mgr->SetPosition(160, 160);
  // The callbacks are set aside across the scene switch so that they answer only once the scene
  // they were made for is gone. The manager must recognise them as old and give back their City01
  // bundles.
  auto late = std::move(pending);
  pending.clear();
  mgr->SetSceneName(std::string("Field01"));
  pending = std::move(late);
  AnswerAll();
  Frame();
  EXPECT_TRUE(Placed().empty());
  EXPECT_EQ(unloaded.size(), 9u);
  EXPECT_EQ(unloaded[0].rfind("Scene_Processed/City01/", 0), 0u);
}

TEST_F(Streaming, FailedAndUnansweredPartsEndTheReadinessWait) {
  OvyraTest::LogCapture log;
  mgr->SetPosition(160, 160);
  EXPECT_FALSE(mgr->CheckNodesReady(160, 160));
  // One part answers nothing, one is not a scene object; the rest load.
  pending["Group_4_4"].second(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{}));
  pending.erase("Group_4_4");
  pending["Group_4_5"].second(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{MakeRef<Object>()}));
  pending.erase("Group_4_5");
  // This callback is held but never called, which imitates a loader that stays silent. Taking it
  // out of the map keeps AnswerAll from answering it.
  auto silent = std::move(pending["Group_6_6"]);
  pending.erase("Group_6_6");
  AnswerAll();
  Frame();
  // The parts that loaded are announced to the shadow camera too; only the load errors count here.
  std::vector<std::string> errors;
  for (const std::string& t : log.Texts(LogType::Log))
    if (t.rfind("Error on load node", 0) == 0) errors.push_back(t);
  EXPECT_EQ(errors, (std::vector<std::string>{"Error on load node City01, 4, 4",
                                              "Error on load node City01, 4, 5 not a game obj"}));
  // The two failed parts count as settled; the silent one alone still holds up readiness. After 31
  // s on the manual clock the wait gives up on it.
  EXPECT_FALSE(mgr->CheckNodesReady(160, 160));
  clock.AdvanceSeconds(31);
  EXPECT_TRUE(mgr->CheckNodesReady(160, 160));
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(Streaming, EffectPartsAndMessages) {
  auto effect = GameObject::Create("Effect");
  OvyraTest::LogCapture log;
  mgr->SetSceneName(std::string("Field01"));
  mgr->SetPosition(160, 160);
  // With an Effect object in the scene each of the nine cells asks for two parts, one Group and
  // one Effect.
  EXPECT_EQ(requests.size(), 18u);
  // A null result must be survived like an empty one. It costs one of the nine effect parts, hence
  // 8 children, and does not block readiness.
  pending["Effect_4_4"].second(nullptr);
  pending.erase("Effect_4_4");
  AnswerAll();
  Frame();
  EXPECT_EQ(effect->transform()->childCount(), 8);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Error on load effect node Field01, 4, 4"}));
  EXPECT_TRUE(mgr->CheckNodesReady(160, 160));

  // No "Map": logged once, nothing requested, ready.
  map->SetName("Other");
  requests.clear();
  mgr->SetSceneName(std::string("Empty"));
  // Cleared after the scene switch so that the exact comparison below covers just the position and
  // readiness calls, which together may log the missing Map once.
  log.Clear();
  mgr->SetPosition(10, 10);
  EXPECT_TRUE(mgr->CheckNodesReady(10, 10));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(log.Texts(LogType::Log), (std::vector<std::string>{"Map not found"}));
  // Not a point: ignored with a log.
  log.Clear();
  mgr->SetPosition(NAN, 3);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(Streaming, StaticBatchingWhenTheGlobalAsksAndItsMeshGoesWithThePart) {
  DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
  GlobalInfo on;
  on.Name = "bStaticBatchCombine";
  on.BooleanValue = true;
  DataManager::globalDataProvider->dicGlobalInfo["bStaticBatchCombine"] = on;
  mgr->SetPosition(160, 160);
  auto part = Template::Parse("part", R"({"children":[{"name":"a","components":[{"type":"MeshFilter","fields":{}}]},
                                                      {"name":"b","components":[{"type":"MeshFilter","fields":{}}]}]})");
  // All nine requests receive the same template, so each part is a separate copy of it. The map is
  // cleared after the loop because erasing inside would disturb the iteration.
  for (auto& [asset, p] : pending) p.second(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{part}));
  pending.clear();
  Frame();
  auto filters = mgr->NodeAt(5, 5)->Obj->GetComponentsInChildren<MeshFilter>(true);
  ASSERT_EQ(filters.size(), 2u);
  // Holding a reference lets the test ask later whether the mesh was destroyed. Both filters must
  // point to this one mesh, with a submesh for each of the two children.
  Ref<Mesh> combined = filters[0]->sharedMesh;
  EXPECT_EQ(filters[1]->sharedMesh, combined);
  EXPECT_FALSE(combined->isReadable);
  EXPECT_EQ(combined->subMeshCount, 2);
  mgr->SetPosition(250, 160);
  Frame(11);
  Frame();
  EXPECT_FALSE(Alive(combined));
  // The provider is global, so it is removed to keep batching from carrying over into later tests.
  DataManager::globalDataProvider.reset();
}

TEST_F(Streaming, ClearMemoryReleasesScheduledNodesAtOnce) {
  mgr->Initialize();
  mgr->SetPosition(160, 160);
  AnswerAll();
  Frame();
  // Cell 7 covers columns 6 to 8, so columns 4 and 5 are scheduled, six nodes in all. ClearMemory
  // must release them without any time passing and leave column 6, which is still in the block.
  mgr->SetPosition(220, 160);
  EXPECT_EQ(mgr->ReleaseCount(), 6u);
  Util::ClearMemory();
  EXPECT_EQ(mgr->ReleaseCount(), 0u);
  EXPECT_FALSE(mgr->NodeAt(4, 5));
  EXPECT_FALSE(mgr->NodeAt(5, 5));
  EXPECT_TRUE(mgr->NodeAt(6, 5));
  mgr->Uninitialize();
  // Release empties everything and unsets the cell and the name.
  mgr->Release();
  EXPECT_EQ(mgr->currentGridX(), -1);
  EXPECT_FALSE(mgr->GetSceneName());
  EXPECT_FALSE(mgr->NodeAt(6, 5));
}

}  // namespace

namespace {

TEST(SceneGroupInfoTest, PartsGiveTheirRenderersTheirLightMaps) {
  Engine::Reset();
  GameObject::Create("GameManager")->AddComponent<CustomSceneManager>();  // registers the kinds
  auto part = Template::Parse("Group_1_1", R"({"components":[{"type":"OvyraExtend.Common.Scene.SceneGroupInfo","fields":
      {"RendererList":[{"Target":"rock","LightmapIndex":3,"LightmapOffsetScale":[0.5,0.5,0.25,0]},
                       {"Target":"gone","LightmapIndex":4}]}}],
      "children":[{"name":"rock","components":[{"type":"MeshRenderer"}]}]})");
  // No frame runs before the checks, so the light map values have to be applied during the copy.
  // The entry for "gone" names no child and must not keep "rock" from getting its index 3 and
  // offset.
  auto copy = part->Instantiate();
  ASSERT_TRUE(copy);
  auto rock = copy->transform()->Find("rock")->gameObject()->GetComponent<MeshRenderer>();
  EXPECT_EQ(rock->lightmapIndex, 3);
  EXPECT_FLOAT_EQ(rock->lightmapScaleOffset.z, 0.25f);
  EXPECT_TRUE(copy->GetComponent<Common::Scene::SceneGroupInfo>());
  Engine::Reset();
}

}  // namespace
