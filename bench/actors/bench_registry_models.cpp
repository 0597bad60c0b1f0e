// The registry's frame with 300 actors in their body models, beside the engine frame of the
// same actor roots with an empty update each and the registry standing still; and the ready
// queue serving one bundle's waiting requests, beside as many plain copies of its template.
#include <benchmark/benchmark.h>

#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "bench/actors/bench_world.h"
#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr float kStep = 0.033f;

const char* kBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Run", "length": 1, "wrapMode": 2}]}}],
  "children": [
    {"name": "body", "components": [{"type": "SkinnedMeshRenderer",
      "fields": {"material": {"shader": "Ombervale/Character/Body"}}}]},
    {"name": "cloak", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Legacy/Diffuse"}}}]},
    {"name": "shadow"}, {"name": "followPos", "position": [0, 2, 0]}, {"name": "effect1"}]})";

// Loads finish at once with the body template.
void Quiet() {
  Debug::SetEcho(false);
  Engine::Reset();
  ActorMgr::ResetAll();
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string& asset,
                                       std::function<void(const ResourceManager::Objects&)> done) {
    Ref<Template> t = Template::Parse(asset, kBody);
    done(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{t}));
  };
}

// 100 players, 150 monsters and 50 scene objects in their body models, 20 of them with a
// line to the next; every waiting model served.
std::vector<CustomActor*> PopulateWithModels() {
  std::vector<CustomActor*> actors = bench_world::Populate300(
      [](CustomActor* a, uint32_t id) { a->setModelId(static_cast<uint16_t>(1 + id % 5), false); });
  for (size_t i = 0; i < 20 && i + 1 < actors.size(); ++i)
    actors[i]->lineModule->AddLine(LineInfo{static_cast<uint32_t>(i + 1), 1, actors[i + 1]->globalId()});
  for (int f = 0; f < 100 && !ActorMgr::Instance()->_listReadyModel.empty(); ++f) Engine::Frame(kStep);
  return actors;
}

void BM_RegistryFrame300ActorsWithModels(benchmark::State& state) {
  Quiet();
  std::vector<CustomActor*> actors = PopulateWithModels();
  size_t withModel = 0;
  for (CustomActor* a : actors) withModel += a->model ? 1 : 0;
  for (auto _ : state) Engine::Frame(kStep);
  state.counters["actors"] = static_cast<double>(actors.size());
  state.counters["models"] = static_cast<double>(withModel);
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_RegistryFrame300ActorsWithModels)->Unit(benchmark::kMicrosecond);

struct EmptyUpdate : Behaviour {
  void Update() override {}
};

// The same 300 actor roots with their models, lines and titles, each with an empty update,
// while the registry itself stands still: what the engine's frame costs without the
// registry's work.
void BM_BaselineFrame300EmptyUpdates(benchmark::State& state) {
  Quiet();
  std::vector<CustomActor*> actors = PopulateWithModels();
  ActorMgr::Instance()->SetEnabled(false);
  for (CustomActor* a : actors) a->TF->gameObject()->AddComponent<EmptyUpdate>();
  Engine::Frame(kStep);
  for (auto _ : state) Engine::Frame(kStep);
  state.counters["actors"] = static_cast<double>(actors.size());
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_BaselineFrame300EmptyUpdates)->Unit(benchmark::kMicrosecond);

constexpr int kWaiting = 50;

void BM_ReadyQueue50Callbacks(benchmark::State& state) {
  Quiet();
  ActorMgr* mgr = ActorMgr::Instance();
  std::vector<Ref<GameObject>> got;
  got.reserve(kWaiting);
  auto keep = [&got](GameObject* g) { return got.emplace_back(g), true; };
  mgr->LoadCommonModel("bench/body", "body", keep);
  mgr->UpdateReadyModel();
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
    got.clear();
    for (int i = 0; i < kWaiting; ++i) mgr->LoadCommonModel("bench/body", "body", keep);
    state.ResumeTiming();
    mgr->UpdateReadyModel();
  }
  state.counters["served"] = static_cast<double>(got.size());
  for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_ReadyQueue50Callbacks)->Unit(benchmark::kMicrosecond);

// The same template, copied and shown 50 times.
void BM_BaselineInstantiate50(benchmark::State& state) {
  Quiet();
  Ref<GameObject> tmpl = Template::Parse("body", kBody)->Instantiate(ActorMgr::ModelCacheRoot()->transform());
  tmpl->SetActive(false);
  std::vector<Ref<GameObject>> got;
  got.reserve(kWaiting);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
    got.clear();
    state.ResumeTiming();
    for (int i = 0; i < kWaiting; ++i) {
      Ref<GameObject> copy = EngineObject::Instantiate(tmpl.Get(), nullptr, false);
      copy->SetActive(true);
      got.push_back(copy);
    }
  }
  for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_BaselineInstantiate50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
