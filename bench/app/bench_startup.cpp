// Start-up with a warm cache: wall time from the bootstrap's start hook to the scripts' Main
// against the local version and resource services, without the fixed notice, frames
// unpaced. Beside it, the floor of the same work done straight: one signed version request
// and every sample table read from the package and parsed, with no frames in between.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/AppConst.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "app/Main.h"
#include "framework/ManagerName.h"
#include "app/StartupServices.h"
#include "framework/SystemDefine.h"
#include "app/GameManager.h"
#include "app/LuaManager.h"
#include "framework/TaskMgr.h"
#include "script_bridge/LuaTimer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "engine/web/WebRequest.h"
#include "native/core/PackageNames.h"
#include "interop/CSVDocument.h"
#include "resources/ResourceLoaderManager.h"
#include "interop/Vade.h"
#include "tools/demoserver/ClientRun.h"
#include "tools/demoserver/SampleWorld.h"
#include "tools/demoserver/VersionServer.h"
#include "ui/UIPools.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
namespace fs = std::filesystem;
using RLM = Game::ResourceLoader::ResourceLoaderManager;

namespace {

fs::path Samples() { return OvyraTest::SamplesDir(); }

// One world for the whole run: files, servers, settings.
struct World {
  OvyraTest::TempDir tmp{"bench_startup"};
  // Initialised from tmp, so it must stay declared after it.
  fs::path root = tmp / "world";
  OvyraTools::SampleWorld files;
  // A pointer because the server needs the directory that Build fills in, and so cannot be made
  // before the constructor's body runs.
  std::unique_ptr<OvyraTools::ResServer> resources;
  OvyraTools::VersionServer versions;
  int mainCalls = 0;
  uint64_t logId = 0;
  bool ok = false;

  World() {
    Debug::SetEcho(false);
    std::string error;
    // The script's Main does nothing but log "bench Main", the line the log handler below counts.
    // The preload table is replaced by its header alone, so it lists no actions. The "v1" built
    // here is the version the version server answers with.
    ok = OvyraTools::SampleWorld::Build(
        Samples(), root, "v1", {{"script/Main.lua", "function main() end\nfunction Main() OvyraEngine.Debug.Log('bench Main') end\n"}},
        {{"configs/preload.csv", "Action:String,Arg1:String,Arg2:String,Arg3:String,Arg4:String\n"}}, {}, files, &error);
    resources = std::make_unique<OvyraTools::ResServer>(files.serverDir.string());
    versions.SetVersionAnswers({{200, "|v1"}});
    // The order matters: after a failed build neither server is started, and ok stays false, which
    // makes both benchmarks skip with an error.
    ok = ok && resources->Start() && versions.Start();
    versions.WriteCaPem((root / "ca.pem").string());
    WebRequest::SetExtraCAFile((root / "ca.pem").string());
    ApplicationFacts f = Application::Facts();
    f.platform = RuntimePlatform::LinuxPlayer;
    f.dataPath = (root / "app").string();
    f.streamingAssetsPath = (root / "app" / "StreamingAssets").string();
    f.persistentDataPath = (root / "files").string();
    f.temporaryCachePath = (root / "tmp").string();
    Application::SetFacts(f);
    // Comes after SetFacts, since the streaming path has just been changed there.
    AppConst::ResetRealStreamingPath();
    SystemDefine::key = "0123456789abcdef0123456789abcdef";
    // The origin is read only after the version server has been started above.
    SystemDefine::versionFormatStr =
        versions.Origin() + "/res/version.php?spid={0}&cpp={1}&group_id={2}&v=2&sign={3}&time={4}&random={5}";
    StartupServices::noticeFadeSeconds = 0;
    LuaManager::devFileDir = root.string();
    // The handler captures this object, so its id is kept for the destructor to remove it.
    logId = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType) {
      if (m == "bench Main") ++mainCalls;
    });
  }
  ~World() {
    Debug::RemoveLogHandler(logId);  // the handler holds this world
    versions.Stop();
    resources.reset();
    WebRequest::SetExtraCAFile("");
  }

  // One start of the client up to the scripts' Main (or a give-up); true when Main ran.
  bool Start(double limitSeconds = 30) {
    // The counter only ever grows over the life of the world, so a start is judged by whether it
    // rose above this value and not by the value itself.
    const int before = mainCalls;
    Engine::Reset();
    Resources::Clear();
    Resources::SetRoot((Samples() / "Resources").string());
    Resources::Register("AssetBundleServerURL",
                        MakeRef<TextAsset>("AssetBundleServerURL", "|" + resources->Origin() + "/res"));
    GameObject::Create("GameManager");
    GameObject::Create("Canvas")->AddComponent<Text>()->font = MakeRef<Font>("UIFont");
    auto top = GameObject::Create("TopCanvas");
    GameObject::Create("TopLayer")->transform()->SetParent(top->transform(), false);
    GameObject::Create("UICamera")->AddComponent<Camera>();
    // Added last, so that the other scene objects exist before the bootstrap's start hook can run.
    GameObject::Create("Main")->AddComponent<Main>();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // Ends in one of three ways: Main has logged its line, the time limit is over, or the game
    // manager shows its failure box. The manager is tested with Alive first, as it may not exist
    // in the early frames.
    while (mainCalls == before && std::chrono::steady_clock::now() < end) {
      Engine::Frame();
      auto gm = AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game);
      if (Alive(gm) && gm->failureBox()) break;
    }
    return mainCalls > before;
  }
  // Has to follow each Start: it ends the client run and clears the initialised flag, so that the
  // next Start goes through the whole bootstrap again.
  void Stop() {
    OvyraTools::EndClientRun();
    GameManager::initialize = false;
  }

};

// Built on first use and shared by both benchmarks, so the servers and files are set up once and
// stay up until the process exits.
World& TheWorld() {
  static World w;
  return w;
}

void BM_WarmStartToScriptsMain(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("could not build the sample world");
    return;
  }
  // Cold once (fills the cache), then a start whose script host only warms the process;
  // neither is timed.
  w.Start();
  w.Stop();
  // The limit is cut to 5 seconds here, and the result is not looked at.
  w.Start(5);
  w.Stop();
  for (auto _ : state) {
    bool reached = w.Start();
    // Stopping the client is left out of the measured time.
    state.PauseTiming();
    w.Stop();
    if (!reached) {
      state.SkipWithError("the scripts' Main was not reached");
      return;
    }
    state.ResumeTiming();
  }
}
// One pass is one full start. Wall time is used because CPU time would miss the waits for the
// local servers.
BENCHMARK(BM_WarmStartToScriptsMain)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SameWorkStraight(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("could not build the sample world");
    return;
  }
  // The names are collected before the loop, so walking the directory is not timed. They are given
  // the "configs/" prefix, the form in which the package is asked for them.
  std::vector<std::string> tables;
  for (auto& e : fs::recursive_directory_iterator(Samples() / "configs"))
    if (e.is_regular_file() && e.path().extension() == ".csv")
      tables.push_back("configs/" + fs::relative(e.path(), Samples() / "configs").generic_string());
  // Points at the streaming assets folder that the client's start also uses, so both benchmarks
  // read the same package.
  Vade::SetAPKPath((w.root / "app" / "StreamingAssets").string());
  for (auto _ : state) {
    auto req = WebRequest::Get(SystemDefine::versionFormatStr);
    req->Send();
    // Blocks for at most ten seconds, with no engine frame run meanwhile.
    req->Wait(10000);
    benchmark::DoNotOptimize(req->text());
    for (const std::string& t : tables) {
      auto text = Vade::GetPkgFileDataAsString(t, true);
      // A table the package does not yield is passed over, and the rest are still parsed.
      if (!text) continue;
      Ref<CSVDocument> doc = MakeRef<CSVDocument>();
      benchmark::DoNotOptimize(doc->LoadFromString(*text, true));
    }
  }
}
BENCHMARK(BM_SameWorkStraight)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
