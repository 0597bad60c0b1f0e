/*
 * Builds the shared gtest fixture in which a SceneSwitcher runs against lambdas instead of real
 * services. The recording lambdas append a text line to calls, or a path to reads, and the
 * answering ones take their values from plain fields. A test sets those fields, starts a switch,
 * pumps Frame() and then compares what was recorded. Fields are read at the time of the call, so a
 * value changed between frames counts from the next call on. Completions and progress come back
 * through Func() and Prog() into done and progress. The lambdas capture the fixture, so the
 * switcher must not outlive it.
 */
#pragma once
// A scene switcher on a resource manager whose loader, streamer, walk grid and tables are
// fakes that record what the switch asked of them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/scene/SceneManagement.h"
#include "resources/ResourceManager.h"
#include "resources/SceneSwitcher.h"

namespace sceneswitch {

using namespace OvyraExtend;
using namespace OvyraEngine;

// A level load finishing after `frames` polls, with or without a loaded bundle.
class FakeLevelLoad final : public LevelLoad {
 public:
  // With frames at 0 the load is done from the start and Step() returns early, so its scene is not
  // loaded.
  FakeLevelLoad(int frames, bool ok, std::string scene, bool additive)
      : left_(frames), ok_(ok), scene_(std::move(scene)), additive_(additive) {}
  bool IsDone() const override { return left_ <= 0; }
  // Progress grows by 0.25 a step whatever the frame count: 3 frames read 0.25, 0.5, then 1. The
  // done check hides any overshoot, such as the 1.25 that progress_ reaches after 5 steps.
  float GetProgress() const override { return IsDone() ? 1.0f : progress_; }
  bool Loaded() const override { return IsDone() && ok_; }
  // One frame of loading.
  void Step() {
    if (left_ <= 0) return;
    progress_ += 0.25f;
    // The scene is loaded in the same step that makes IsDone() true, so a poll that sees the end
    // also finds the scene. A failed load reaches its end without loading anything.
    if (--left_ == 0 && ok_)
      SceneManagement::SceneManager::LoadScene(
          scene_, additive_ ? SceneManagement::LoadSceneMode::Additive : SceneManagement::LoadSceneMode::Single);
  }

 private:
  int left_;
  bool ok_;
  float progress_ = 0;
  std::string scene_;
  bool additive_;
};

class SceneSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    auto host = GameObject::Create("GameManager");
    EngineObject::DontDestroyOnLoad(host.Get());  // as the managers' object is
    rm = host->AddComponent<ResourceManager>();
    SceneSwitcher::Services s;
    s.SetSceneName = [this](const std::optional<std::string>& n) { calls.push_back("SetSceneName " + n.value_or("none")); streamed = n; };
    s.GetSceneName = [this] { return streamed; };
    s.SetPosition = [this](float x, float y) {
      calls.push_back(Format("SetPosition {0} {1}", x, y));
      // Loads are added only while the manager is recording them. The fixture does not lower the
      // count again; a test that wants the loads to arrive does that itself.
      if (rm->recordSceneLoad) rm->loadSceneCount += streamLoads;
    };
    // The test comes before the decrement: starting at 3 it sees 3, 2 and 1 (false), then 0
    // (true), and stays true below zero.
    s.CheckNodesReady = [this](float, float) { return nodesReadyAfter-- <= 0; };
    s.LoadMateInfo = [this](const std::string& p) { calls.push_back("LoadMateInfo " + p); return true; };
    s.LoadNav = [this](const std::string& p) { calls.push_back("LoadNav " + p); return true; };
    s.ReadPkgFile = [this](const std::string& p) -> std::optional<std::vector<uint8_t>> {
      // The lock covers reads, so this service may run on a worker thread. Pushes to calls take no
      // lock and belong on the test's thread.
      std::lock_guard lk(readMu);
      reads.push_back(p);
      return std::vector<uint8_t>{1, 2, 3};
    };
    s.SetAreaAloneData = [this](const std::optional<std::vector<uint8_t>>& b) { calls.push_back(b ? "SetAreaAloneData bytes" : "SetAreaAloneData null"); };
    s.SetAreaAloneMaskFlag = [this](int f) { calls.push_back(Format("Mask {0}", f)); };
    s.UnloadBlocks = [this] { calls.push_back("UnloadBlocks"); };
    s.StopWeather = [this](bool b) { calls.push_back(b ? "StopWeather true" : "StopWeather false"); };
    s.SceneId = [this] { return shownScene; };
    s.OnSameSceneChange = [this] { calls.push_back("OnSameSceneChange"); };
    s.DestroySceneTriggers = [this] { calls.push_back("DestroySceneTriggers"); };
    s.FireMateReady = [this](SceneEventArgs& a) { calls.push_back(Format("OnMateReady {0} {1} {2} {3}", a.oldSceneId, a.newSceneId, a.x, a.y)); };
    s.SceneFileName = [this](int id) -> std::optional<std::string> {
      auto it = sceneFiles.find(id);
      if (it == sceneFiles.end()) return std::nullopt;
      return it->second;
    };
    s.ClearMemory = [this] { calls.push_back("ClearMemory"); };
    s.GetGlobalInfo = [this](const std::string& k) -> const GlobalInfo* {
      auto it = globals.find(k);
      // Points into the map itself, so the row must stay in globals for as long as the pointer is
      // used.
      return it == globals.end() ? nullptr : &it->second;
    };
    s.LoadLevelAsync = [this](const std::string& bundle, const std::string& scene, bool additive,
                              SceneSwitcher::Notify) -> Ref<LevelLoad> {
      calls.push_back(Format("LoadLevel {0} {1} {2}", bundle, scene, additive ? "additive" : "single"));
      // The request is recorded before this check, so a refused start still shows up in calls,
      // while level keeps the earlier load.
      if (!levelStarts) return nullptr;
      level = MakeRef<FakeLevelLoad>(levelFrames, levelOk, scene, additive);
      return level;
    };
    s.PreloadResource = [this](const std::string& bundle, SceneSwitcher::Notify n) {
      calls.push_back("Preload " + bundle);
      // Kept so that the test can feed in received bytes later. The total is set before the
      // preload call returns.
      download = n;
      n->SetTotalBytes(downloadTotal);
      return true;
    };
    s.PreloadSetCount = [this] { return preloadSet; };
    s.UnloadAssetBundle = [this](const std::string& b) { calls.push_back("Unload " + b); };
    s.ChangeLangResName = [](const std::string& b) { return b; };
    sw = std::make_unique<SceneSwitcher>(rm.Get(), std::move(s));
  }
  void TearDown() override {
    // The switcher was built on the raw rm pointer, so it goes before the engine state is reset.
    sw.reset();
    OvyraEngine::ProcessState::ResetAll();
  }
  // One frame: the fake level load advances first, as the loader's own update would.
  void Frame(float dt = 0.1f) {
    // Only the newest load advances here; a test must step an overtaken one by hand.
    if (level) level->Step();
    Engine::Frame(dt);
  }
  // Matches the whole recorded line, arguments included, not a prefix.
  bool Called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }

  Ref<ResourceManager> rm;
  std::unique_ptr<SceneSwitcher> sw;
  std::vector<std::string> calls;
  std::mutex readMu;
  std::vector<std::string> reads;
  std::optional<std::string> streamed;
  std::map<int, std::string> sceneFiles;
  // The scene shown, as the logic manager holds it; 0 for none.
  int shownScene = 0;
  std::map<std::string, GlobalInfo> globals;
  int nodesReadyAfter = 0;  // CheckNodesReady answers false this many times first
  int streamLoads = 0;      // bundle loads a SetPosition starts
  bool levelStarts = true;
  bool levelOk = true;
  int levelFrames = 3;
  Ref<FakeLevelLoad> level;
  Ref<Game::ResourceLoader::DownloadNotify> download;
  int64_t downloadTotal = 0;
  int preloadSet = 0;
  std::vector<double> progress;
  std::vector<std::pair<bool, bool>> done;
  SceneSwitcher::Done Func() {
    return [this](bool a, bool b) { done.emplace_back(a, b); };
  }
  SceneSwitcher::Progress Prog() {
    return [this](double v) { progress.push_back(v); };
  }
};

}  // namespace sceneswitch
