// Resource front end throughput: 1,000 loads per frame of an asset whose bundle is already
// loaded, through ResourceManager, beside direct loads from the open bundle; and one
// per-frame update of the loader with 200 operations in flight, beside a plain loop doing
// the same table lookups.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceManager.h"
#include "resources/VersionInfoWriter.h"
#include "tests/support/TempDir.h"
#include "engine/core/ProcessState.h"

using namespace OvyraExtend::Game::ResourceLoader;
using OvyraEngine::Ref;
using RLM = ResourceLoaderManager;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& p, const std::vector<uint8_t>& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A loader over one cached bundle "ui" with one template "panel", plus "slow" listed
// with a cached file that is never opened (requests on it stay pending).
struct Setup {
  OvyraTest::TempDir tmp{"bench_resmgr"};
  fs::path root = tmp / "root";
  Ref<OvyraEngine::GameObject> gm;
  Ref<OvyraExtend::ResourceManager> rm;

  Setup() {
    OvyraEngine::Debug::SetEcho(false);
    OvyraEngine::ApplicationFacts f;
    f.platform = OvyraEngine::RuntimePlatform::Android;
    f.dataPath = (root / "app.apk").string();
    f.persistentDataPath = (root / "files").string();
    f.streamingAssetsPath = (root / "app.apk" / "assets").string();
    OvyraEngine::Application::SetFacts(f);
    RLM::ResetState();
    OvyraEngine::BundleWriter w;
    w.Add(OvyraEngine::BundleAssetKind::Template, "panel", std::string(R"({"layer":5,"children":[{"name":"a"}]})"));
    const auto bundle = w.Build();
    std::vector<VersionEntry> entries;
    std::string idx;
    for (const char* name : {"ui", "slow"}) {
      VersionEntry e;
      e.Name = RLM::Md5String(name);
      e.CRCValue = uint32_t(crc32(0, bundle.data(), uInt(bundle.size())));
      e.Size = uint32_t(bundle.size());
      entries.push_back(e);
      WriteFile(root / "files" / "Android" / e.Name, bundle);
      std::string r(40, '\0');
      for (int i = 0; i < 4; ++i) r[i] = char(DiskInfo::FileMagic >> (8 * i));
      for (int i = 0; i < 4; ++i) r[4 + i] = char(e.CRCValue >> (8 * i));
      r.replace(8, 32, e.Name);
      idx += r;
    }
    WriteFile(root / "files" / "Android" / "DiskInfo", std::vector<uint8_t>(idx.begin(), idx.end()));
    WriteFile(root / "app.apk" / "assets" / "Pkg" / "VersionInfo", WriteVersionInfo(entries, 0, 0));
    WriteFile(root / "app.apk" / "assets" / "Pkg" / "DiskInfo", {});
    RLM::bUseCacheVersion = true;
    auto op = RLM::Initialize();
    while (!op->IsDone()) OvyraEngine::Engine::Frame(0.016f);
    RLM::JoinFileExistFiller();
    OvyraExtend::AppFacade::Shutdown();
    gm = OvyraEngine::GameObject::Create("GameManager");
    rm = OvyraExtend::AppFacade::Instance()->AddManager<OvyraExtend::ResourceManager>(
        OvyraExtend::ManagerName::Resource);
    // One load of its own keeps the bundle open between iterations.
    auto keep = RLM::LoadBundleAsync("ui");
    while (!keep->IsDone()) OvyraEngine::Engine::Frame(0.016f);
    RLM::ReleaseLoadBundleAsyncOperation(keep);
  }
  ~Setup() { OvyraEngine::ProcessState::ResetAll(); }
};

void BM_ResMgrCachedLoads1000PerFrame(benchmark::State& st) {
  Setup s;
  const std::vector<std::optional<std::string>> names{"panel"};
  int done = 0, frames = 0;
  for (auto _ : st) {
    done = 0;
    for (int i = 0; i < 1000; ++i)
      s.rm->LoadPrefab("ui", names, [&](const OvyraExtend::ResourceManager::Objects& a) { done += a && a->Length(); });
    while (done < 1000) {
      OvyraEngine::Engine::Frame(0.016f);
      ++frames;
    }
    s.rm->UnloadAssetBundleByRefCount("ui", false, 1000);
  }
  st.counters["frames_per_batch"] = double(frames) / double(st.iterations());
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_ResMgrCachedLoads1000PerFrame)->Unit(benchmark::kMillisecond);

// Baseline: the same 1,000 loads straight from the open bundle, no routines or callbacks.
void BM_BundleDirectLoads1000(benchmark::State& st) {
  Setup s;
  std::string err;
  auto* lab = dynamic_cast<LoadedAssetBundle*>(RLM::GetLoadedResource(RLM::Md5String("ui"), err).Get());
  Ref<OvyraEngine::AssetBundle> b = lab->m_AssetBundle;
  for (auto _ : st) {
    int n = 0;
    for (int i = 0; i < 1000; ++i) n += static_cast<bool>(b->LoadAsset("panel", OvyraEngine::Template::StaticType()));
    benchmark::DoNotOptimize(n);
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_BundleDirectLoads1000)->Unit(benchmark::kMillisecond);

// 200 bundle waits in flight on a request that never completes: each poll looks the
// request and its dependencies up once.
void BM_LoaderUpdate200InFlight(benchmark::State& st) {
  Setup s;
  // A request with no resource and no error: what a load still on its way looks like.
  Ref<ResLoadRequest> pending(new ResLoadRequest());
  pending->m_MD5Name = RLM::Md5String("slow");
  RLM::LoadedResources()[pending->m_MD5Name] = pending;
  std::vector<Ref<JustLoadOperation>> ops;
  for (int i = 0; i < 200; ++i) {
    auto op = JustLoadOperationPool::Get();
    op->OnInit(pending->m_MD5Name);
    RLM::InProgressOperations().push_back(op);
    ops.push_back(op);
  }
  for (auto _ : st) RLM::PollOperations();
  if (RLM::InProgressOperations().size() != 200) st.SkipWithError("operations left the list");
  st.SetItemsProcessed(st.iterations() * 200);
  RLM::InProgressOperations().clear();
}
BENCHMARK(BM_LoaderUpdate200InFlight)->Unit(benchmark::kMicrosecond);

// Baseline: a plain loop over 200 names doing the same hash lookup and checks.
void BM_PlainLoop200Lookups(benchmark::State& st) {
  Setup s;
  Ref<ResLoadRequest> pending(new ResLoadRequest());
  pending->m_MD5Name = RLM::Md5String("slow");
  RLM::LoadedResources()[pending->m_MD5Name] = pending;
  std::vector<std::string> names(200, pending->m_MD5Name);
  for (auto _ : st) {
    int waiting = 0;
    for (const auto& n : names) {
      auto it = RLM::LoadedResources().find(n);
      waiting += it != RLM::LoadedResources().end() && !it->second->m_ErrorString && !it->second->m_Resource;
    }
    benchmark::DoNotOptimize(waiting);
  }
  st.SetItemsProcessed(st.iterations() * 200);
}
BENCHMARK(BM_PlainLoop200Lookups)->Unit(benchmark::kMicrosecond);

}  // namespace
