// Object pushes and the wrapper factory, each beside the same work written directly on the
// Lua C API in the same run.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "engine/core/Log.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

namespace {

using namespace Korvalith;
using OvyraEngine::MakeRef;

class Thing : public OvyraEngine::Object {};

// Each benchmark builds its own bridge, so no cached wrapper or global carries over from one to
// the next. L is borrowed from state and must not be used after Dispose.
struct Bridge {
  Bridge() {
    OvyraEngine::Debug::SetEcho(false);
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
  }
  ~Bridge() { state->Dispose(); }
  Ref<KorvalithState> state;
  lua_State* L;
};

// The plain form: a weak-valued table of userdata by id, a metatable in the registry.
struct PlainCache {
  // Leaves the stack as it found it: lua_setmetatable pops the metatable holding the mode "v", and
  // luaL_ref pops the weak table and keeps it in the registry. The weak values let the collector
  // take a userdata that nothing else holds.
  explicit PlainCache(lua_State* L) : L(L) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    weak = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_newmetatable(L, "PlainThing");
    lua_pop(L, 1);
  }
  // Leaves exactly one value, the userdata, on the stack on both paths. An id in the map does not
  // prove that its userdata still lives: after a collection the weak slot reads nil, both values
  // are popped, and a new userdata is made under a new id that replaces the old one.
  void Push(void* o) {
    auto it = ids.find(o);
    if (it != ids.end()) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, weak);
      lua_rawgeti(L, -1, it->second);
      if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
      }
      lua_pop(L, 2);
    }
    int id = next++;
    ids[o] = id;
    auto* ud = static_cast<int*>(lua_newuserdata(L, sizeof(int)));
    *ud = id;
    luaL_getmetatable(L, "PlainThing");
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, weak);
    // lua_rawseti pops the value it stores, so a copy is pushed first; popping the weak table then
    // leaves the userdata on top for the caller.
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);
  }
  lua_State* L;
  int weak = 0;
  int next = 1;
  std::unordered_map<void*, int> ids;
};

void BM_PushCachedObject(benchmark::State& s) {
  Bridge b;
  auto t = MakeRef<Thing>();
  KorvalithObject::pushObject(b.L, t.Get());
  // The global holds the pushed value, so the collector cannot take it while the loop pushes the
  // same object again.
  lua_setglobal(b.L, "keep");
  for (auto _ : s) {
    KorvalithObject::pushObject(b.L, t.Get());
    lua_pop(b.L, 1);
  }
}
BENCHMARK(BM_PushCachedObject);

void BM_PushCachedObject_PlainCApi(benchmark::State& s) {
  Bridge b;
  PlainCache c(b.L);
  Thing t;
  c.Push(&t);
  lua_setglobal(b.L, "keep");
  for (auto _ : s) {
    c.Push(&t);
    lua_pop(b.L, 1);
  }
}
BENCHMARK(BM_PushCachedObject_PlainCApi);

void BM_PushNewObject(benchmark::State& s) {
  Bridge b;
  std::vector<Ref<Thing>> things(4096);
  for (auto& t : things) t = MakeRef<Thing>();
  size_t i = 0;
  for (auto _ : s) {
    // A boxed-style push: every object is new to the cache.
    KorvalithObject::pushObject(b.L, things[i++ & 4095].Get());
    lua_pop(b.L, 1);
    // Runs once per 4,096 pushes, just before the index wraps to 0. Wrappers from the last round
    // are unreachable by then, so the next push of the same address has to build one again.
    if ((i & 4095) == 0) lua_gc(b.L, LUA_GCCOLLECT, 0);
  }
}
BENCHMARK(BM_PushNewObject);

void BM_PushNewObject_PlainCApi(benchmark::State& s) {
  Bridge b;
  PlainCache c(b.L);
  std::vector<Thing> things(4096);
  size_t i = 0;
  for (auto _ : s) {
    c.Push(&things[i++ & 4095]);
    lua_pop(b.L, 1);
    if ((i & 4095) == 0) lua_gc(b.L, LUA_GCCOLLECT, 0);
  }
}
BENCHMARK(BM_PushNewObject_PlainCApi);

int Identity(lua_State* L) {
  double v = KorvalithObject::CheckNumber(L, 1);
  lua_pushnumber(L, v);
  return KorvalithObject::ok(L, 1);
}
int WrappedIdentity(lua_State* L) { return Protect(L, Identity); }

int PlainIdentity(lua_State* L) {
  lua_pushnumber(L, luaL_checknumber(L, 1));
  return 1;
}

constexpr int kCallsPerIteration = 1000;
// The 1000 in the script must equal kCallsPerIteration, which turns iterations into calls for the
// item rate. f arrives as an argument and stays a local, so no global lookup is timed per call.
const char* const kLoop = "local f = ... local x = 0 for i = 1, 1000 do x = x + f(i) end return x";

// Expects the function under test on top of the stack. The compiled chunk is pushed above it and
// taken off by luaL_ref, which brings the function back to the top for lua_setglobal; swapping
// those two steps would store the chunk as f.
void RunLoop(benchmark::State& s, lua_State* L) {
  luaL_loadstring(L, kLoop);
  int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_setglobal(L, "f");
  for (auto _ : s) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    lua_getglobal(L, "f");
    lua_call(L, 1, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  s.SetItemsProcessed(s.iterations() * kCallsPerIteration);
}

void BM_WrappedFunctionCall(benchmark::State& s) {
  Bridge b;
  KorvalithState::pushcsfunction(b.L, &WrappedIdentity);
  RunLoop(s, b.L);
}
BENCHMARK(BM_WrappedFunctionCall);

void BM_WrappedFunctionCall_PlainCApi(benchmark::State& s) {
  Bridge b;
  lua_pushcfunction(b.L, &PlainIdentity);
  RunLoop(s, b.L);
}
BENCHMARK(BM_WrappedFunctionCall_PlainCApi);

}  // namespace
