// A streaming walk across a scene of costly parts beside the plain copy loop of the same
// templates. The walk reports its longest frame; placing stops once 5 ms have passed, so
// that frame is at most 5 ms plus one part.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "scene/CustomSceneManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// A part of 400 objects: copying it takes a good fraction of a millisecond.
const Ref<Template>& Part() {
  static Ref<Template> t = [] {
    std::string children;
    for (int i = 0; i < 400; ++i) children += std::string(i ? "," : "") + R"({"name":"prop)" + std::to_string(i) + R"("})";
    return Template::Parse("part", R"({"children":[)" + children + "]}");
  }();
  return t;
}

constexpr int kSteps = 12;  // cells walked along x

void BM_StreamingWalk(benchmark::State& state) {
  Debug::SetEcho(false);
  double longest = 0;
  size_t placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Engine::Reset();
    auto map = GameObject::Create("Map");
    auto grid = map->AddComponent<SceneGridInfo>();
    grid->MaxGridX = 50;
    grid->MaxGridY = 50;
    auto mgr = GameObject::Create("GameManager")->AddComponent<CustomSceneManager>();
    mgr->loadPart = [](const std::string&, const std::string&, CustomSceneManager::PartResult done) {
      done(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{Part()}));
    };
    mgr->unloadPart = [](const std::string&) {};
    mgr->SetSceneName(std::string("Walk"));
    state.ResumeTiming();
    for (int step = 0; step < kSteps; ++step) {
      mgr->SetPosition(45.0f + 30.0f * static_cast<float>(step), 45);
      while (mgr->ReadyCount() > 0) {
        const auto t0 = std::chrono::steady_clock::now();
        Engine::Frame(0.02f);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
    }
    placed = static_cast<size_t>(map->transform()->childCount());
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["parts_shown"] = static_cast<double>(placed);
}

void BM_StreamingWalk_BaselineCopyLoop(benchmark::State& state) {
  Debug::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    Engine::Reset();
    auto map = GameObject::Create("Map");
    state.ResumeTiming();
    // The same copies: nine cells first, then three a step.
    for (int i = 0; i < 9 + 3 * (kSteps - 1); ++i) benchmark::DoNotOptimize(Part()->Instantiate(map->transform()));
  }
}

BENCHMARK(BM_StreamingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamingWalk_BaselineCopyLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
