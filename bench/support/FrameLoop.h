#pragma once
// The measured engine frame of the world benchmarks: warm-up frames first (pools filled,
// every list at its size), then one frame per iteration with `drive` run before it; the
// allocations of the frames alone go to the "allocs_per_frame" counter. Include after
// bench/support/AllocationCount.h.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/Engine.h"

template <class Drive>
void RunCountedFrames(benchmark::State& state, Drive&& drive, int warmFrames = 120, float dt = 0.016f) {
  for (int i = 0; i < warmFrames; ++i) {
    drive();
    OvyraEngine::Engine::Frame(dt);
  }
  uint64_t allocs = 0, passes = 0;
  for (auto _ : state) {
    drive();
    const long before = g_allocs.load();
    OvyraEngine::Engine::Frame(dt);
    allocs += static_cast<uint64_t>(g_allocs.load() - before);
    ++passes;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(passes ? passes : 1);
}
