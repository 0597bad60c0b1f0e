#pragma once
// Shared by the start-up tests: an HTTPS version server made at test time (answers per
// request, recorded queries, a stall mode), the game manager on a clean scene, and bounded
// frame stepping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Facade.h"
#include "app/Main.h"
#include "app/StartupServices.h"
#include "app/SystemDefine.h"
#include "app/managers/GameManager.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "resources/ResourceLoaderManager.h"
#include "tools/resserver/ResServer.h"
#include "tools/resserver/TestCA.h"

namespace StartupTest {

namespace fs = std::filesystem;

// "/res/version.php" and "/<platform>/ResVersion" over HTTPS. Each answer is a status and a
// body; when the list runs out the last one repeats. Stalled answers wait until Release().
class VersionServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool stall = false;
  };

  VersionServer() : server_(ca_.ServerCert(), ca_.ServerKey()) {
    server_.set_keep_alive_max_count(1);
    server_.Get("/res/version.php", [this](const httplib::Request& rq, httplib::Response& rs) {
      Answer a;
      {
        std::lock_guard lk(mu_);
        std::map<std::string, std::string> q;
        for (auto& [k, v] : rq.params) q[k] = v;
        queries_.push_back(q);
        order_.push_back(rq.target.substr(rq.target.find("version.php")));
        a = Take(version_);
      }
      Serve(a, rs);
    });
    server_.Get(R"(/.*/ResVersion)", [this](const httplib::Request&, httplib::Response& rs) {
      Answer a;
      {
        std::lock_guard lk(mu_);
        ++fallbacks_;
        order_.push_back("ResVersion");
        a = Take(fallback_);
      }
      Serve(a, rs);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    caFile_ = (fs::temp_directory_path() / ("startup_ca_" + std::to_string(getpid()) + "_" +
                                            std::to_string(port_) + ".pem")).string();
    ca_.WriteCaPem(caFile_);
    OvyraEngine::WebRequest::SetExtraCAFile(caFile_);
  }
  ~VersionServer() {
    Release();
    server_.stop();
    thread_.join();
    OvyraEngine::WebRequest::SetExtraCAFile("");
    fs::remove(caFile_);
  }

  void SetVersionAnswers(std::vector<Answer> a) {
    std::lock_guard lk(mu_);
    version_.assign(a.begin(), a.end());
  }
  void SetFallbackAnswers(std::vector<Answer> a) {
    std::lock_guard lk(mu_);
    fallback_.assign(a.begin(), a.end());
  }
  void Release() {
    std::lock_guard lk(mu_);
    released_ = true;
    cv_.notify_all();
  }
  std::vector<std::map<std::string, std::string>> Queries() {
    std::lock_guard lk(mu_);
    return queries_;
  }
  int Fallbacks() {
    std::lock_guard lk(mu_);
    return fallbacks_;
  }
  std::vector<std::string> Order() {
    std::lock_guard lk(mu_);
    return order_;
  }
  int Port() const { return port_; }
  std::string Origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  static Answer Take(std::deque<Answer>& list) {
    if (list.empty()) return {404, "", false};
    Answer a = list.front();
    if (list.size() > 1) list.pop_front();
    return a;
  }
  void Serve(const Answer& a, httplib::Response& rs) {
    if (a.stall) {
      std::unique_lock lk(mu_);
      cv_.wait_for(lk, std::chrono::seconds(20), [this] { return released_; });
    }
    rs.status = a.status;
    rs.set_content(a.body, "text/plain");
  }

  OvyraTools::TestCA ca_;
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
  std::string caFile_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::deque<Answer> version_, fallback_;
  std::vector<std::map<std::string, std::string>> queries_;
  std::vector<std::string> order_;
  int fallbacks_ = 0;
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
