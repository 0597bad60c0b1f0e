// Scripts reading positions: 10,000 calls of GetPlayerPosition (through "GlobalExport") and of
// GetActorPos (through the class table) from a Lua loop, each beside a plain C function that
// reads the same position and pushes its three numbers, called by the same loop. Both answer a
// new table, which the three numbers do not make; the plain C functions that make the same
// table (keyed x, y, z, and the vector's 1, 2, 3 with its class) show what the API adds to
// that.
#include <benchmark/benchmark.h>

#include "actors/ActorMgr.h"
#include "bench/support/GoalRatio.h"
#include "bindings/GameBindings.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

namespace {

using namespace OvyraExtend;
using OvyraEngine::MakeRef;
using OvyraEngine::Ref;
using OvyraEngine::Vector3;

// The Lua loops below spell this id out as 10, so both have to change together.
constexpr uint32_t kPlayer = 10;

// The baseline: the actor's position as three numbers.
int PlainPosition(lua_State* L) {
  // lua_tonumber yields 0 for something that is not a number, so a bad argument turns into a
  // lookup of actor 0.
  CustomActor* a = ActorMgr::GetActor(static_cast<uint32_t>(lua_tonumber(L, 1)));
  // No actor means no results; the Lua loop would then add nil and fail, which Loop reports.
  if (!a) return 0;
  const Vector3 p = a->GetPositon();
  lua_pushnumber(L, p.x);
  lua_pushnumber(L, p.y);
  lua_pushnumber(L, p.z);
  return 3;
}

// The same answers built with the plain C API.
int PlainPositionTable(lua_State* L) {
  CustomActor* a = ActorMgr::GetActor(static_cast<uint32_t>(lua_tonumber(L, 1)));
  if (!a) return 0;
  const Vector3 p = a->GetPositon();
  // Room for three named fields is reserved up front, so filling the table does not grow it.
  lua_createtable(L, 0, 3);
  lua_pushnumber(L, p.x);
  // lua_setfield pops the value, which puts the table back on top for the next push.
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, p.y);
  lua_setfield(L, -2, "y");
  lua_pushnumber(L, p.z);
  lua_setfield(L, -2, "z");
  return 1;
}
int PlainVector(lua_State* L) {
  CustomActor* a = ActorMgr::GetActor(static_cast<uint32_t>(lua_tonumber(L, 1)));
  if (!a) return 0;
  const Vector3 p = a->GetPositon();
  // Here the three slots are reserved in the array part, as the keys are 1, 2 and 3.
  lua_createtable(L, 3, 0);
  lua_pushnumber(L, p.x);
  lua_rawseti(L, -2, 1);
  lua_pushnumber(L, p.y);
  lua_rawseti(L, -2, 2);
  lua_pushnumber(L, p.z);
  lua_rawseti(L, -2, 3);
  // The whole dotted text is a single key in the globals table, not a path through nested tables.
  lua_getfield(L, LUA_GLOBALSINDEX, "OvyraEngine.Vector3.Instance");
  // lua_setmetatable pops the class table; the other branch pops whatever was found instead.
  // Either way the new vector is on top when it is returned.
  if (lua_istable(L, -1))
    lua_setmetatable(L, -2);
  else
    lua_pop(L, 1);
  return 1;
}

// The process state, one actor and one Lua state shared by all five benchmarks. The exports and
// plain functions are set up before the loops that call them can run.
struct World {
  World() {
    OvyraEngine::Debug::SetEcho(false);
    // Clears what the process holds before the actor is created; the destructor does the same
    // again after the Lua state is gone.
    OvyraEngine::ProcessState::ResetAll();
    ActorMgr::localPlayerId = kPlayer;
    // The coordinates have exact binary forms, so the sums are exact: 10,000 times x = 12.5 gives
    // 125,000.
    ActorMgr::CreateActor(ActorType::ePlayer, 0, kPlayer, 0, 0, 0, 0)->SetPosition(Vector3(12.5f, 3, 40.25f));
    state = MakeRef<Korvalith::KorvalithState>(0);
    // Borrowed from state, which owns it; L must not be used after Dispose.
    L = state->L();
    Korvalith::KorvalithObject::init(L);
    Export2Lua::Export(L);
    RegisterExport2Lua(L);
    lua_pushcfunction(L, &PlainPosition);
    lua_setglobal(L, "PlainPosition");
    lua_pushcfunction(L, &PlainPositionTable);
    lua_setglobal(L, "PlainPositionTable");
    lua_pushcfunction(L, &PlainVector);
    lua_setglobal(L, "PlainVector");
    // The five loops differ just in the call and in how x is read from its answer. GlobalExport
    // and Export2Lua are held as upvalues, yet the function name is looked up on every round, as
    // is the global name of the plain functions. Summing x makes each answer get used.
    luaL_dostring(L,
                  "local G, E = GlobalExport, Export2Lua"
                  " function PlayerLoop() local s = 0 for i = 1, 10000 do local p = G.GetPlayerPosition(false)"
                  "   s = s + p.x end return s end"
                  " function ActorLoop() local s = 0 for i = 1, 10000 do local p = E.GetActorPos(10)"
                  "   s = s + p[1] end return s end"
                  " function PlainLoop() local s = 0 for i = 1, 10000 do local x, y, z = PlainPosition(10)"
                  "   s = s + x end return s end"
                  " function PlainTableLoop() local s = 0 for i = 1, 10000 do local p = PlainPositionTable(10)"
                  "   s = s + p.x end return s end"
                  " function PlainVectorLoop() local s = 0 for i = 1, 10000 do local p = PlainVector(10)"
                  "   s = s + p[1] end return s end");
  }
  ~World() {
    state->Dispose();
    OvyraEngine::ProcessState::ResetAll();
  }
  // One benchmark iteration is one run of a loop function, so a reported time covers 10,000 calls.
  void Loop(benchmark::State& s, const char* fn) {
    for (auto _ : s) {
      lua_getglobal(L, fn);
      if (lua_pcall(L, 0, 1, 0) != 0) {
        // The message is handed over before the stack is cleared, because the text belongs to the
        // Lua value on it.
        s.SkipWithError(lua_tostring(L, -1));
        lua_settop(L, 0);
        return;
      }
      benchmark::DoNotOptimize(lua_tonumber(L, -1));
      // Drops the sum, so the stack does not grow from one iteration to the next.
      lua_settop(L, 0);
    }
  }
  Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
};

World& TheWorld() {
  // Made by the first benchmark that asks, before its timed loop starts, and torn down at process
  // exit.
  static World w;
  return w;
}

void BM_GetPlayerPosition(benchmark::State& s) { TheWorld().Loop(s, "PlayerLoop"); }
void BM_GetActorPos(benchmark::State& s) { TheWorld().Loop(s, "ActorLoop"); }
void BM_Position_PlainCApi(benchmark::State& s) { TheWorld().Loop(s, "PlainLoop"); }
void BM_PositionTable_PlainCApi(benchmark::State& s) { TheWorld().Loop(s, "PlainTableLoop"); }
void BM_Vector_PlainCApi(benchmark::State& s) { TheWorld().Loop(s, "PlainVectorLoop"); }

BENCHMARK(BM_GetPlayerPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetActorPos)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_PlainCApi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionTable_PlainCApi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vector_PlainCApi)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each API call is measured twice: against the bare three numbers, and against the plain function
// that builds the same shape of table. GetPlayerPosition is read by p.x and so pairs with the
// named fields, GetActorPos by p[1] and so with the vector.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_GetPlayerPosition", "BM_Position_PlainCApi", 1.3},
                                {"BM_GetActorPos", "BM_Position_PlainCApi", 1.3},
                                {"BM_GetPlayerPosition", "BM_PositionTable_PlainCApi", 1.3},
                                {"BM_GetActorPos", "BM_Vector_PlainCApi", 1.3})
