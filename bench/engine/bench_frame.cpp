// One frame over many components against a plain loop making the same virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/Engine.h"

using namespace OvyraEngine;

namespace {

struct Counter : ScriptBehaviour {
  int n = 0;
  void Update() override { ++n; }
  void LateUpdate() override { ++n; }
};

struct Plain {
  virtual ~Plain() = default;
  virtual void Update() { ++n; }
  virtual void LateUpdate() { ++n; }
  int n = 0;
};

// One frame after another over n objects with a Counter each, placed under parent.
void RunFrames(benchmark::State& state, Transform* parent) {
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < state.range(0); ++i) {
    objects.push_back(GameObject::Create("o"));
    if (parent) objects.back()->transform()->SetParent(parent, false);
    objects.back()->AddComponent<Counter>();
  }
  Engine::Frame(0.016f);
  for (auto _ : state) Engine::Frame(0.016f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}

void BM_EngineFrame(benchmark::State& state) {
  Debug::SetEcho(false);
  Engine::Reset();
  RunFrames(state, nullptr);
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000);

// The same components, every object three parents down: the frame must not walk up.
void BM_EngineFrameUnderThreeParents(benchmark::State& state) {
  Debug::SetEcho(false);
  Engine::Reset();
  auto a = GameObject::Create("a"), b = GameObject::Create("b"), c = GameObject::Create("c");
  b->transform()->SetParent(a->transform(), false);
  c->transform()->SetParent(b->transform(), false);
  RunFrames(state, c->transform());
}
BENCHMARK(BM_EngineFrameUnderThreeParents)->Arg(100)->Arg(1000);

void BM_BaselineVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Plain>> v;
  for (int i = 0; i < state.range(0); ++i) v.push_back(std::make_unique<Plain>());
  for (auto _ : state) {
    for (auto& p : v) p->Update();
    for (auto& p : v) p->LateUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BaselineVirtualLoop)->Arg(100)->Arg(1000);

// A routine waiting one frame at a time.
Routine Ticker(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}

void BM_RoutineResume(benchmark::State& state) {
  Engine::Reset();
  auto host = GameObject::Create("h")->AddComponent<ScriptBehaviour>();
  int n = 0;
  for (int i = 0; i < state.range(0); ++i) host->StartCoroutine(Ticker(&n));
  for (auto _ : state) Engine::Frame(0.016f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}
BENCHMARK(BM_RoutineResume)->Arg(1000);

Routine OneFrame() { co_await NextFrame(); }

// Many routines of one host ending in the same frame: the cost per routine must not grow.
void BM_RoutinesEndingTogether(benchmark::State& state) {
  Debug::SetEcho(false);
  Engine::Reset();
  auto host = GameObject::Create("h")->AddComponent<ScriptBehaviour>();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < state.range(0); ++i) host->StartCoroutine(OneFrame());
    state.ResumeTiming();
    Engine::Frame(0.016f);
  }
  if (host->RunningCoroutineCount() != 0) state.SkipWithError("routines left running");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Engine::Reset();
}
BENCHMARK(BM_RoutinesEndingTogether)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_EngineFrame/1000", "BM_BaselineVirtualLoop/1000", 3})
