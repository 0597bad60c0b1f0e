#pragma once
// Shared by the start-up tests: the HTTPS version service trusted by the client, the game
// manager on a clean scene with a steppable clock, and bounded frame stepping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/Facade.h"
#include "app/Main.h"
#include "app/StartupServices.h"
#include "app/framework/SystemDefine.h"
#include "app/GameManager.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "resources/ResourceLoaderManager.h"
#include "tools/demoserver/VersionServer.h"

namespace StartupTest {

namespace fs = std::filesystem;

// The version service with the client trusting its authority while it lives.
class VersionServer : public OvyraTools::VersionServer {
 public:
  VersionServer() {
    if (!Start()) throw std::runtime_error("version server: cannot bind 127.0.0.1");
    caFile_ = (fs::temp_directory_path() /
               ("startup_ca_" + std::to_string(getpid()) + "_" + std::to_string(Port()) + ".pem")).string();
    WriteCaPem(caFile_);
    OvyraEngine::WebRequest::SetExtraCAFile(caFile_);
  }
  ~VersionServer() {
    Stop();
    OvyraEngine::WebRequest::SetExtraCAFile("");
    std::error_code ec;
    fs::remove(caFile_, ec);
  }

 private:
  std::string caFile_;
};

// Collects log lines of every level while it lives.
class LogLines {
 public:
  LogLines() {
    OvyraEngine::Debug::SetEcho(false);
    id_ = OvyraEngine::Debug::AddLogHandler([this](const std::string& m, const std::string&, OvyraEngine::LogType t) {
      std::lock_guard lk(mu_);
      lines_.push_back({m, t});
    });
  }
  ~LogLines() { OvyraEngine::Debug::RemoveLogHandler(id_); }
  int Count(const std::string& part, std::optional<OvyraEngine::LogType> type = std::nullopt) {
    std::lock_guard lk(mu_);
    int n = 0;
    for (auto& [l, t] : lines_) n += l.find(part) != std::string::npos && (!type || *type == t);
    return n;
  }
  std::vector<std::string> Matching(const std::string& part) {
    std::lock_guard lk(mu_);
    std::vector<std::string> out;
    for (auto& [l, t] : lines_)
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }

 private:
  std::mutex mu_;
  std::vector<std::pair<std::string, OvyraEngine::LogType>> lines_;
  uint64_t id_ = 0;
};

// Steps frames (advancing the manual clock, when given, by dt each frame) until pred holds;
// bounded by real time.
template <class Pred>
bool FrameUntil(Pred pred, OvyraEngine::ManualClock* clock = nullptr, float dt = 0.05f, int ms = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (clock) clock->AdvanceSeconds(dt);
    OvyraEngine::Engine::Frame(dt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // let the transfer thread run
  }
  return true;
}

// A clean scene with the persistent manager object and the loader's places under a
// temporary folder; the game manager is added by the test.
class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    root = fs::temp_directory_path() / ("startup_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                        "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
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
    OvyraEngine::Engine::Reset();
    OvyraEngine::Resources::Clear();
    OvyraExtend::Game::ResourceLoader::ResourceLoaderManager::ResetState();
    OvyraEngine::GameObject::Create("GameManager");
    OvyraEngine::GameObject::Create("Canvas");
  }
  void TearDown() override {
    OvyraExtend::AppFacade::Shutdown();
    OvyraExtend::Game::ResourceLoader::ResourceLoaderManager::ResetState();
    OvyraEngine::Engine::Reset();
    OvyraEngine::Clock::Set(nullptr);
    OvyraEngine::Resources::Clear();
    OvyraExtend::StartupServices::noticeFadeSeconds = 2;
    OvyraExtend::SystemDefine::key = savedKey;
    OvyraExtend::SystemDefine::versionFormatStr = savedFormat;
    OvyraExtend::SystemDefine::usingCrc = false;
    OvyraEngine::Application::SetFacts(savedFacts);
    std::error_code ec;
    fs::remove_all(root, ec);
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
  fs::path root;
  OvyraEngine::ApplicationFacts savedFacts;
  std::string savedKey, savedFormat;
};

}  // namespace StartupTest
