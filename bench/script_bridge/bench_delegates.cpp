// Callables and arrays crossing the bridge, each beside a plain Lua C API baseline in the
// same run: converting an already adapted script function, invoking a callable of one
// integer from native code, and reading a table of 1,000 numbers as int32 elements.
#include "bench/support/GoalRatio.h"

#include <cmath>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDelegation.h"

namespace {

using namespace Korvalith;
using OvyraEngine::MakeRef;

OVYRA_DELEGATE(BenchIntAction, void(int32_t))
OVYRA_DELEGATE_IMPL(BenchIntAction, "Bench")

struct Fixture {
  Fixture() {
    OvyraEngine::Debug::SetEcho(false);
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    luaL_dostring(L, "sum = 0 f = function(v) sum = sum + v end t = {} for i = 1, 1000 do t[i] = i + 0.5 end");
  }
  ~Fixture() { state->Dispose(); }
  Ref<KorvalithState> state;
  lua_State* L = nullptr;
};

// Both sides of the conversion pair run on one state with the one adapted function: the
// adapter table is keyed by the function's address, and two states could put either side on
// a longer hash chain from run to run.
struct AdaptedFixture : Fixture {
  AdaptedFixture() {
    lua_getglobal(L, "f");
    int op = 0;
    LuaDelegation::checkDelegate<BenchIntAction>(L, 1, keep, op);
    lua_settop(L, 0);
  }
  Ref<BenchIntAction> keep;
};
AdaptedFixture& Adapted() {
  static AdaptedFixture* fx = new AdaptedFixture();  // lives to the end of the run
  return *fx;
}

void BM_CheckDelegateAdapted(benchmark::State& s) {
  AdaptedFixture& fx = Adapted();
  lua_getglobal(fx.L, "f");
  int op = 0;
  for (auto _ : s) {
    Ref<BenchIntAction> d;
    LuaDelegation::checkDelegate<BenchIntAction>(fx.L, 1, d, op);
    benchmark::DoNotOptimize(d.Get());
  }
  lua_settop(fx.L, 0);
}
BENCHMARK(BM_CheckDelegateAdapted);

// The two registry lookups alone: the raw get on "__LuaDelegate" and the reference read.
void BM_CheckDelegate_PlainLookups(benchmark::State& s) {
  AdaptedFixture& fx = Adapted();
  lua_getglobal(fx.L, "f");
  for (auto _ : s) {
    lua_getfield(fx.L, LUA_GLOBALSINDEX, "__LuaDelegate");
    lua_pushvalue(fx.L, 1);
    lua_rawget(fx.L, -2);
    int ref = static_cast<int>(lua_tointeger(fx.L, -1));
    lua_rawgeti(fx.L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(lua_topointer(fx.L, -1));
    lua_pop(fx.L, 3);
  }
  lua_settop(fx.L, 0);
}
BENCHMARK(BM_CheckDelegate_PlainLookups);

void BM_InvokeIntCallable(benchmark::State& s) {
  Fixture fx;
  lua_getglobal(fx.L, "f");
  Ref<BenchIntAction> d;
  int op = 0;
  LuaDelegation::checkDelegate<BenchIntAction>(fx.L, 1, d, op);
  lua_settop(fx.L, 0);
  for (auto _ : s) d->Invoke(1);
}
BENCHMARK(BM_InvokeIntCallable);

// lua_pcall of the same function with the same error function pushed directly.
void BM_InvokeInt_PlainPcall(benchmark::State& s) {
  Fixture fx;
  for (auto _ : s) {
    lua_pushcfunction(fx.L, KorvalithState::errorFunc);
    lua_getglobal(fx.L, "f");
    lua_pushinteger(fx.L, 1);
    if (lua_pcall(fx.L, 1, LUA_MULTRET, 1) != 0) lua_pop(fx.L, 1);
    lua_settop(fx.L, 0);
  }
}
BENCHMARK(BM_InvokeInt_PlainPcall);

void BM_CheckArray1000Int32(benchmark::State& s) {
  Fixture fx;
  lua_getglobal(fx.L, "t");
  for (auto _ : s) {
    Ref<OvyraEngine::TypedArray<int32_t>> a;
    KorvalithObject::checkArray(fx.L, 1, a);
    benchmark::DoNotOptimize(a->items.data());
  }
  lua_settop(fx.L, 0);
}
BENCHMARK(BM_CheckArray1000Int32);

// A hand loop of lua_rawgeti, lua_tonumber and half-to-even rounding into a vector.
void BM_CheckArray1000_HandLoop(benchmark::State& s) {
  Fixture fx;
  lua_getglobal(fx.L, "t");
  for (auto _ : s) {
    int n = static_cast<int>(lua_objlen(fx.L, 1));
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(fx.L, 1, i);
      v[static_cast<size_t>(i - 1)] = static_cast<int32_t>(std::nearbyint(lua_tonumber(fx.L, -1)));
      lua_pop(fx.L, 1);
    }
    benchmark::DoNotOptimize(v.data());
  }
  lua_settop(fx.L, 0);
}
BENCHMARK(BM_CheckArray1000_HandLoop);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_CheckDelegateAdapted", "BM_CheckDelegate_PlainLookups", 1.5, 1},
                                {"BM_InvokeIntCallable", "BM_InvokeInt_PlainPcall", 1.3, 1},
                                {"BM_CheckArray1000Int32", "BM_CheckArray1000_HandLoop", 2, 50});
