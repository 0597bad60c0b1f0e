// Pools and the event bus against the plain alternatives they replace.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "framework/EventManager.h"
#include "framework/ObjectPool.h"
#include "engine/Engine.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using namespace OvyraExtend::Game::ObjectPool;

namespace {

struct Packet : Object {
  char bytes[256];
};

void BM_LockedPoolGetPut(benchmark::State& state) {
  TSObjectPool<Packet> pool(true);
  for (auto _ : state) {
    auto p = pool.Get();
    benchmark::DoNotOptimize(p.Get());
    pool.Put(std::move(p));
  }
}
BENCHMARK(BM_LockedPoolGetPut);

void BM_BaselineNewDelete(benchmark::State& state) {
  for (auto _ : state) {
    // The parentheses value-initialise the packet, so its 256 bytes are zeroed on every pass
    // besides being allocated and freed.
    Ref<Packet> p(new Packet());
    benchmark::DoNotOptimize(p.Get());
  }
}
BENCHMARK(BM_BaselineNewDelete);

// Four listeners, given 0 to 3 as their last argument, each add one to the same counter, so a
// single fire raises it by four. The counter outlives the loop because the handlers hold it by
// reference.
void BM_EventBusFire(benchmark::State& state) {
  Engine::Reset();
  auto bus = GameObject::Create("bus")->AddComponent<EventManager>();
  int n = 0;
  for (int i = 0; i < 4; ++i) bus->AddEventListener("E", EventHandler([&n](Object*, EventArgs*) { ++n; }, nullptr, i));
  for (auto _ : state) bus->FireEvent("E");
  benchmark::DoNotOptimize(n);
  Engine::Reset();
}
BENCHMARK(BM_EventBusFire);

// The same four increments through a plain list, with no event name to look up and no handler
// objects.
void BM_BaselineFunctionList(benchmark::State& state) {
  int n = 0;
  std::vector<std::function<void(Object*, EventArgs*)>> list;
  for (int i = 0; i < 4; ++i) list.emplace_back([&n](Object*, EventArgs*) { ++n; });
  for (auto _ : state)
    for (auto& f : list) f(nullptr, nullptr);
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_BaselineFunctionList);

}  // namespace
