#pragma once
// Shared by the start-up tests: the HTTPS version service trusted by the client, the game
// manager on a clean scene with a steppable clock, and bounded frame stepping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/Facade.h"
#include "app/Main.h"
#include "app/StartupServices.h"
#include "framework/SystemDefine.h"
#include "app/GameManager.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "engine/core/ProcessState.h"
#include "resources/ResourceLoaderManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tools/demoserver/VersionServer.h"

namespace StartupTest {

namespace fs = std::filesystem;

// The version service with the client trusting its authority while it lives.
class VersionServer : public OvyraTools::VersionServer {
 public:
  VersionServer() {
    if (!Start()) throw std::runtime_error("version server: cannot bind 127.0.0.1");
    caFile_ = (caDir_ / "ca.pem").string();
    WriteCaPem(caFile_);
    OvyraEngine::WebRequest::SetExtraCAFile(caFile_);
  }
  ~VersionServer() {
    Stop();
    OvyraEngine::WebRequest::SetExtraCAFile("");
  }

 private:
  OvyraTest::TempDir caDir_{"startup_ca"};
  std::string caFile_;
};

// Collects log lines of every level while it lives.
class LogLines {
 public:
  int Count(const std::string& part, std::optional<OvyraEngine::LogType> type = std::nullopt) {
    int n = 0;
    for (auto& l : log_.Lines()) n += l.text.find(part) != std::string::npos && (!type || *type == l.type);
    return n;
  }
  std::vector<std::string> Matching(const std::string& part) {
    std::vector<std::string> out;
    for (auto& l : log_.Lines())
      if (l.text.find(part) != std::string::npos) out.push_back(l.text);
    return out;
  }

 private:
  OvyraTest::LogCapture log_;
};

// Steps frames (advancing the manual clock, when given, by dt each frame) until pred holds;
// bounded by real time.
template <class Pred>
bool FrameUntil(Pred pred, OvyraEngine::ManualClock* clock = nullptr, float dt = 0.05f, int ms = 20000) {
  // The pause lets the transfer thread run before the clock moves on.
  return OvyraTest::FrameUntil(pred, {.dt = dt, .clock = clock, .bound = std::chrono::milliseconds(ms),
                                      .pause = std::chrono::microseconds(200)});
}

// A clean scene with the persistent manager object and the loader's places under a
// temporary folder; the game manager is added by the test.
class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    tmp.emplace("startup_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    root = tmp->path();
    savedFacts = OvyraEngine::Application::Facts();
    OvyraEngine::ApplicationFacts f = savedFacts;
    f.platform = OvyraEngine::RuntimePlatform::Android;
    f.dataPath = (root / "app").string();
    f.persistentDataPath = (root / "files").string();
    f.streamingAssetsPath = (root / "app" / "assets").string();
    f.temporaryCachePath = (root / "tmp").string();
    OvyraEngine::Application::SetFacts(f);
    savedKey = OvyraExtend::SystemDefine::key;
    savedFormat = OvyraExtend::SystemDefine::versionFormatStr;
    OvyraExtend::SystemDefine::key = "0123456789abcdef0123456789abcdef";
    OvyraExtend::StartupServices::noticeFadeSeconds = 0;
    // Real time is the test's: time-outs and retry spacing move only when the test says so.
    OvyraEngine::Clock::Set(&clock);
    OvyraEngine::ProcessState::ResetAll();
    OvyraEngine::GameObject::Create("GameManager");
    OvyraEngine::GameObject::Create("Canvas");
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    OvyraEngine::Clock::Set(nullptr);
    OvyraExtend::StartupServices::noticeFadeSeconds = 2;
    OvyraExtend::SystemDefine::key = savedKey;
    OvyraExtend::SystemDefine::versionFormatStr = savedFormat;
    OvyraExtend::SystemDefine::usingCrc = false;
    OvyraEngine::Application::SetFacts(savedFacts);
    tmp.reset();
  }
  void UseServerText(const std::string& text) {
    OvyraEngine::Resources::Register("AssetBundleServerURL",
                                     OvyraEngine::MakeRef<OvyraEngine::TextAsset>("AssetBundleServerURL", text));
  }
  void UseVersionServer(const VersionServer& s) {
    OvyraExtend::SystemDefine::versionFormatStr =
        s.Origin() + "/res/version.php?spid={0}&cpp={1}&group_id={2}&v=2&sign={3}&time={4}&random={5}";
  }
  OvyraEngine::Ref<OvyraExtend::GameManager> AddGameManager() {
    return OvyraEngine::GameObject::Find("GameManager")->AddComponent<OvyraExtend::GameManager>();
  }

  // Steps frames of dt seconds of game and real time until pred holds.
  template <class Pred>
  bool Until(Pred pred, float dt = 0.05f, int ms = 20000) {
    return FrameUntil(pred, &clock, dt, ms);
  }

  OvyraEngine::ManualClock clock;
  std::optional<OvyraTest::TempDir> tmp;
  fs::path root;
  OvyraEngine::ApplicationFacts savedFacts;
  std::string savedKey, savedFormat;
};

}  // namespace StartupTest
