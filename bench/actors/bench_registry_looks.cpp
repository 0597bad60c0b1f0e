// The shared cache's ready pass and the range sensors, each beside the plain work they wrap:
// instantiating the same templates in a loop, and a squared-distance loop over the same
// positions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "bench/actors/bench_world.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/SensorComponent.h"
#include "engine/Engine.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Parsing this gives a root with five children, two of them hands under "body", so one copy is
// eight objects. The ready pass and its baseline use the same text, which keeps the cost of a copy
// equal on both sides.
const char* kModel = R"({"children": [{"name": "body", "children": [{"name": "hand_r"}, {"name": "hand_l"}]},
  {"name": "shadow"}, {"name": "followPos"}, {"name": "ride"}, {"name": "effect1"}]})";
constexpr int kBundles = 5;
constexpr int kRequests = 40;

void Quiet() {
  Debug::SetEcho(false);
  Engine::Reset();
  ActorMgr::ResetAll();
}

// Five loaded entries with no free instances, so every request waits for the ready pass.
std::vector<std::string> LoadedBundles() {
  // Completions are only stored by this hook, so all five requests are waiting before the first
  // one is answered.
  ActorMgr* mgr = ActorMgr::Instance();
  std::vector<std::function<void(const ResourceManager::Objects&)>> loads;
  mgr->loadAsset = [&](const std::string&, const std::string&, std::function<void(const ResourceManager::Objects&)> d) {
    loads.push_back(std::move(d));
  };
  std::vector<std::string> names;
  for (int b = 0; b < kBundles; ++b) {
    names.push_back("bundle" + std::to_string(b));
    mgr->LoadCommonModel(names.back(), "m", [](GameObject*) { return false; });
  }
  // Each stored completion gets its own freshly parsed template, so the five bundles share no
  // template object.
  for (auto& d : loads)
    d(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{Template::Parse("m", kModel)}));
  // Runs before the timed loops, so the warm-up callbacks are not left to the first measured pass.
  mgr->UpdateReadyModel();
  return names;
}

void BM_ReadyPass40Requests5Bundles(benchmark::State& state) {
  Quiet();
  ActorMgr* mgr = ActorMgr::Instance();
  std::vector<std::string> names = LoadedBundles();
  // The budget is raised to 1000 ms so that it does not cut the pass short of its 40 requests. It
  // is a static shared by the whole process, so it must be put back to 5 after the loop.
  ActorMgr::nMaxReadyModelTick = 1000;
  std::vector<Ref<GameObject>> got;
  got.reserve(kRequests);
  // The comma operator drops what emplace_back returns and hands back true, the answer for an
  // object the caller has kept.
  auto keep = [&got](GameObject* g) { return got.emplace_back(g), true; };
  for (auto _ : state) {
    // Requests go round the bundles: bundle 0 gets i = 0, 5, ..., 35, so each bundle serves eight.
    for (int i = 0; i < kRequests; ++i) mgr->LoadCommonModel(names[i % kBundles], "m", keep);
    mgr->UpdateReadyModel();
    // The copies are destroyed directly below and not handed back through the manager, so one
    // count per request is taken off here by hand, eight per bundle in each pass.
    for (int i = 0; i < kRequests; ++i) mgr->_dictCacheCommonModel[names[i % kBundles]].RefCount--;
    // Destruction is inside the timing here and in the baseline, so it weighs on both sides of the
    // ratio.
    for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
    got.clear();
  }
  ActorMgr::nMaxReadyModelTick = 5;
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_ReadyPass40Requests5Bundles)->Unit(benchmark::kMicrosecond);

void BM_BaselineInstantiate40From5Templates(benchmark::State& state) {
  Quiet();
  std::vector<Ref<GameObject>> templates;
  Ref<GameObject> root = GameObject::Create("ModelCache");
  for (int b = 0; b < kBundles; ++b) {
    templates.push_back(Template::Parse("m", kModel)->Instantiate(root->transform()));
    // The template is switched off, which is why each copy below is switched on after it is made.
    templates.back()->SetActive(false);
  }
  std::vector<Ref<GameObject>> got;
  got.reserve(kRequests);
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      Ref<GameObject> c = EngineObject::Instantiate(templates[i % kBundles].Get(), nullptr, false);
      c->SetActive(true);
      got.push_back(c);
    }
    for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
    got.clear();
  }
  Engine::Reset();
}
BENCHMARK(BM_BaselineInstantiate40From5Templates)->Unit(benchmark::kMicrosecond);

// With a 1 ms budget and many waiting requests, how far one pass runs past its budget,
// against the time of one instantiation.
void BM_ReadyPassBudgetOvershoot(benchmark::State& state) {
  Quiet();
  ActorMgr* mgr = ActorMgr::Instance();
  // All five bundles are loaded but only the first is used, so every waiting request lands on one
  // cache entry.
  std::vector<std::string> names{LoadedBundles().front()};
  ActorMgr::nMaxReadyModelTick = 1;
  std::vector<Ref<GameObject>> got;
  auto keep = [&got](GameObject* g) { return got.emplace_back(g), true; };
  // The worst value starts at 0, so a pass that ends within the budget leaves the counter at 0 and
  // not below it.
  double worstOver = 0, instMs = 0;
  int passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 2000; ++i) mgr->LoadCommonModel(names[0], "m", keep);
    state.ResumeTiming();
    // A clock of its own is needed because the counters want the length of each single pass, which
    // the benchmark's timer does not give.
    auto t0 = std::chrono::steady_clock::now();
    mgr->UpdateReadyModel();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    // Without a served copy the division below would be by zero. A pass of 1.2 ms that serves 100
    // copies adds 0.012 ms per copy and an overshoot of 0.2 ms.
    if (!got.empty()) {
      instMs += ms / static_cast<double>(got.size());
      worstOver = std::max(worstOver, ms - ActorMgr::nMaxReadyModelTick);
    }
    ++passes;
    // Requests the budget left unserved must go from both the entry and the ready list, and the
    // count back to 0, so that the next pass starts with exactly its own 2000.
    mgr->_dictCacheCommonModel[names[0]].Callbacks.clear();
    mgr->_listReadyModel.clear();
    mgr->_dictCacheCommonModel[names[0]].RefCount = 0;
    for (auto& g : got) EngineObject::DestroyImmediate(g.Get());
    got.clear();
    state.ResumeTiming();
  }
  state.counters["overshoot_ms"] = worstOver;
  state.counters["instantiation_ms"] = passes ? instMs / passes : 0;
  ActorMgr::nMaxReadyModelTick = 5;
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_ReadyPassBudgetOvershoot)->Unit(benchmark::kMillisecond)->Iterations(50);

// 300 actors on a 30 x 10 grid two units apart, 20 sensors of range 3 among them.
std::vector<CustomActor*> Grid() {
  std::vector<CustomActor*> actors;
  // Must come before the loop, since monsters can be made only once their table row is in place.
  bench_world::PlainMonsterRows();
  for (uint32_t id = 1; id <= 300; ++id) {
    CustomActor* a = ActorMgr::CreateActor(id % 2 ? ActorType::eMonster : ActorType::ePlayer, 0, id, 1, 0, 0, 0);
    // Id 1 stands at (2, 0), id 30 at (0, 2) and id 300 at (0, 20). With range 3 a sensor reaches
    // the neighbours at 2 and, on the diagonal, at 2.83, but not those at 4.
    a->SetPosition(Vector3(static_cast<float>((id % 30) * 2), 0, static_cast<float>((id / 30) * 2)));
    actors.push_back(a);
  }
  return actors;
}

void BM_Sensors20Over300Actors(benchmark::State& state) {
  Quiet();
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)>) {};
  std::vector<CustomActor*> actors = Grid();
  std::vector<Ref<SensorComponent>> sensors;
  for (int s = 0; s < 20; ++s) {
    // Owners are indexes 0, 15, ..., 285, the same centres the baseline takes from its position
    // list.
    CustomActor* owner = actors[static_cast<size_t>(s * 15)];
    auto c = owner->gameObject->AddComponent<SensorComponent>();
    c->SetSensorInfo(owner, 3);
    c->SetCheckOption(ActorMgr::CheckOption::eAll);
    c->SetManualUpdate();
    sensors.push_back(c);
  }
  for (auto _ : state)
    for (auto& s : sensors) s->ManaulUpdate();
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_Sensors20Over300Actors)->Unit(benchmark::kMicrosecond);

void BM_BaselineSquaredDistance20Over300(benchmark::State& state) {
  Quiet();
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)>) {};
  std::vector<CustomActor*> actors = Grid();
  std::vector<Vector3> pos;
  for (CustomActor* a : actors) pos.push_back(a->GetPositon());
  std::vector<uint8_t> inside(20 * pos.size());
  for (auto _ : state) {
    for (size_t s = 0; s < 20; ++s) {
      Vector3 c = pos[s * 15];
      for (size_t i = 0; i < pos.size(); ++i) {
        float dx = pos[i].x - c.x, dy = pos[i].y - c.y, dz = pos[i].z - c.z;
        // Comparing with 9, the square of range 3, needs no square root. Each pair has its own
        // byte: centre 2 and actor 5 write index 2 * 300 + 5 = 605.
        inside[s * pos.size() + i] = dx * dx + dy * dy + dz * dz <= 9.0f;
      }
    }
    benchmark::DoNotOptimize(inside.data());
  }
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_BaselineSquaredDistance20Over300)->Unit(benchmark::kMicrosecond);

}  // namespace

// Benchmarks are paired with their baselines by registered name, so renaming one of these
// functions means changing its string here too.
OVYRA_BENCHMARK_MAIN_WITH_GOALS(
    {"BM_ReadyPass40Requests5Bundles", "BM_BaselineInstantiate40From5Templates", 1.2},
    {"BM_Sensors20Over300Actors", "BM_BaselineSquaredDistance20Over300", 3})
