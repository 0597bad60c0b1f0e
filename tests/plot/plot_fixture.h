#pragma once
// A plot manager over the sample event table, with a local player, a main camera with its
// "Effect" child, the game canvas, a recording "PlotLua" module and recording stand-in
// events. Plot files are written to a temporary configuration folder; frames are 0.1 s.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"
#include "plot/PlotManager.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDLL.h"
#include "tests/actors/actor_fixture.h"
#include "tests/plot/plot_types.h"
#include "tests/support/TempDir.h"
#include "ui/FadeComponent.h"

namespace plot_fixture {

using namespace OvyraEngine;
using namespace OvyraExtend;

// What the stand-in events did, in order: "fire 3", "update 3", "release 3".
inline std::vector<std::string> gLog;
inline int gBlockUpdates = 10;
// While false, a fired CharEvent stays incomplete; its first update after the switch turns true
// completes it.
inline bool gLoadsDone = true;

// The number is the record's index in the script, so two events of the same type stay apart in the
// log.
inline std::string Idx(PlotEventBase* e) { return std::to_string(e->event_data->index()); }

// Fires, logs and completes at once.
struct RecEvent : PlotEventBase {
  void OnFire() override {
    gLog.push_back("fire " + Idx(this));
    event_data->Complete();
  }
  void OnUpdate() override { gLog.push_back("update " + Idx(this)); }
  void OnRelease() override { gLog.push_back("release " + Idx(this)); }
};

// Stays live until the test completes its record.
struct HoldEvent : RecEvent {
  void OnFire() override { gLog.push_back("fire " + Idx(this)); }
};

// A move that holds the timeline for gBlockUpdates updates when "block_event" is set.
struct BlockEvent : RecEvent {
  // Counts updates of a blocking move. With gBlockUpdates at 10, the first nine return early and
  // the tenth resumes time, completes the record and logs "arrived".
  int updates = 0;
  bool blocking = false;
  void OnFire() override {
    gLog.push_back("fire " + Idx(this));
    blocking = event_data->GetParam<bool>("block_event");
    // This pause is matched by the single ResumeTime in OnUpdate. A move that doesn't block
    // completes here instead, and the IsComplete check then keeps it from resuming time it never
    // paused.
    if (blocking) manager->PauseTime();
    else event_data->Complete();
  }
  void OnUpdate() override {
    if (event_data->IsComplete()) return;
    if (++updates < gBlockUpdates) return;
    manager->ResumeTime();
    event_data->Complete();
    gLog.push_back("arrived " + Idx(this));
  }
};

// Stops the plot from its update.
struct StopEvent : RecEvent {
  void OnUpdate() override {
    // Logged before Stop, so the update comes ahead of whatever releases the stop causes.
    gLog.push_back("update " + Idx(this));
    manager->Stop();
  }
};

enum class Throw { Fire, Update, Release, Resume, Param };
// W picks the one callback that goes wrong. None of the variants completes its record, and fire
// and release are logged before the throw, so the log shows how far the event got.
template <Throw W>
struct ThrowEvent : RecEvent {
  void OnFire() override {
    gLog.push_back("fire " + Idx(this));
    if (W == Throw::Fire) throw InvalidOperationException("fire failed");
    // Resumes without a pause of its own, which tests the manager's handling of an unmatched call.
    if (W == Throw::Resume) manager->ResumeTime();
    // Asks for a float where CharEvent reads the same parameter as an int32_t, to provoke a type
    // mismatch.
    if (W == Throw::Param) (void)event_data->GetParam<float>("char_id");
  }
  void OnUpdate() override {
    if (W == Throw::Update) throw InvalidOperationException("update failed");
  }
  void OnRelease() override {
    gLog.push_back("release " + Idx(this));
    if (W == Throw::Release) throw InvalidOperationException("release failed");
  }
};

// A character load: registers its "char_id" and completes once gLoadsDone.
struct CharEvent : PlotCharacterLoadBase {
  Ref<GameObject> model;
  int visibleCalls = 0;
  bool destroyed = false;
  void OnFire() override {
    gLog.push_back("fire " + Idx(this));
    model = GameObject::Create("model " + Idx(this));
    Ref<GameObject> part = GameObject::Create("part");
    // The renderer sits on a child so that ModelLayer can tell whether a layer change went down
    // the tree and not just to the root.
    part->transform()->SetParent(model->transform(), false);
    part->AddComponent<MeshRenderer>();
    // Registered before the record completes, so whoever sees the load complete can already find
    // the character.
    manager->SetChar(event_data->GetParam<int32_t>("char_id"), this);
    if (gLoadsDone) event_data->Complete();
  }
  void OnUpdate() override {
    if (gLoadsDone) event_data->Complete();
  }
  bool IsLocal() override {
    // The type is tested first, so "model_id" is read only from a CharacterLoad record. A negative
    // id there stands for the local player.
    return event_data->GetEventType() == PlotEventType::CharacterLoad && event_data->GetParam<int32_t>("model_id") < 0;
  }
  bool IsNPC() override { return event_data->GetEventType() == PlotEventType::CharacterLoadSceneNPC; }
  bool IsMonster() override { return event_data->GetEventType() == PlotEventType::CharacterLoadMonster; }
  GameObject* GetModel() override { return model.Get(); }
  void SetVisible(bool on) override {
    // Counts the call even when there is no model to switch.
    ++visibleCalls;
    if (model) model->SetActive(on);
  }
  // Only notes the call. The model stays referenced, so a test can still inspect it afterwards.
  void Destroy() override { destroyed = true; }
  // Needs OnFire to have run, since that creates the model and its first child.
  int ModelLayer() const { return model->transform()->GetChild(0)->gameObject()->layer(); }
};

// The plot camera; the plot UI counts as loaded when the test says so.
struct TestLoader : PlotCameraLoaderBase {
  // A test that sets this to false has to call CameraLoadComplete on the manager itself before the
  // plot can count its interface as loaded.
  static inline bool autoComplete = true;
  static inline std::vector<bool> cullingCalls;
  void OnFire() override {
    Ref<GameObject> go = GameObject::Create("camera");
    go->transform()->SetParent(gameObject()->transform(), false);
    m_camera = go->AddComponent<Camera>();
    // The manager gets its camera before it is told that loading is complete, so work started by
    // that call finds one.
    manager->SetCamera(m_camera.Get());
    if (autoComplete) manager->CameraLoadComplete();
  }
  void SetCameraCulling(bool hide) override {
    cullingCalls.push_back(hide);
    m_culling_set = true;
  }
};

class PlotFixture : public actor_fixture::ActorFixture {
 public:
  void SetUp() override {
    ActorFixture::SetUp();
    gLog.clear();
    gBlockUpdates = 10;
    gLoadsDone = true;
    TestLoader::autoComplete = true;
    TestLoader::cullingCalls.clear();
    // The failure table runs SetUp once per case.
    dir.Clear();
    // Fresh values drop what an earlier SetUp on the same object left in the tables.
    types = PlotDataProvider();
    table = PlotEventTable();
    finished = 0;
    rigs.clear();
    plot_test::LoadTypesFrom(types, plot_test::SampleText("configs/plot/plotEventTyprInfo.csv"));
    savedTypes = DataManager::plotDataProvider;
    DataManager::plotDataProvider = &types;
    savedLocal = DataManager::localCSV;
    savedPath = DataManager::csvPath;
    DataManager::localCSV = true;
    // The plot reader now looks in the temporary folder, where Write puts its files. The old path
    // is kept as an optional because it may be unset.
    DataManager::csvPath = dir.string();
    Time::SetTimeScale(1);

    Ref<GameObject> camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    mainCamera = camGo->AddComponent<Camera>();
    GameObject::Create("Effect")->transform()->SetParent(camGo->transform(), false);
    Ref<GameObject> canvasGo = GameObject::Create("Canvas");
    gameCanvas = canvasGo->AddComponent<Canvas>();
    gameCanvas->worldCamera = GameObject::Create("UICamera")->AddComponent<Camera>();

    ActorMgr::localPlayerId = 1;
    // The local id is set before the actor is made. The cast is unchecked, so it relies on
    // CreateActor returning a LocalPlayer here.
    local = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0));

    host = MakeRef<Korvalith::KorvalithState>();
    Util::scriptState = [this] { return host.Get(); };
    Lua(R"(calls = {}
      PlotLua = {}
      function PlotLua.Update() calls[#calls + 1] = "Update" end
      function PlotLua.Ready() calls[#calls + 1] = "Ready" end
      function PlotLua.OnEndPlot() calls[#calls + 1] = "OnEndPlot" end
      function PlotLua.OnFirePlotEvent(name, mgr, e) calls[#calls + 1] = "Fire " .. name end)");

    // Fills every type with the plain recorder first; the lines below replace single entries, so
    // they must come after this loop.
    for (int t = 0; t < static_cast<int>(PlotEventType::Count); ++t) table.events[t] = &MakePlotEvent<RecEvent>;
    // CameraSave and End get no event object in this table.
    table.events[static_cast<int>(PlotEventType::CameraSave)] = nullptr;
    table.events[static_cast<int>(PlotEventType::End)] = nullptr;
    table.events[static_cast<int>(PlotEventType::CharacterMoveReal)] = &MakePlotEvent<BlockEvent>;
    table.events[static_cast<int>(PlotEventType::CharacterFaceToTarget)] = &MakePlotEvent<BlockEvent>;
    table.events[static_cast<int>(PlotEventType::FullAnimation)] = &MakePlotEvent<HoldEvent>;
    for (auto t : {PlotEventType::CharacterLoad, PlotEventType::CharacterLoadSceneNPC, PlotEventType::CharacterLoadMonster})
      table.events[static_cast<int>(t)] = &MakePlotEvent<CharEvent>;
    table.cameraLoader = &MakePlotEvent<TestLoader>;

    gm = GameObject::Create("GameManager");
    plot = gm->AddComponent<PlotManager>();
    plot->SetEventTable(&table);
    PlotManager::rig = [this](int mark, const std::string& v, int state, int n) {
      rigs.push_back(std::to_string(mark) + " " + v + " " + std::to_string(state) + " " + std::to_string(n));
    };
    Frame();
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they are cleared before the script host is disposed and
    // the members go away.
    PlotManager::rig = nullptr;
    Util::scriptState = nullptr;
    host->Dispose();
    DataManager::plotDataProvider = savedTypes;
    DataManager::localCSV = savedLocal;
    DataManager::csvPath = savedPath;
    Time::SetTimeScale(1);
    ActorFixture::TearDown();
  }

  void Lua(const std::string& code) {
    // A failed ASSERT only leaves this helper; the calling test runs on with the failure recorded.
    ASSERT_EQ(luaL_dostring(host->L(), code.c_str()), 0) << lua_tostring(host->L(), -1);
  }
  std::string Calls() {
    Lua("return table.concat(calls, ';')");
    // The text is copied before the stack is emptied, because Lua owns the returned characters
    // only as long as the value stays on its stack.
    std::string s = lua_tostring(host->L(), -1);
    lua_settop(host->L(), 0);
    return s;
  }
  // Writes plot id: the prefix, then the lines.
  void Write(int id, const std::vector<std::string>& lines, const std::string& prefix = "1\x01\x02") {
    // The prefix gets no line break, so the first line follows it directly.
    std::string s = prefix;
    for (auto& l : lines) s += l + "\n";
    dir.Write("data/configs/plot/plot_" + std::to_string(id) + ".txt", s);
  }
  // An event record: type name, time, then the values in the row's order.
  static std::vector<std::string> Ev(const std::string& type, float time, const std::vector<std::string>& values = {}) {
    // Ev("TimeScale", 0, {"3", "0"}) gives "type:TimeScale", "time:0.000000", "param count:2",
    // "v:3" and "v:0". Values carry no names, so their order has to match the type's row.
    std::vector<std::string> l = {"type:" + type, "time:" + std::to_string(time),
                                  "param count:" + std::to_string(values.size())};
    for (auto& v : values) l.push_back("v:" + v);
    return l;
  }
  // A whole script: header lines, then the events.
  static std::vector<std::string> Plot(const std::vector<std::vector<std::string>>& events,
                                       const std::vector<std::string>& header = {}) {
    std::vector<std::string> l = header;
    // Counts records, not lines, and stands between the header and the first event.
    l.push_back("event count:" + std::to_string(events.size()));
    for (auto& e : events) l.insert(l.end(), e.begin(), e.end());
    return l;
  }
  void Play(int id) {
    // finished counts the end callbacks, so a test can check that a plot ended exactly once.
    plot->PlayPlot(id, [this] { ++finished; });
  }
  bool Logged(const std::string& s) const { return std::find(gLog.begin(), gLog.end(), s) != gLog.end(); }
  // The game is back as it was before the plot.
  void ExpectGameRestored() {
    EXPECT_FALSE(plot->IsPlaying());
    EXPECT_EQ(plot->GetPlayingId(), -1);
    // A mask of -1 has all bits set, so the main camera draws every layer again.
    EXPECT_EQ(mainCamera->cullingMask, -1);
    EXPECT_TRUE(gameCanvas->worldCamera->enabled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(local->controlEnabled);
    // Nonzero would mean that an event paused the timeline and its resume never came.
    EXPECT_EQ(plot->PauseDepth(), 0u);
    EXPECT_TRUE(plot->Chars().empty());
    EXPECT_EQ(plot->GetResCache(), nullptr);
  }

  OvyraTest::TempDir dir{"plot"};
  PlotDataProvider types;
  PlotDataProvider* savedTypes = nullptr;
  bool savedLocal = false;
  std::optional<std::string> savedPath;
  PlotEventTable table;
  Ref<Camera> mainCamera;
  Ref<Canvas> gameCanvas;
  LocalPlayer* local = nullptr;
  Ref<Korvalith::KorvalithState> host;
  Ref<GameObject> gm;
  Ref<PlotManager> plot;
  int finished = 0;
  std::vector<std::string> rigs;
};

}  // namespace plot_fixture
