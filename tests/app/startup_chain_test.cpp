// ci: threaded
// The whole start-up against the local version and resource servers, in-process: from the
// bootstrap's start hook through the version check, loader set-up, the download of what the
// package lacks, script start and tables to the scripts' Main, called exactly once, in both
// orders of the join; a second start from the warm cache downloads nothing.
#include "tests/app/StartupTestSupport.h"

#include "app/AppConst.h"
#include "app/DataManager.h"
#include "app/Language.h"
#include "app/ManagerName.h"
#include "app/managers/NetworkManager.h"
#include "app/managers/LuaManager.h"
#include "engine/Camera.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "tools/demoserver/SampleWorld.h"
#include "ui/UIPools.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using namespace StartupTest;
using RLM = Game::ResourceLoader::ResourceLoaderManager;

namespace {

// A small valid bundle with one template, the file the slow preload waits for.
std::string HeldBundle() {
  BundleWriter w;
  w.Add(BundleAssetKind::Template, "x", std::string(R"({"name": "x"})"));
  auto bytes = w.Build();
  return std::string(bytes.begin(), bytes.end());
}

fs::path Samples() { return fs::path(__FILE__).parent_path() / ".." / ".." / "samples"; }

constexpr const char* kMainLua = R"(
function main()
  OvyraEngine.Debug.Log("sample script loaded")
end
function Main()
  OvyraEngine.Debug.Log("sample Main called")
end
)";

class StartupChain : public StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    ApplicationFacts f = Application::Facts();
    f.platform = RuntimePlatform::LinuxPlayer;
    f.dataPath = (root / "app").string();
    f.streamingAssetsPath = (root / "app" / "StreamingAssets").string();
    Application::SetFacts(f);
    AppConst::ResetRealStreamingPath();
    std::string error;
    ASSERT_TRUE(OvyraTools::SampleWorld::Build(Samples(), root, "v1", {{"script/Main.lua", kMainLua}}, Tables(),
                                               {{"slow/held", HeldBundle()}}, world, &error))
        << error;
    resources = std::make_unique<OvyraTools::ResServer>(world.serverDir.string());
    ASSERT_TRUE(resources->Start());
    versions.SetVersionAnswers({{200, "|v1"}});
    UseVersionServer(versions);
    GameManager::versionRequestTimeout = 1e6f;
    LuaManager::devFileDir = root.string();  // no "ls.txt": the scripts come from the package
  }
  void TearDown() override {
    if (HasFailure())
      for (auto& l : log.Matching(""))
        if (l.rfind("error log", 0) != 0) std::fprintf(stderr, "  | %s\n", l.substr(0, 200).c_str());
    EndRun();
    resources.reset();
    LuaManager::devFileDir.clear();
    GameManager::versionRequestTimeout = 15;
    Resources::SetRoot("");
    StartupFixture::TearDown();
  }
  virtual std::map<std::string, std::string> Tables() const {
    return {{"configs/preload.csv", "Action:String,Arg1:String,Arg2:String,Arg3:String,Arg4:String\n"}};
  }

  // The first scene as the client makes it, then the bootstrap.
  void StartRun() {
    Resources::Clear();
    Resources::SetRoot((Samples() / "Resources").string());
    UseServerText("|" + resources->Origin() + "/res");
    if (!GameObject::Find("GameManager")) GameObject::Create("GameManager");
    auto canvas = GameObject::Find("Canvas");
    if (!canvas) canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Text>()->font = MakeRef<Font>("UIFont");
    auto top = GameObject::Create("TopCanvas");
    GameObject::Create("TopLayer")->transform()->SetParent(top->transform(), false);
    GameObject::Create("UICamera")->AddComponent<Camera>();
    GameObject::Create("Main")->AddComponent<Main>();
  }
  // Everything but the files on disk goes, as between two runs of the client.
  void EndRun() {
    AppFacade::Shutdown();
    Engine::Reset();
    Main::ResetStatics();
    RLM::ResetState();
    DataManager::Reset();
    ResetUIPools();
    Engine::Frame(0.016f);
  }
  GameManager* Game() {
    return AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game).Get();
  }
  bool Finished() {
    GameManager* gm = Game();
    return gm && (log.Count("sample Main called") > 0 || gm->failureBox() ||
                  gm->startupState() == GameManager::StartupState::Stopped);
  }

  OvyraTools::SampleWorld world;
  std::unique_ptr<OvyraTools::ResServer> resources;
  VersionServer versions;
  LogLines log;
};

TEST_F(StartupChain, ColdThenWarmStartReachTheScriptsMainOnce) {
  StartRun();
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.05f, 60000));
  ASSERT_FALSE(Game()->failureBox()) << Game()->failureBox()->text();
  for (int i = 0; i < 30; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(log.Count("sample Main called"), 1);
  EXPECT_EQ(log.Count("sample script loaded"), 1);
  EXPECT_EQ(Game()->startupState(), GameManager::StartupState::Finished);
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_v1");
  // What the package lacks came from the server, once.
  EXPECT_EQ(resources->Requests(world.remoteOnlyMd5), 1);
  EXPECT_TRUE(RLM::IsOnDisk(world.remoteOnlyMd5));
  for (const char* step : {"-=--- cost time 0, ", "-=--- cost time 1, ", "-=--- cost time 2, ", "-=--- cost time 3, ",
                           "-=--- cost time 4, ", "-=--- cost time LoadShaders, ", "-=--- cost time OnMainFinish, ",
                           "-=--- cost time OnThreadFinish1, ", "-=--- cost time OnThreadFinish2, "})
    EXPECT_EQ(log.Count(step), 1) << step;
  EXPECT_EQ(log.Count("Initialize OK!!!"), 1);
  EXPECT_TRUE(GameManager::initialize);
  EXPECT_EQ(log.Count("", LogType::Exception), 0);
  // The tuning step read the sample global table.
  EXPECT_EQ(NetworkManager::MaxProcessTime, 30);
  EXPECT_EQ(HeadTitleControllerPool::instance().minReserveCount(), 60);
  EXPECT_EQ(PanelFloatTipPool::withIcon().minReserveCount(), 15);
  const int served = resources->TotalRequests();

  // The warm start, as far as the main chain goes (a second script host in one process is
  // the script bridge's own matter): it asks only for the version list.
  EndRun();
  GameManager::initialize = false;
  StartRun();
  ASSERT_TRUE(Until([&] { return Game() && (Game()->mainFinish || Game()->failureBox()); }, 0.05f, 60000));
  ASSERT_FALSE(Game()->failureBox());
  EXPECT_EQ(resources->Requests(world.remoteOnlyMd5), 1);
  EXPECT_EQ(resources->TotalRequests(), served + 1);
}

// Tables first: the script load is held back until the main chain has finished, so the
// scripts' Main runs inside OnThreadFinish, between its two log lines.
TEST_F(StartupChain, JoinWhenTheScriptsFinishLast) {
  StartRun();
  std::function<void()> original;
  bool held = false;
  ASSERT_TRUE(Until([&] {
    if (LuaManager::onThreadFinish && !original) {
      original = LuaManager::onThreadFinish;
      LuaManager::onThreadFinish = [&held] { held = true; };
    }
    return held || Finished();
  }, 0.05f, 60000));
  ASSERT_TRUE(held);
  ASSERT_TRUE(Until([&] { return Game()->mainFinish; }));
  EXPECT_EQ(log.Count("sample Main called"), 0);
  original();
  auto lines = log.Matching("");
  auto at = [&](const std::string& s) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; }) -
           lines.begin();
  };
  EXPECT_EQ(log.Count("sample Main called"), 1);
  EXPECT_LT(at("-=--- cost time OnMainFinish"), at("OnThreadFinish1"));
  EXPECT_LT(at("OnThreadFinish1"), at("sample Main called"));
  EXPECT_LT(at("sample Main called"), at("OnThreadFinish2"));
  for (int i = 0; i < 10; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(log.Count("sample Main called"), 1);
}

// Scripts first: a preload job held by a slow download keeps the main chain back while the
// script load finishes, so Main runs inside OnMainFinish, before its log line.
class StartupChainSlowPreload : public StartupChain {
 protected:
  std::map<std::string, std::string> Tables() const override {
    return {{"configs/preload.csv",
             "Action:String,Arg1:String,Arg2:String,Arg3:String,Arg4:String\nLoadCommonPrefab,slow/held,x,,\n"}};
  }
};

TEST_F(StartupChainSlowPreload, JoinWhenTheScriptsFinishFirst) {
  GameManager::preloadJobTimeout = 1e6f;
  resources->SetSlowChunk(4, 40);  // a second or so of real time for the held file
  resources->SetMode(OvyraNative::MD5Hex("slow/held"), OvyraTools::ResServer::Mode::Slow);
  StartRun();
  ASSERT_TRUE(Until([&] { return Game() && Game()->threadFinish; }, 0.05f, 60000));
  EXPECT_FALSE(Game()->mainFinish);
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.05f, 60000));
  auto lines = log.Matching("");
  auto at = [&](const std::string& s) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; }) -
           lines.begin();
  };
  EXPECT_EQ(log.Count("sample Main called"), 1);
  EXPECT_LT(at("OnThreadFinish2"), at("sample Main called"));
  EXPECT_LT(at("sample Main called"), at("-=--- cost time OnMainFinish"));
  GameManager::preloadJobTimeout = 30;
}

}  // namespace

namespace {

// The mini-download's configuration bundle cannot be fetched: the loader drops the failed
// preload without a word, so its bytes never arrive; start-up ends with the download box
// instead of waiting on.
TEST_F(StartupChain, LostMiniDownloadEndsInTheDownloadBox) {
  const std::string lost = OvyraNative::MD5Hex("configs/ResourcesDownLoad");
  resources->SetMode(lost, OvyraTools::ResServer::Mode::NotFound);
  StartRun();
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.25f, 60000));
  ASSERT_TRUE(Game()->failureBox());
  EXPECT_EQ(Game()->failureBox()->text(), Format(Language::TipsCanNotDownload, lost));
  EXPECT_EQ(Game()->startupState(), GameManager::StartupState::Failed);
  EXPECT_EQ(log.Count("sample Main called"), 0);
  Game()->failureBox()->okButton()->Click();
  EXPECT_TRUE(Application::isQuitting());
}

}  // namespace
