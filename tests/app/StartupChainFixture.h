#pragma once
// The whole start-up in-process for the chain tests: the sample world built on disk, the
// local resource server and version service, the first scene as the client makes it, and a
// clean end between runs.
#include "tests/app/StartupTestSupport.h"
#include "framework/AppConst.h"
#include "framework/DataManager.h"
#include "framework/Language.h"
#include "framework/ManagerName.h"
#include "net/NetworkManager.h"
#include "app/LuaManager.h"
#include "framework/TaskMgr.h"
#include "script_bridge/LuaTimer.h"
#include "engine/Camera.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "tools/demoserver/ClientRun.h"
#include "tools/demoserver/SampleWorld.h"
#include "ui/UIPools.h"
#include "tests/support/SourceTree.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using namespace StartupTest;
using RLM = Game::ResourceLoader::ResourceLoaderManager;

namespace StartupTest {

// A small valid bundle with one template, the file the slow preload waits for.
inline std::string HeldBundle() {
  BundleWriter w;
  w.Add(BundleAssetKind::Template, "x", std::string(R"({"name": "x"})"));
  auto bytes = w.Build();
  return std::string(bytes.begin(), bytes.end());
}

inline fs::path Samples() { return OvyraTest::SamplesDir(); }

constexpr const char* kMainLua = R"(
function main()
  OvyraEngine.Debug.Log("sample script loaded")
end
function Main()
  OvyraEngine.Debug.Log("sample Main called")
end
function LaunchKeyHandler(key)
  OvyraEngine.Debug.Log("sample key " .. tostring(key))
end
function OnPauseStateChange(paused)
  OvyraEngine.Debug.Log("sample pause " .. tostring(paused))
end
function OnQuit()
  OvyraEngine.Debug.Log("sample quit")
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
    if (HasFailure() || getenv("STARTUP_DUMP"))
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
  void EndRun() { OvyraTools::EndClientRun(); }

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

}  // namespace StartupTest
