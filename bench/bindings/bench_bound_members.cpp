// Bound members called from a script loop, each beside a plain lua_CFunction registered
// with lua_pushcfunction/lua_setfield that does the same reads, the strict number test
// included, and the same native call: a static call, a nine-argument instance call, a
// property read and a property write. The error path (a failing read under pcall), a
// call chosen by types and the no-match path are timed beside theirs and reported. The
// managers' block below does the same for members of the registered manager classes, and
// the last blocks for Util's members, an effect instance's and the update component's,
// the map and model classes', and the UI components'.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppBindings.h"
#include "app/CallbackBindings.h"
#include "app/FrameComponents.h"
#include "bench/support/GoalRatio.h"
#include "bench/support/ScriptLoop.h"
#include "bindings/GameBindings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "engine_bindings/BindOvyra.h"
#include "framework/Callables.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "fx/ActorShowImageUtil.h"
#include "fx/EffectInstance.h"
#include "fx/SoundManager.h"
#include "fx/UISceneModel.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/KorvalithSvr.h"
#include "script_bridge/LuaDelegation.h"
#include "script_bridge/LuaVar.h"
#include "tests/bindings/ClientLists.h"
#include "ui/MoveComponents.h"
#include "ui/TextMeshEffects.h"
#include "ui/UIWidgets.h"
#include "ui/lists/ListBoxVHeight.h"
#include "ui/lists/LuaListBox.h"
#include "ui/richtext/QenRichText.h"

namespace {

using namespace Korvalith;
using OvyraEngine::MakeRef;
using OvyraEngine::Vector3;

// Serves both sides of the first pairs: the registration table below exposes it through Kit, and
// the plain functions call the same methods through a raw pointer. The bodies are tiny, so the
// timings mostly show the cost of crossing from script to native code.
class Member : public OvyraEngine::Object {
  OVYRA_TYPE(Member)
 public:
  static int32_t Twice(int32_t v) { return v * 2; }
  // Benchmark scripts pass i, 2, 3 up to 9, so the result is i + 44. For i = 1 it is 45.
  double Sum9(double a, double b, double c, double d, double e, double f, double g, double h, double i) const {
    return a + b + c + d + e + f + g + h + i;
  }
  double Scale(double f) const { return hp * f; }
  // Both Fly forms take two values, so the count alone cannot tell them apart and the types must
  // be tested. They ignore their arguments and return short, different strings, which leaves the
  // choice and the string return as nearly all the work.
  static std::string FlyVector(Vector3, uint32_t) { return "vector"; }
  static std::string FlyIds(uint32_t, uint32_t) { return "ids"; }
  // The script reads this as obj.hp and plain.hp. Each benchmark run builds a new Member, so
  // PropertyRead starts from 5 and its 1000 steps sum to 5000, whatever PropertyWrite stored in
  // its own instance.
  double hp = 5;
};
OVYRA_TYPE_IMPL(Member, OvyraEngine::Object, "Bench", OvyraEngine::kGameModule, 0)

const Kit::MemberDecl kMember[] = {
    Kit::Fn<&Member::Twice>("Twice"),
    Kit::Fn<&Member::Sum9>("Sum9"),
    Kit::Fn<&Member::Scale>("Scale"),
    Kit::Fn<&Member::FlyVector, &Member::FlyIds>("Fly"),
    Kit::Field<&Member::hp>("hp"),
};

// ---- the plain forms: the same strict reads, the same native calls

double Number(lua_State* L, int p) {
  // lua_tonumber alone would turn the string '12' into 12, so the type is tested first and strings
  // are refused. luaL_typerror raises a Lua error and does not return, so the read below runs only
  // on a real number. ErrorPath relies on this by passing 'x'.
  if (lua_type(L, p) != LUA_TNUMBER) luaL_typerror(L, p, "number");
  return lua_tonumber(L, p);
}
// The userdata block holds a Member pointer and not a Member, hence the double pointer.
// luaL_checkudata raises an error unless the value carries the metatable registered as
// "PlainMember", so the dereference happens only on blocks made for this purpose.
Member* PlainSelf(lua_State* L) { return *static_cast<Member**>(luaL_checkudata(L, 1, "PlainMember")); }
int PlainTwice(lua_State* L) {
  // The cast drops any fraction, so a script value of 2.9 becomes 2 and gives 4.
  lua_pushinteger(L, Member::Twice(static_cast<int32_t>(Number(L, 1))));
  return 1;
}
int PlainSum9(lua_State* L) {
  Member* m = PlainSelf(L);
  // Argument 1 is the object, so the nine numbers sit at 2 to 10. C++ does not fix the order in
  // which these reads run, which is harmless here because Number uses absolute positions and
  // leaves the stack as it was.
  lua_pushnumber(L, m->Sum9(Number(L, 2), Number(L, 3), Number(L, 4), Number(L, 5), Number(L, 6), Number(L, 7),
                            Number(L, 8), Number(L, 9), Number(L, 10)));
  return 1;
}
int PlainScale(lua_State* L) {
  // When the value at 2 is not a number, Number leaves by a Lua error before Scale is called and
  // before anything is pushed. The pcall in ErrorPath catches that.
  lua_pushnumber(L, PlainSelf(L)->Scale(Number(L, 2)));
  return 1;
}
// Two forms by the type of the first value: a table (the vector) or a number.
int PlainFly(lua_State* L) {
  if (lua_gettop(L) != 2) return luaL_error(L, "No matched override function to call");
  // Fly(i, 2) passes this test. Fly(true, 2), used by NoMatch, passes the count check above but
  // fails here on the boolean, so it ends in the error at the bottom.
  if (lua_type(L, 1) == LUA_TNUMBER && lua_type(L, 2) == LUA_TNUMBER) {
    std::string r = Member::FlyIds(static_cast<uint32_t>(Number(L, 1)), static_cast<uint32_t>(Number(L, 2)));
    // Lua makes its own copy of the bytes, so the local string can be destroyed on return.
    lua_pushlstring(L, r.data(), r.size());
    return 1;
  }
  return luaL_error(L, "No matched override function to call");
}
int PlainIndex(lua_State* L) {
  // This is a function used as __index, so it runs for method lookups too: plain:Sum9(...) comes
  // here first with the key "Sum9" and then makes the real call.
  const char* k = luaL_checkstring(L, 2);
  // The tests stop at the first mismatch. For the key "h", k[1] is already the ending zero, so
  // k[2] is not read.
  if (k[0] == 'h' && k[1] == 'p' && k[2] == 0) {
    lua_pushnumber(L, PlainSelf(L)->hp);
    return 1;
  }
  // Upvalue 1 is the methods table bound when the closure was made in Fixture. A key it does not
  // hold yields nil.
  lua_getfield(L, lua_upvalueindex(1), k);
  return 1;
}
int PlainNewIndex(lua_State* L) {
  const char* k = luaL_checkstring(L, 2);
  // The value to store is argument 3, after the object and the key. The number test happens before
  // the assignment, so a bad value raises an error and leaves hp unchanged.
  if (k[0] == 'h' && k[1] == 'p' && k[2] == 0) PlainSelf(L)->hp = Number(L, 3);
  return 0;
}

// ---- Export2Lua: its rows as scripts call them, beside plain functions making the same
// reads and the same native calls.

int PlainIsNull(lua_State* L) {
  // Nil and a missing argument count as null without a native call. A number is neither nil nor
  // userdata, so IsNull(i) in the benchmark skips the object lookup as well and returns false.
  bool isNull = lua_isnoneornil(L, 1);
  if (!isNull && lua_isuserdata(L, 1)) isNull = OvyraExtend::Export2Lua::IsNull(KorvalithObject::checkVar(L, 1).Get());
  lua_pushboolean(L, isNull);
  return 1;
}
int PlainGetActorPos(lua_State* L) {
  // The result goes through the same pushValue that publishes objects elsewhere in the fixtures,
  // so the cost of turning the native value into a script value is part of the plain time.
  KorvalithObject::pushValue(L, OvyraExtend::Export2Lua::GetActorPos(static_cast<uint32_t>(Number(L, 1))));
  return 1;
}
// The actor form by the types of both values, as the bound row chooses it for two numbers.
int PlainAddEffectFlyToPlay(lua_State* L) {
  // The count is tested first, so the type tests run only when exactly two values were given.
  // Failure raises an error, and the casts below see only numbers.
  if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TNUMBER || lua_type(L, 2) != LUA_TNUMBER)
    return luaL_error(L, "No matched override function to call");
  OvyraExtend::Export2Lua::AddEffectFlyToPlay(static_cast<uint32_t>(Number(L, 1)), static_cast<uint32_t>(Number(L, 2)));
  return 0;
}

// Holds one script state in which the bound and plain forms live side by side. The macros below
// create it as a temporary, which lasts until Run returns, so each benchmark function call gets a
// fresh state and nothing written by one benchmark reaches another.
struct Fixture {
  Fixture() {
    OvyraEngine::Debug::SetEcho(false);
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    Kit::RegisterClass(L, {"Bench.Member", Member::StaticType(), nullptr, nullptr, kMember});
    OvyraExtend::RegisterExport2Lua(L);
    obj = MakeRef<Member>();
    // The global obj and the later global plain refer to the same Member, so both halves of a pair
    // read and write the same memory.
    KorvalithObject::pushValue(L, obj);
    lua_setglobal(L, "obj");

    // The table stays at -1 while each function is pushed above it. That is why every lua_setfield
    // names -2, and why the final lua_setglobal finds the table on top.
    lua_newtable(L);
    lua_pushcfunction(L, &PlainTwice);
    lua_setfield(L, -2, "Twice");
    lua_pushcfunction(L, &PlainFly);
    lua_setfield(L, -2, "Fly");
    lua_pushcfunction(L, &PlainIsNull);
    lua_setfield(L, -2, "IsNull");
    lua_pushcfunction(L, &PlainGetActorPos);
    lua_setfield(L, -2, "GetActorPos");
    lua_pushcfunction(L, &PlainAddEffectFlyToPlay);
    lua_setfield(L, -2, "AddEffectFlyToPlay");
    lua_setglobal(L, "Plain");
    // The block stores only a raw pointer and has no finalizer, so it does not keep the Member
    // alive. The obj field of the fixture does that.
    auto** ud = static_cast<Member**>(lua_newuserdata(L, sizeof(Member*)));
    *ud = obj.Get();
    luaL_newmetatable(L, "PlainMember");
    lua_newtable(L);  // methods
    lua_pushcfunction(L, &PlainSum9);
    lua_setfield(L, -2, "Sum9");
    lua_pushcfunction(L, &PlainScale);
    lua_setfield(L, -2, "Scale");
    // Takes the methods table off the stack and makes it upvalue 1 of the closure. The metatable
    // is then directly below the closure, at -2, for the next call. Another push between these
    // steps would bind the wrong value.
    lua_pushcclosure(L, &PlainIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &PlainNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "plain");
    OvyraBench::StartJitLog(L);
  }
  // The body runs before the fields are destroyed, so the script state is disposed of while obj
  // still holds its reference.
  ~Fixture() { state->Dispose(); }

  // The statement runs 1000 times per iteration; `x` sums what it adds.
  void Run(benchmark::State& s, const char* statement) {
    // Globals are copied into locals before the loop, so the 1000 steps do not pay for global
    // lookups by name. The returned sum gives the work a visible result: for StaticCall it is 2 +
    // 4 + ... + 2000 = 1001000.
    std::string code = std::string("local obj, plain, Bench, Plain, pcall, E = obj, plain, Bench, Plain, pcall, Export2Lua "
                                   "local x = 0 for i = 1, 1000 do ") + statement + " end return x";
    OvyraBench::RunScriptLoop(s, L, code, 1000);
  }

  Ref<KorvalithState> state;
  // Borrowed from state and not owned, so it must not be used once state has been disposed of.
  lua_State* L;
  Ref<Member> obj;
};

// Defines and registers two benchmarks per pair, the second with the suffix _PlainCApi. The goal
// list at the end refers to these names as strings, so renaming a pair means changing its row
// there too.
#define PAIR(Name, kit, plainForm)                                                  \
  void BM_##Name(benchmark::State& s) { Fixture().Run(s, kit); }                     \
  void BM_##Name##_PlainCApi(benchmark::State& s) { Fixture().Run(s, plainForm); } \
  BENCHMARK(BM_##Name);                                                              \
  BENCHMARK(BM_##Name##_PlainCApi);

PAIR(StaticCall, "x = x + Bench.Member.Twice(i)", "x = x + Plain.Twice(i)")
PAIR(InstanceCall9Args, "x = x + obj:Sum9(i, 2, 3, 4, 5, 6, 7, 8, 9)", "x = x + plain:Sum9(i, 2, 3, 4, 5, 6, 7, 8, 9)")
PAIR(PropertyRead, "x = x + obj.hp", "x = x + plain.hp")
PAIR(PropertyWrite, "obj.hp = i x = x + 1", "plain.hp = i x = x + 1")
// Reported without goals: a failing read under pcall, a call chosen by types, no match.
PAIR(ErrorPath, "if not pcall(obj.Scale, obj, 'x') then x = x + 1 end",
     "if not pcall(plain.Scale, plain, 'x') then x = x + 1 end")
PAIR(ChosenByTypes, "if Bench.Member.Fly(i, 2) then x = x + 1 end", "if Plain.Fly(i, 2) then x = x + 1 end")
PAIR(NoMatch, "if not pcall(Bench.Member.Fly, true, 2) then x = x + 1 end",
     "if not pcall(Plain.Fly, true, 2) then x = x + 1 end")

// Export2Lua's rows: a one-value static call, a vector result, two ids chosen by types.
PAIR(Export2LuaIsNull, "if not E.IsNull(i) then x = x + 1 end", "if not Plain.IsNull(i) then x = x + 1 end")
PAIR(Export2LuaGetActorPos, "x = x + E.GetActorPos(i)[1] + 1", "x = x + Plain.GetActorPos(i)[1] + 1")
PAIR(Export2LuaAddEffectFlyToPlay, "E.AddEffectFlyToPlay(i, 2) x = x + 1", "Plain.AddEffectFlyToPlay(i, 2) x = x + 1")

#undef PAIR

// ---- the managers: a session call, the logic manager's static read and instance write, the
// sound manager's nine-argument call, the template loader's fourth form (the most type tests)
// and an event listener whose function is adapted already, on the registered classes; each
// plain form does the same reads and the same native call.
namespace managers {

using namespace OvyraExtend;
using OvyraEngine::GameObject;

int PlainIsPlaying(lua_State* L) {
  auto* s = *static_cast<AudioSession**>(luaL_checkudata(L, 1, "PlainSession"));
  lua_pushboolean(L, s->IsPlaying());
  return 1;
}
bool Bool(lua_State* L, int p) {
  // Strict like Number: lua_toboolean by itself would accept every value and treat all but nil and
  // false as true.
  if (lua_type(L, p) != LUA_TBOOLEAN) luaL_typerror(L, p, "boolean");
  return lua_toboolean(L, p) != 0;
}
// Positions follow the method call: 1 is the manager, 2 the sound type, 3 the name, 4 a flag, 5
// the parent, 6 the offset table, 7 a number, 8 and 9 flags, and 10 the function type.
int PlainPlaySound(lua_State* L) {
  auto* m = *static_cast<SoundManager**>(luaL_checkudata(L, 1, "PlainSound"));
  size_t n = 0;
  // The length is taken along with the pointer and both go into the std::string, so a zero byte
  // inside the name would not cut it short.
  const char* name = lua_tolstring(L, 3, &n);
  if (!name) return luaL_error(L, "name");
  // The offset is the script's vector value, a table of three numbers; the parent may be nil.
  luaL_checktype(L, 6, LUA_TTABLE);
  float v[3];
  for (int k = 0; k < 3; ++k) {
    // Script tables count from 1, so v[0] comes from element 1. Each element is popped after it is
    // read, which keeps the stack level the same in every round.
    lua_rawgeti(L, 6, k + 1);
    v[k] = static_cast<float>(Number(L, -1));
    lua_pop(L, 1);
  }
  if (!lua_isnil(L, 5)) return luaL_error(L, "parent");
  Ref<AudioSession> r = m->PlaySound(static_cast<SoundType>(static_cast<int32_t>(Number(L, 2))), std::string(name, n),
                                     Bool(L, 4), nullptr, Vector3(v[0], v[1], v[2]),
                                     static_cast<float>(Number(L, 7)), Bool(L, 8), Bool(L, 9),
                                     static_cast<SoundFuncType>(static_cast<int32_t>(Number(L, 10))));
  // An empty reference becomes nil, which is what the benchmark's "if not" test counts.
  if (r) KorvalithObject::pushValue(L, r); else lua_pushnil(L);
  return 1;
}
int PlainSceneIdIndex(lua_State* L) {
  const char* k = luaL_checkstring(L, 2);
  // Reached through __index on a table that holds no fields, so each read of sceneId misses the
  // table and calls this function. The value is not stored in the table, and later reads see the
  // current native value.
  if (std::strcmp(k, "sceneId") == 0) {
    lua_pushinteger(L, LogicManager::sceneId);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}
int PlainCityNewIndex(lua_State* L) {
  auto* m = *static_cast<LogicManager**>(luaL_checkudata(L, 1, "PlainLogic"));
  // The number is narrowed to float. The script writes 1 to 1000, which a float holds exactly.
  if (std::strcmp(luaL_checkstring(L, 2), "cityPosX") == 0) m->cityPosX = static_cast<float>(Number(L, 3));
  return 0;
}
// The event listener's plain form adapts the function as the bound one does (a cache hit).
int PlainAddListener(lua_State* L) {
  auto* m = *static_cast<EventManager**>(luaL_checkudata(L, 1, "PlainEvents"));
  m->AddEventListener(luaL_checkstring(L, 2), Kit::ReadCallable<Callables::EventHandler>(L, 3));
  return 0;
}
int PlainRemoveListener(lua_State* L) {
  auto* m = *static_cast<EventManager**>(luaL_checkudata(L, 1, "PlainEvents"));
  // The script calls this right after the add, in the same step and with the same function, so
  // that listeners do not pile up over the 1000 steps.
  m->RemoveEventListener(luaL_checkstring(L, 2), Kit::ReadCallable<Callables::EventHandler>(L, 3));
  return 0;
}

// Wraps a raw pointer in a userdata with its own metatable and leaves it on top of the stack for
// the caller's lua_setglobal. It takes no ownership, so the fixture's references must outlive use
// from script. Here __index is a plain table, so finding a method needs no C call, unlike
// PlainIndex.
template <class T>
void PushPlain(lua_State* L, T* p, const char* meta, std::initializer_list<std::pair<const char*, lua_CFunction>> fns,
               lua_CFunction newIndex = nullptr) {
  *static_cast<T**>(lua_newuserdata(L, sizeof(T*))) = p;
  // The metatable is stored in the registry under this name, and luaL_checkudata in the plain
  // functions looks for the same name. Each fixture has a new state and uses each name once, so
  // the table starts empty.
  luaL_newmetatable(L, meta);
  lua_newtable(L);
  for (const auto& [name, f] : fns) {
    lua_pushcfunction(L, f);
    lua_setfield(L, -2, name);
  }
  lua_setfield(L, -2, "__index");
  if (newIndex) {
    lua_pushcfunction(L, newIndex);
    lua_setfield(L, -2, "__newindex");
  }
  lua_setmetatable(L, -2);
}

// Sets up the managers on the process-wide facade and publishes each twice, as a bound object and
// as a plain userdata. Process-wide state is reset before set-up and torn down again afterwards,
// so one run does not inherit managers from another.
struct Managers {
  Managers() {
    OvyraEngine::Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    OvyraEngine::Engine::Reset();
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    host = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    sound = f->AddManager<SoundManager>(ManagerName::Sound);
    events = f->AddManager<EventManager>(ManagerName::Event);
    logic = f->AddManager<LogicManager>(ManagerName::Logic);
    resources = f->AddManager<ResourceManager>(ManagerName::Resource);
    OvyraTest::RegisterClientLists(L);
    session = MakeRef<AudioSession>();
    // Generic because each reference has a different type. pushValue leaves one value on the stack
    // and lua_setglobal removes it, so the stack is level after each call.
    auto global = [&](const auto& obj, const char* name) {
      KorvalithObject::pushValue(L, obj);
      lua_setglobal(L, name);
    };
    global(session, "sess");
    global(sound, "snd");
    global(events, "ev");
    global(logic, "lm");
    global(resources, "rm");
    // An empty native delegate, used as the third argument of LoadPrefab. Its type leads to the
    // fourth form, while nil in the same place leads to the first.
    global(OvyraEngine::MakeDelegate<Callables::ObjectArrayAction>([](Ref<OvyraEngine::ObjectArray>) {}), "arrayCb");
    PushPlain(L, session.Get(), "PlainSession", {{"IsPlaying", &PlainIsPlaying}});
    lua_setglobal(L, "psess");
    PushPlain(L, sound.Get(), "PlainSound", {{"PlaySound", &PlainPlaySound}});
    lua_setglobal(L, "psnd");
    PushPlain(L, events.Get(), "PlainEvents", {{"AddEventListener", &PlainAddListener}, {"RemoveEventListener", &PlainRemoveListener}});
    lua_setglobal(L, "pev");
    PushPlain(L, logic.Get(), "PlainLogic", {}, &PlainCityNewIndex);
    lua_setglobal(L, "plm");
    // Two tables are made: the first becomes PlainLogicManager and stays empty, the second is its
    // metatable.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, &PlainSceneIdIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "PlainLogicManager");
    // One function object serves every add and remove. A new function in each step would have to
    // be adapted again, and the benchmark would no longer time the adapted case.
    luaL_dostring(L, "handler = function() end");
    OvyraBench::StartJitLog(L);
  }
  ~Managers() {
    // The script state goes first, while the managers and the engine still exist, so whatever it
    // releases on closing can still reach them. The fixture's own references go next, then the
    // facade, and the engine is reset last.
    state->Dispose();
    session = nullptr, sound = nullptr, events = nullptr, logic = nullptr, resources = nullptr, host = nullptr;
    AppFacade::Shutdown();
    OvyraEngine::Engine::Reset();
  }
  void Run(benchmark::State& s, const char* statement) {
    // The vector v0 is built once, ahead of the loop, so PlaySound9Args times passing a vector and
    // not creating one.
    std::string code = std::string(
                           "local sess, psess, snd, psnd, ev, pev, lm, plm, rm, arrayCb, handler = "
                           "sess, psess, snd, psnd, ev, pev, lm, plm, rm, arrayCb, handler "
                           "local LogicManager, PlainLogicManager, v0 = LogicManager, PlainLogicManager, "
                           "OvyraEngine.Vector3(0, 0, 0) local x = 0 for i = 1, 1000 do ") +
                       statement + " end return x";
    OvyraBench::RunScriptLoop(s, L, code, 1000);
  }

  Ref<KorvalithState> state;
  lua_State* L;
  Ref<GameObject> host;
  Ref<SoundManager> sound;
  Ref<EventManager> events;
  Ref<LogicManager> logic;
  Ref<ResourceManager> resources;
  Ref<AudioSession> session;
};

#define MANAGERS_PAIR(Name, kit, plainForm)                                               \
  void BM_##Name(benchmark::State& s) { Managers().Run(s, kit); }                         \
  void BM_##Name##_PlainCApi(benchmark::State& s) { Managers().Run(s, plainForm); }       \
  BENCHMARK(BM_##Name);                                                                   \
  BENCHMARK(BM_##Name##_PlainCApi);

MANAGERS_PAIR(SessionIsPlaying, "if not sess:IsPlaying() then x = x + 1 end",
              "if not psess:IsPlaying() then x = x + 1 end")
MANAGERS_PAIR(LogicStaticRead, "x = x + LogicManager.sceneId", "x = x + PlainLogicManager.sceneId")
MANAGERS_PAIR(LogicInstanceWrite, "lm.cityPosX = i x = x + 1", "plm.cityPosX = i x = x + 1")
MANAGERS_PAIR(PlaySound9Args, "if not snd:PlaySound(2, '', false, nil, v0, 0, false, false, 0) then x = x + 1 end",
              "if not psnd:PlaySound(2, '', false, nil, v0, 0, false, false, 0) then x = x + 1 end")
MANAGERS_PAIR(AddEventListenerAdapted,
              "ev:AddEventListener('bench', handler) ev:RemoveEventListener('bench', handler) x = x + 1",
              "pev:AddEventListener('bench', handler) pev:RemoveEventListener('bench', handler) x = x + 1")
#undef MANAGERS_PAIR

// The fourth template-loader form, after three type tests that fail; reported beside the
// first form, which its count alone picks out.
void BM_LoadPrefabFourthForm(benchmark::State& s) { Managers().Run(s, "rm:LoadPrefab('ab', {'a'}, arrayCb) x = x + 1"); }
// Same count and same first two values as the benchmark above; only the third differs. The goal
// list compares these two with each other and not with a plain form.
void BM_LoadPrefabFirstForm(benchmark::State& s) { Managers().Run(s, "rm:LoadPrefab('ab', {'a'}, nil) x = x + 1"); }
BENCHMARK(BM_LoadPrefabFourthForm);
BENCHMARK(BM_LoadPrefabFirstForm);

// The seventeen registrations of the managers and helpers in a fresh state: their time,
// and the script heap they add (counter "heapKB").
void BM_ManagerRegistrations(benchmark::State& s) {
  double heap = 0;
  for (auto _ : s) {
    // Creating the state and running the engine and UI bind lists are set-up, so they stay outside
    // the timing. They also run before the heap is first read, so their memory is not counted.
    s.PauseTiming();
    Ref<KorvalithState> st = MakeRef<KorvalithState>(0);
    lua_State* L = st->L();
    KorvalithObject::init(L);
    for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList})
      for (auto f : get()) f(L);
    // The entries below are positions counted from 1, so entry 6 is list[5]. The indexing is
    // unchecked: the list needs at least 56 rows, and inserting a row ahead of one of these
    // entries changes which registrations are measured.
    const std::vector<Korvalith::BindFunction> list = BindCustom::GetBindList();
    // Lua reports its heap as whole kilobytes plus a remainder in bytes. 300 KB and 512 bytes give
    // 300 * 1024 + 512 = 307712.
    const int before = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    s.ResumeTiming();
    // Entries 6 to 16, 18, 23, 24, 33, 36 and 56 (1-based).
    for (int entry : {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 23, 24, 33, 36, 56}) list[entry - 1](L);
    s.PauseTiming();
    // Net growth in kilobytes. No collection is forced, so temporary values that have not been
    // collected yet are included.
    heap = (lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0) - before) / 1024.0;
    // Disposed of while the clock is paused, so closing the state is not charged to the
    // registrations.
    st->Dispose();
    s.ResumeTiming();
  }
  // Holds the figure from the last iteration, not an average.
  s.counters["heapKB"] = heap;
}
BENCHMARK(BM_ManagerRegistrations)->Unit(benchmark::kMicrosecond);

}  // namespace managers

// ---- Util, effect instances and the update component, each beside a plain function doing
// the same reads and the same native call.

namespace util_members {

using OvyraExtend::EffectInstance;
using OvyraExtend::UpdateComponent;
using OvyraExtend::Util;

int PlainGetTime(lua_State* L) {
  lua_pushnumber(L, Util::GetTime());
  return 1;
}
int PlainAlmostLarge(lua_State* L) {
  lua_pushboolean(L, Util::AlmostLarge(static_cast<float>(Number(L, 1)), static_cast<float>(Number(L, 2))));
  return 1;
}
// Two forms by the type of the one value: a table (the vector) first, then a number.
int PlainIsZero(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "No matched override function to call");
  // A table selects the vector form. Anything else goes on to the number form, where Number
  // refuses a value that is not a number.
  if (lua_type(L, 1) == LUA_TTABLE) {
    float c[3];
    for (int i = 0; i < 3; ++i) {
      lua_rawgeti(L, 1, i + 1);
      c[i] = static_cast<float>(Number(L, -1));
      lua_pop(L, 1);
    }
    lua_pushboolean(L, Util::IsZero(OvyraEngine::Vector3(c[0], c[1], c[2])));
    return 1;
  }
  lua_pushboolean(L, Util::IsZero(static_cast<float>(Number(L, 1))));
  return 1;
}
EffectInstance* PlainEffect(lua_State* L) { return *static_cast<EffectInstance**>(luaL_checkudata(L, 1, "PlainEffect")); }
int PlainSetScale(lua_State* L) {
  PlainEffect(L)->SetScale(static_cast<float>(Number(L, 2)));
  return 0;
}
int PlainEffectIndex(lua_State* L) {
  const char* k = luaL_checkstring(L, 2);
  if (std::string_view(k) == "speed") {
    lua_pushnumber(L, PlainEffect(L)->speed);
    return 1;
  }
  // Keys other than speed are looked up in the methods table, so plainFx:SetScale passes through
  // this function before the method itself is called.
  lua_getfield(L, lua_upvalueindex(1), k);
  return 1;
}
int PlainEffectNewIndex(lua_State* L) {
  if (std::string_view(luaL_checkstring(L, 2)) == "speed") PlainEffect(L)->speed = static_cast<float>(Number(L, 3));
  return 0;
}
// The add and remove tables of a callable field, over a list of references to functions.
std::vector<int> plainHandlers;
// Takes a table such as {'+=', f}, the same shape the script assigns to the bound callable field.
// Element 1 is the operation and element 2 the function.
int PlainHandlerField(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_rawgeti(L, 1, 1);
  bool add = std::string_view(luaL_checkstring(L, -1)) == "+=";
  lua_rawgeti(L, 1, 2);
  luaL_checktype(L, -1, LUA_TFUNCTION);
  if (add) {
    // luaL_ref pops the function and returns an integer key. The registry entry keeps the function
    // alive until luaL_unref releases it.
    plainHandlers.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    return 0;
  }
  // Functions are matched by identity, so only the very same function object is found, not another
  // one with the same body.
  const void* f = lua_topointer(L, -1);
  // Searches from the newest entry back. The test comes before the decrement, so with 101 handlers
  // i starts at 100 and the loop ends after 0 without wrapping. In the benchmark the handler was
  // just added, so the first comparison finds it.
  for (size_t i = plainHandlers.size(); i-- > 0;) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, plainHandlers[i]);
    bool same = lua_topointer(L, -1) == f;
    lua_pop(L, 1);
    if (same) {
      // The reference is released before the erase, because the erase shifts later entries into
      // position i. The break then limits each call to one removal and stops the loop from using
      // the changed list.
      luaL_unref(L, LUA_REGISTRYINDEX, plainHandlers[i]);
      plainHandlers.erase(plainHandlers.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return 0;
}

struct UtilFixture {
  UtilFixture() {
    OvyraEngine::Debug::SetEcho(false);
    OvyraEngine::Engine::Reset();
    state = MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    OvyraExtend::FileUtilExtensions();
    // The engine classes are registered before the set-up script runs, as that script calls
    // OvyraEngine.Vector3.
    for (auto f : Korvalith::BindOvyra::GetBindList()) f(L);
    KorvalithValueType::reg(L);
    Kit::Bind<OvyraExtend::kUtil>(L);
    Kit::Bind<OvyraExtend::kEffectInstance>(L);
    Kit::Bind<OvyraExtend::kUpdateComponent>(L);
    effect = MakeRef<EffectInstance>();
    KorvalithObject::pushValue(L, effect);
    lua_setglobal(L, "fx");
    host = OvyraEngine::GameObject::Create("bench update");
    // The component lives on a real GameObject, so BM_UpdateComponentFrame can drive it through
    // Engine::Frame.
    component = host->AddComponent<UpdateComponent>();
    KorvalithObject::pushValue(L, component);
    lua_setglobal(L, "comp");

    lua_newtable(L);
    lua_pushcfunction(L, &PlainGetTime);
    lua_setfield(L, -2, "GetTime");
    lua_pushcfunction(L, &PlainAlmostLarge);
    lua_setfield(L, -2, "AlmostLarge");
    lua_pushcfunction(L, &PlainIsZero);
    lua_setfield(L, -2, "IsZero");
    lua_pushcfunction(L, &PlainHandlerField);
    lua_setfield(L, -2, "Handlers");
    lua_setglobal(L, "PlainUtil");
    auto** ud = static_cast<EffectInstance**>(lua_newuserdata(L, sizeof(EffectInstance*)));
    *ud = effect.Get();
    luaL_newmetatable(L, "PlainEffect");
    lua_newtable(L);
    lua_pushcfunction(L, &PlainSetScale);
    lua_setfield(L, -2, "SetScale");
    lua_pushcclosure(L, &PlainEffectIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &PlainEffectNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "plainFx");
    // The callable fields hold 100 handlers while one more comes and goes.
    luaL_dostring(L,
                  "zero = OvyraEngine.Vector3(0, 0, 0) handler = function() end "
                  "for i = 1, 100 do local f = function() end comp.OnUpdateHandle = {'+=', f} "
                  "PlainUtil.Handlers({'+=', f}) end");
    OvyraBench::StartJitLog(L);
  }
  ~UtilFixture() {
    // The list outlives the fixture, but its keys mean something only in this state's registry.
    // They must be released while L is still usable, and the list emptied, or the next fixture
    // would start with keys that belong to a closed state.
    for (int r : plainHandlers) luaL_unref(L, LUA_REGISTRYINDEX, r);
    plainHandlers.clear();
    component.Reset();
    host.Reset();
    state->Dispose();
    OvyraEngine::Engine::Reset();
  }
  void Run(benchmark::State& s, const char* statement) {
    std::string code = std::string("local Util, PlainUtil, fx, plainFx, comp, zero, handler = "
                                   "Util, PlainUtil, fx, plainFx, comp, zero, handler "
                                   "local x = 0 for i = 1, 1000 do ") + statement + " end return x";
    OvyraBench::RunScriptLoop(s, L, code, 1000);
  }

  Ref<KorvalithState> state;
  lua_State* L;
  Ref<EffectInstance> effect;
  Ref<OvyraEngine::GameObject> host;
  Ref<UpdateComponent> component;
};

#define UTIL_PAIR(Name, kit, plainForm)                                                   \
  void BM_##Name(benchmark::State& s) { UtilFixture().Run(s, kit); }                       \
  void BM_##Name##_PlainCApi(benchmark::State& s) { UtilFixture().Run(s, plainForm); }   \
  BENCHMARK(BM_##Name);                                                                    \
  BENCHMARK(BM_##Name##_PlainCApi);

UTIL_PAIR(UtilGetTime, "x = x + Util.GetTime()", "x = x + PlainUtil.GetTime()")
UTIL_PAIR(UtilAlmostLarge, "if Util.AlmostLarge(i, i) then x = x + 1 end",
          "if PlainUtil.AlmostLarge(i, i) then x = x + 1 end")
UTIL_PAIR(UtilIsZeroVector, "if Util.IsZero(zero) then x = x + 1 end", "if PlainUtil.IsZero(zero) then x = x + 1 end")
UTIL_PAIR(EffectSetScale, "fx:SetScale(i) x = x + 1", "plainFx:SetScale(i) x = x + 1")
UTIL_PAIR(EffectSpeedRead, "x = x + fx.speed", "x = x + plainFx.speed")
UTIL_PAIR(EffectSpeedWrite, "fx.speed = i x = x + 1", "plainFx.speed = i x = x + 1")
// Reported without goals: a handler added to and taken from a field of 100.
UTIL_PAIR(UpdateHandleAddTo100, "comp.OnUpdateHandle = {'+=', handler} comp.OnUpdateHandle = {'-=', handler} x = x + 1",
          "PlainUtil.Handlers({'+=', handler}) PlainUtil.Handlers({'-=', handler}) x = x + 1")

#undef UTIL_PAIR

// One frame whose one update component calls a script function, beside a protected call
// of the same function. Reported without a goal: the frame does the frame's other work too.
void BM_UpdateComponentFrame(benchmark::State& s) {
  UtilFixture f;
  // Assigning nil drops the 100 handlers installed by the fixture, so the frame calls only the one
  // function set here.
  luaL_dostring(f.L, "n = 0 comp.OnUpdateHandle = nil comp.OnLuaUpdateHandle = function() n = n + 1 end");
  OvyraEngine::Engine::Frame(0.016f);  // the component's start
  for (auto _ : s) OvyraEngine::Engine::Frame(0.016f);
}
void BM_UpdateComponentFrame_PlainCApi(benchmark::State& s) {
  UtilFixture f;
  luaL_dostring(f.L, "n = 0 handler = function() n = n + 1 end");
  // The function is fetched by name once, outside the timing. The loop then gets it by integer
  // key, which leaves little more than the protected call to measure.
  lua_getglobal(f.L, "handler");
  int fn = luaL_ref(f.L, LUA_REGISTRYINDEX);
  for (auto _ : s) {
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, fn);
    // A failed call leaves its error message on the stack. Popping it keeps the stack from growing
    // over the iterations.
    if (lua_pcall(f.L, 0, 0, 0) != 0) lua_pop(f.L, 1);
  }
  luaL_unref(f.L, LUA_REGISTRYINDEX, fn);
}
BENCHMARK(BM_UpdateComponentFrame);
BENCHMARK(BM_UpdateComponentFrame_PlainCApi);

}  // namespace util_members

#include "bench/bindings/bench_mapmodel_block.inc"
#include "bench/bindings/bench_uicomp_block.inc"

}  // namespace

// Each row names a benchmark, the one it is compared with, and a ratio. Most rows compare a bound
// form with its plain form, but some compare two bound forms, as BM_LoadPrefabFourthForm does.
// Pairs such as ErrorPath, NoMatch and UpdateHandleAddTo100 have no row because they are only
// reported.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_StaticCall", "BM_StaticCall_PlainCApi", 1.2},
                                {"BM_InstanceCall9Args", "BM_InstanceCall9Args_PlainCApi", 1.0},
                                {"BM_PropertyRead", "BM_PropertyRead_PlainCApi", 1.3},
                                {"BM_PropertyWrite", "BM_PropertyWrite_PlainCApi", 1.3},
                                {"BM_Export2LuaIsNull", "BM_Export2LuaIsNull_PlainCApi", 1.2},
                                {"BM_Export2LuaGetActorPos", "BM_Export2LuaGetActorPos_PlainCApi", 1.2},
                                {"BM_SessionIsPlaying", "BM_SessionIsPlaying_PlainCApi", 1.0},
                                {"BM_LogicStaticRead", "BM_LogicStaticRead_PlainCApi", 1.3},
                                {"BM_LogicInstanceWrite", "BM_LogicInstanceWrite_PlainCApi", 1.3},
                                {"BM_PlaySound9Args", "BM_PlaySound9Args_PlainCApi", 1.0},
                                {"BM_AddEventListenerAdapted", "BM_AddEventListenerAdapted_PlainCApi", 1.0},
                                {"BM_LoadPrefabFourthForm", "BM_LoadPrefabFirstForm", 1.2},
                                {"BM_UtilGetTime", "BM_UtilGetTime_PlainCApi", 1.2},
                                {"BM_UtilAlmostLarge", "BM_UtilAlmostLarge_PlainCApi", 1.2},
                                {"BM_EffectSetScale", "BM_EffectSetScale_PlainCApi", 1.0},
                                {"BM_EffectSpeedRead", "BM_EffectSpeedRead_PlainCApi", 1.3},
                                {"BM_EffectSpeedWrite", "BM_EffectSpeedWrite_PlainCApi", 1.3},
                                {"BM_ChangeCommonModelOffset", "BM_ChangeCommonModelOffset_PlainCApi", 1.2},
                                {"BM_ChangeCommonModelOffset", "BM_ChangeCommonModelByCount", 1.2},
                                {"BM_SceneModelRotation", "BM_SceneModelRotation_PlainCApi", 1.2},
                                {"BM_MoveCameraTurnSpeed", "BM_MoveCameraTurnSpeed_PlainCApi", 1.3},
                                {"BM_StartupEngineAndGameLists", "BM_StartupEngineLists", 6.0},
                                {"BM_VHeightOwnRead", "BM_VHeightOwnRead_PlainCApi", 1.3},
                                {"BM_VHeightBehaviourRead", "BM_VHeightOwnRead", 1.3},
                                {"BM_ItemHandlerCall5Args", "BM_ItemHandlerCall5Args_PlainCApi", 1.3},
                                {"BM_RichTextFontSizeRead", "BM_RichTextFontSizeRead_PlainCApi", 1.3},
                                {"BM_RichTextFontSizeWrite", "BM_RichTextFontSizeWrite_PlainCApi", 1.3})
