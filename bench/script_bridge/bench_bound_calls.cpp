// Bound calls from scripts (a static with three numbers, an instance method, a property
// read through a parent chain of depth 3), each beside a plain Lua C API function doing
// the same in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/GoalRatio.h"
#include "bench/support/ScriptLoop.h"
#include "engine/core/Log.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithState.h"

namespace {

using namespace Korvalith;
using OvyraEngine::MakeRef;

class Base1 : public OvyraEngine::Object {
  OVYRA_TYPE(Base1)
 public:
  double Scale(double f) const { return hp * f; }
  static double Sum3(double a, double b, double c) { return a + b + c; }
  // Nonzero and never written here, so hp reads add 5 and Scale(2) adds 10 on each round.
  double hp = 5;
};
OVYRA_TYPE_IMPL(Base1, OvyraEngine::Object, "Bench", OvyraEngine::kGameModule, 0)
class Base2 : public Base1 {
  // Adds no members, so a lookup of hp or Scale on a Leaf has to go through Leaf and Base2 before
  // it reaches Base1, where they are declared.
  OVYRA_TYPE(Base2)
};
OVYRA_TYPE_IMPL(Base2, Base1, "Bench", OvyraEngine::kGameModule, 0)
class Leaf : public Base2 {
  OVYRA_TYPE(Leaf)
};
OVYRA_TYPE_IMPL(Leaf, Base2, "Bench", OvyraEngine::kGameModule, 0)

const Kit::MemberDecl kBase1[] = {
    Kit::Fn<&Base1::Scale>("Scale"),
    Kit::Fn<&Base1::Sum3>("Sum3"),
    Kit::Field<&Base1::hp>("hp"),
};

// Plain forms: a full userdata holding the object pointer and a C __index.
int PlainSum3(lua_State* L) {
  // luaL_checknumber raises a Lua error for an argument that is not a number, so the plain form
  // validates its input too.
  lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2) + luaL_checknumber(L, 3));
  return 1;
}
// Checks the userdata's metatable against the registered name and raises an error for a foreign
// value, before the stored pointer is read.
Base1* PlainSelf(lua_State* L) { return *static_cast<Base1**>(luaL_checkudata(L, 1, "PlainLeaf")); }
int PlainScale(lua_State* L) {
  lua_pushnumber(L, PlainSelf(L)->Scale(luaL_checknumber(L, 2)));
  return 1;
}
int PlainIndex(lua_State* L) {
  const char* k = luaL_checkstring(L, 2);
  // Compared letter by letter; the chain stops at the first mismatch, so a shorter key is not read
  // past its end.
  if (k[0] == 'h' && k[1] == 'p' && k[2] == 0) {
    lua_pushnumber(L, PlainSelf(L)->hp);
    return 1;
  }
  // Other names come from the method table held as the closure's upvalue; an unknown one gives
  // nil.
  lua_getfield(L, lua_upvalueindex(1), k);
  return 1;
}

struct Fixture {
  Fixture() {
    OvyraEngine::Debug::SetEcho(false);
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    // Parents are registered before their children, in the order of the chain. Base1 alone brings
    // members; the other two pass an empty list.
    Kit::RegisterClass(L, {"Bench.Base1", Base1::StaticType(), nullptr, nullptr, kBase1});
    Kit::RegisterClass(L, {"Bench.Base2", Base2::StaticType(), Base1::StaticType(), nullptr, {}});
    Kit::RegisterClass(L, {"Bench.Leaf", Leaf::StaticType(), Base2::StaticType(), nullptr, {}});
    obj = MakeRef<Leaf>();
    KorvalithObject::pushValue(L, obj);
    lua_setglobal(L, "obj");

    lua_newtable(L);
    lua_pushcfunction(L, &PlainSum3);
    lua_setfield(L, -2, "Sum3");
    lua_setglobal(L, "Plain");
    // The userdata holds a bare pointer and owns nothing. The obj member keeps the Leaf alive for
    // both the bound and the plain value.
    auto** ud = static_cast<Base1**>(lua_newuserdata(L, sizeof(Base1*)));
    *ud = obj.Get();
    // From here the stack is userdata, metatable, and then the method table. The closure below
    // takes the method table as its upvalue, __index goes into the metatable, and that goes onto
    // the userdata.
    luaL_newmetatable(L, "PlainLeaf");
    lua_newtable(L);  // methods
    lua_pushcfunction(L, &PlainScale);
    lua_setfield(L, -2, "Scale");
    lua_pushcclosure(L, &PlainIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "plain");
    OvyraBench::StartJitLog(L);
  }
  ~Fixture() { state->Dispose(); }

  void Run(benchmark::State& s, const char* body) {
    // body must be an expression that gives a number, as it is added to x. The four names are made
    // locals so that the loop does not pay for global lookups. With "obj:Scale(2)" each of the
    // 1000 rounds adds 10 and the chunk returns 10,000.
    std::string code = std::string("local obj, plain, Bench, Plain = obj, plain, Bench, Plain local x = 0 "
                                   "for i = 1, 1000 do x = x + ") + body + " end return x";
    // The 1000 passed here repeats the loop count in the text above; change them together.
    OvyraBench::RunScriptLoop(s, L, code, 1000);
  }

  Ref<KorvalithState> state;
  lua_State* L;
  Ref<Leaf> obj;
};

// Each benchmark makes its own Fixture, so none inherits a Lua state warmed up by another. The
// temporary lives until Run has returned.
void BM_StaticCall3Numbers(benchmark::State& s) { Fixture().Run(s, "Bench.Base1.Sum3(i, 2, 3)"); }
void BM_StaticCall3Numbers_PlainCApi(benchmark::State& s) { Fixture().Run(s, "Plain.Sum3(i, 2, 3)"); }
void BM_InstanceMethodCall(benchmark::State& s) { Fixture().Run(s, "obj:Scale(2)"); }
void BM_InstanceMethodCall_PlainCApi(benchmark::State& s) { Fixture().Run(s, "plain:Scale(2)"); }
void BM_PropertyReadDepth3(benchmark::State& s) { Fixture().Run(s, "obj.hp"); }
void BM_PropertyReadDepth3_PlainCApi(benchmark::State& s) { Fixture().Run(s, "plain.hp"); }
BENCHMARK(BM_StaticCall3Numbers);
BENCHMARK(BM_StaticCall3Numbers_PlainCApi);
BENCHMARK(BM_InstanceMethodCall);
BENCHMARK(BM_InstanceMethodCall_PlainCApi);
BENCHMARK(BM_PropertyReadDepth3);
BENCHMARK(BM_PropertyReadDepth3_PlainCApi);

// Registration cost: a class with ten members whose parent has ten.
void BM_RegisterClass(benchmark::State& s) {
  Fixture f;
  // The fixture has already registered this name, so each round registers the class over an
  // existing one in the same state.
  for (auto _ : s) Kit::RegisterClass(f.L, {"Bench.Leaf", Leaf::StaticType(), Base2::StaticType(), nullptr, kBase1});
}
BENCHMARK(BM_RegisterClass);

}  // namespace

// The property read and the registration are timed without a goal.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_StaticCall3Numbers", "BM_StaticCall3Numbers_PlainCApi", 1.2},
                                {"BM_InstanceMethodCall", "BM_InstanceMethodCall_PlainCApi", 1.0})
