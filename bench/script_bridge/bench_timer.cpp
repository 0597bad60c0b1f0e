// The timer wheel's per-frame tick: with 10,000 idle timers, and with 1,000 timers due on
// every step (native and script callbacks). Baselines: a plain scan over the same deadlines,
// and the same script calls made with the plain C API.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaTimer.h"

using namespace Korvalith;

namespace {

constexpr int kIdle = 10000;
constexpr int kDue = 1000;
constexpr int kHourMs = 3600 * 1000;

void BM_WheelTickIdle(benchmark::State& st) {
  LuaTimer::init();
  // The first deadlines lie 1 ms apart, from 3,600,000 to 3,609,999, so the timers do not share
  // one due time.
  for (int i = 0; i < kIdle; ++i) LuaTimer::add(kHourMs + i, kHourMs, [](int) { return true; });
  for (auto _ : st) LuaTimer::tick(0.02f);
  LuaTimer::init();
}
BENCHMARK(BM_WheelTickIdle);

void BM_BaselineScanIdle(benchmark::State& st) {
  std::vector<int64_t> deadlines(kIdle);
  for (int i = 0; i < kIdle; ++i) deadlines[static_cast<size_t>(i)] = kHourMs + i;
  int64_t now = 0;
  for (auto _ : st) {
    now += 20;
    int due = 0;
    for (int64_t& d : deadlines)
      if (d <= now) {
        // At 20 ms a step the first deadline, 3,600,000, is reached on step 180,000. Re-arming it
        // keeps a longer run from counting the same entry on every later step.
        d = now + kHourMs;
        ++due;
      }
    benchmark::DoNotOptimize(due);
  }
}
BENCHMARK(BM_BaselineScanIdle);

void BM_WheelTick1000Due(benchmark::State& st) {
  LuaTimer::init();
  int64_t fired = 0;
  // Returning true keeps the timer going, and a 1 ms period is shorter than the 20 ms step, so it
  // is due again by the next tick.
  for (int i = 0; i < kDue; ++i) LuaTimer::add(0, 1, [&fired](int) { ++fired; return true; });
  for (auto _ : st) LuaTimer::tick(0.02f);
  benchmark::DoNotOptimize(fired);
  // The rate comes from callbacks counted, not from an assumed 1,000 per tick.
  st.SetItemsProcessed(fired);
  // The handlers refer to the local fired, so the wheel is reset while that variable still exists.
  LuaTimer::init();
}
BENCHMARK(BM_WheelTick1000Due);

void BM_BaselineScan1000Due(benchmark::State& st) {
  std::vector<int64_t> deadlines(kDue, 0);
  std::vector<std::function<bool(int)>> handlers;
  int64_t fired = 0;
  for (int i = 0; i < kDue; ++i) handlers.emplace_back([&fired](int) { ++fired; return true; });
  int64_t now = 0;
  for (auto _ : st) {
    now += 20;
    for (size_t i = 0; i < deadlines.size(); ++i)
      if (deadlines[i] <= now && handlers[i](static_cast<int>(i))) deadlines[i] = now + 1;
  }
  st.SetItemsProcessed(fired);
}
BENCHMARK(BM_BaselineScan1000Due);

// Script callbacks: the wheel's protected calls against the same calls made directly.
struct ScriptFixture {
  // LuaTimer.reg has to run before any script that calls LuaTimer.Add, as the script benchmark
  // does right after construction.
  ScriptFixture() {
    OvyraEngine::Debug::SetEcho(false);
    state = OvyraEngine::MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    LuaTimer::reg(L);
    luaL_dostring(L, "n = 0 function cb(id) n = n + 1 end");
  }
  ~ScriptFixture() {
    // Timers added from script call back into this state, so the wheel is reset before the state
    // is disposed.
    LuaTimer::init();
    state->Dispose();
  }
  Ref<KorvalithState> state;
  lua_State* L = nullptr;
};

void BM_WheelTick1000DueScript(benchmark::State& st) {
  ScriptFixture f;
  // The script's 1000 must equal kDue, because the item count below multiplies iterations by kDue.
  luaL_dostring(f.L, "for i = 1, 1000 do LuaTimer.Add(0, 1, cb) end");
  for (auto _ : st) LuaTimer::tick(0.02f);
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * kDue);
}
BENCHMARK(BM_WheelTick1000DueScript);

void BM_BaselinePcall1000Script(benchmark::State& st) {
  ScriptFixture f;
  for (auto _ : st) {
    for (int i = 0; i < kDue; ++i) {
      lua_pushcfunction(f.L, &LuaInterface::LuaErrorHandler);
      lua_getglobal(f.L, "cb");
      lua_pushinteger(f.L, i);
      // With the handler, the function and one argument pushed, -3 is the handler. lua_settop then
      // drops the handler together with any results or error message, so the next call starts on
      // an empty stack.
      lua_pcall(f.L, 1, LUA_MULTRET, -3);
      lua_settop(f.L, 0);
    }
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * kDue);
}
BENCHMARK(BM_BaselinePcall1000Script);

}  // namespace
