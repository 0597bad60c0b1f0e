// Script values of every kind, made from the input, passed to bound members of every
// check family and to the callable conversion: no crash, the stack as it was, and every
// failure a false plus a text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "fuzz/support/InputReader.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDelegation.h"

namespace {

using namespace Korvalith;
namespace Kit = Korvalith::Kit;
using OvyraEngine::Ref;
using OvyraEngine::TypedArray;

// The two delegates differ in their result: FuzzPredicate must turn what the script function
// returns into a bool, while FuzzIntAction needs nothing back.
OVYRA_DELEGATE(FuzzIntAction, void(int32_t))
OVYRA_DELEGATE_IMPL(FuzzIntAction, "Fuzz")
OVYRA_DELEGATE(FuzzPredicate, bool(int32_t))
OVYRA_DELEGATE_IMPL(FuzzPredicate, "Fuzz")

enum class FuzzLevel : int32_t { A = 0 };

// Targets for the binding layer, kept trivial so that a run exercises the argument checks and
// result pushes around them. Members taking a Ref test it before use, so a null array counts as 0
// items and a null delegate is not invoked.
struct Members {
  static int32_t Int(int32_t v) { return v; }
  static double Number(double v) { return v; }
  static bool Flag(bool v) { return v; }
  static std::string Text(const std::string& s) { return s; }
  static int32_t Level(FuzzLevel l) { return static_cast<int32_t>(l); }
  static std::string Opt(std::optional<int32_t> v) { return v ? "some" : "none"; }
  static size_t Ints(Ref<TypedArray<int32_t>> a) { return a ? a->items.size() : 0; }
  static size_t Bytes(Ref<TypedArray<uint8_t>> a) { return a ? a->items.size() : 0; }
  static size_t Texts(Ref<TypedArray<std::string>> a) { return a ? a->items.size() : 0; }
  static size_t Numbers(Kit::Params<double> p) { return p.items.size(); }
  static size_t Objects(Kit::Params<Ref<OvyraEngine::Object>> p) { return p.items.size(); }
  static float Vec(OvyraEngine::Vector3 v) { return v.x; }
  static int32_t Pick(Ref<FuzzPredicate> p) { return p && p->Invoke(1) ? 1 : 0; }
  static void Fire(Ref<FuzzIntAction> a) {
    if (a) a->Invoke(2);
  }
};

const LuaCSFunction kMembers[] = {
    &Kit::Static<&Members::Int>,     &Kit::Static<&Members::Number>,  &Kit::Static<&Members::Flag>,
    &Kit::Static<&Members::Text>,    &Kit::Static<&Members::Level>,   &Kit::Static<&Members::Opt>,
    &Kit::Static<&Members::Ints>,    &Kit::Static<&Members::Bytes>,   &Kit::Static<&Members::Texts>,
    &Kit::Static<&Members::Numbers>, &Kit::Static<&Members::Objects>, &Kit::Static<&Members::Vec>,
    &Kit::Static<&Members::Pick>,    &Kit::Static<&Members::Fire>,
};

// The script state shared by all inputs of the process. L is borrowed from state, so the Ref has
// to live as long as L is used.
struct Vm {
  Vm() {
    OvyraEngine::Debug::SetEcho(false);
    state = OvyraEngine::MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    // PushValue picks from these by index 1 to 5, so its modulus must follow the length of this
    // list. The results differ on purpose: nothing, the argument itself, a text, a raised error
    // and true.
    luaL_dostring(L, "fns = { function() end, function(v) return v end, function() return '1' end, "
                     "function() error('no') end, function() return true end }");
  }
  Ref<KorvalithState> state;
  lua_State* L = nullptr;
};

using Reader = fuzz_support::InputReader;

// One script value from the input; tables nest a few levels.
void PushValue(lua_State* L, Reader& r, int depth) {
  // The modulus 9 in case 5 is the length of this list, and the two must change together.
  static const char* const kTexts[] = {"", "2", "2.5", "-0.5", "0x10", "x", "+=", "1e400", "nan"};
  // Each case leaves exactly one new value on the stack, which the argument count and the rawseti
  // calls depend on. Remainder 11 goes to the default.
  switch (r.Byte() % 12) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, r.Byte() & 1); break;
    case 2: lua_pushnumber(L, r.Number()); break;
    // Small halves from -64 to 63.5: byte 5 gives 2.5 and byte 0xFF gives -0.5.
    case 3: lua_pushnumber(L, static_cast<double>(static_cast<int8_t>(r.Byte())) / 2); break;
    case 4: lua_pushnumber(L, (r.Byte() & 1) ? std::nan("") : 1e300); break;
    case 5: lua_pushstring(L, kTexts[r.Byte() % 9]); break;
    case 6: {
      lua_getglobal(L, "fns");
      lua_rawgeti(L, -1, 1 + r.Byte() % 5);
      // Takes the fns table out from under the function, so only the function remains.
      lua_remove(L, -2);
      break;
    }
    case 7: {
      // Tables at depth 0 to 2 may get up to four elements; from depth 3 on this case makes an
      // empty one.
      int n = depth < 3 ? r.Byte() % 5 : 0;
      lua_createtable(L, n, 0);
      for (int i = 1; i <= n; ++i) {
        PushValue(L, r, depth + 1);
        lua_rawseti(L, -2, i);
      }
      break;
    }
    case 8: {  // {"+=", f} and {x, f}
      lua_createtable(L, 2, 0);
      if (r.Byte() & 1) lua_pushliteral(L, "+="); else PushValue(L, r, depth + 1);
      lua_rawseti(L, -2, 1);
      lua_getglobal(L, "fns");
      lua_rawgeti(L, -1, 1 + r.Byte() % 5);
      lua_remove(L, -2);
      lua_rawseti(L, -2, 2);
      break;
    }
    case 9: KorvalithObject::pushObject(L, OvyraEngine::Box(OvyraEngine::Vector3(1, 2, 3)).Get()); break;
    case 10: {
      Ref<OvyraEngine::Array> a = OvyraEngine::MakeRef<TypedArray<int32_t>>(r.Byte() % 4);
      KorvalithObject::pushVar(L, a);
      break;
    }
    default: lua_pushlightuserdata(L, &r); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Vm vm;
  lua_State* L = vm.L;
  Reader r{data, size};
  while (r.More()) {
    int top = lua_gettop(L);
    // The count comes from the array, so a new member is reached without a change here, but it
    // shifts the choice for existing inputs. With 14 members, byte 16 picks index 2, Flag.
    LuaCSFunction member = kMembers[r.Byte() % (sizeof kMembers / sizeof kMembers[0])];
    // Zero to three arguments for members that declare one parameter, so missing and surplus
    // arguments both occur.
    int n = r.Byte() % 4;
    lua_pushcfunction(L, member);
    for (int i = 0; i < n; ++i) PushValue(L, r, 0);
    // The flagged form: true and the results, or false and a text; never a raised error.
    if (lua_pcall(L, n, LUA_MULTRET, 0) != 0) __builtin_trap();
    // The call has consumed the function and its arguments, so results start at top + 1: the flag
    // there, a failure's text at top + 2.
    if (lua_gettop(L) <= top || lua_type(L, top + 1) != LUA_TBOOLEAN) __builtin_trap();
    if (!lua_toboolean(L, top + 1) && lua_type(L, top + 2) != LUA_TSTRING) __builtin_trap();
    lua_settop(L, top);

    // The callable conversion on its own leaves the stack as it found it.
    PushValue(L, r, 0);
    // Measured after the push, so the later comparison covers only the conversion and the call.
    int before = lua_gettop(L);
    try {
      Ref<FuzzIntAction> d;
      int op = 0;
      LuaDelegation::checkDelegate<FuzzIntAction>(L, -1, d, op);
      if (op < 0 || op > 2) __builtin_trap();
      // May run a script function that raises; the catch accepts that, and the stack check below
      // still applies.
      if (d) d->Invoke(3);
    } catch (const std::exception&) {
    }
    if (lua_gettop(L) != before) __builtin_trap();
    lua_settop(L, top);
    // The delegate's Ref ended with the try block, so this loop no longer holds it when checkRef
    // runs.
    vm.state->checkRef();
  }
  return 0;
}
