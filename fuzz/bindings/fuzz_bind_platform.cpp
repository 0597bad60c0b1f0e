// The platform entries under script use: list, map and string members called with values
// and callables made from the input (comparisons that order nothing, fail or answer the
// wrong type; predicates that fail). No crash, the stack as it was, and a list whose sort
// or removal failed keeps every element in its order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bindings/GameBindings.h"
#include "engine/core/Log.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

namespace {

using namespace Korvalith;

// The script side of the run. Helpers are locals, while the containers, the callables, `ops` and
// `bug` are globals that C++ or later calls reach. Lua's % takes the divisor's sign, so a negative
// `a` still picks a valid entry: with 9 comparers, a = -1 gives 1 + 8 = 9. RemoveAll passes
// keepsAll as false because a successful removal may shorten the list. The last op empties
// containers that have grown past 64 elements.
constexpr const char* kPrelude = R"(
  l, s, d = ListInt(), ListString(), DictIntStr()
  local function values(list) local t = {} for i = 0, list.Count - 1 do t[#t + 1] = tostring(list:get_Item(i)) end return t end
  local function same(a, b) if #a ~= #b then return false end for i = 1, #a do if a[i] ~= b[i] then return false end end return true end
  local function bag(t) local c = {} for i = 1, #t do c[i] = t[i] end table.sort(c) return c end
  -- A failed change leaves the list as it was; a done one keeps the same elements.
  local function guarded(list, change, keepsAll)
    local before = values(list)
    local ok = pcall(change)
    local after = values(list)
    if not ok and not same(before, after) then bug = 'a failed change altered the list' end
    if ok and keepsAll and not same(bag(before), bag(after)) then bug = 'a sort lost or made elements' end
  end
  cmps = { function(x, y) return x - y end, function(x, y) return y - x end, function() return math.random(-1, 1) end,
           function() error('cmp') end, function() return 'x' end, function() end, function(x, y) return tostring(x - y) end,
           function() return 1e300 end, function() return 0 / 0 end }
  scmps = { function(x, y) return x < y and -1 or 1 end, function() return 1 end, function() error('cmp') end,
            function() return {} end }
  preds = { function(v) return v > 0 end, function() end, function() error('pred') end, function() return 1 end,
            function(v) return v % 2 == 0 end }
  ops = {
    function(a) l:Add(a) end,
    function(a, b) l:Insert(a, b) end,
    function(a) l:RemoveAt(a) end,
    function(a) return l:get_Item(a) end,
    function(a, b) l:set_Item(a, b) end,
    function(a) guarded(l, function() l:Sort(cmps[1 + a % #cmps]) end, true) end,
    function(a) return l:Find(preds[1 + a % #preds]) end,
    function(a) guarded(l, function() l:RemoveAll(preds[1 + a % #preds]) end, false) end,
    function(a) return l:FindAll(preds[1 + a % #preds]).Count end,
    function(_, _, t) s:Add(t) end,
    function(a) guarded(s, function() s:Sort(scmps[1 + a % #scmps]) end, true) end,
    function(_, _, t) return String.Split(t, string.sub(t, 1, 1)).Count + String.Length(t) end,
    function(_, _, t) return String.Replace(t, string.sub(t, -1), t) end,
    function(_, _, t) return String.Trim(t) .. String.ToUpper(t) .. String.ToLower(t) end,
    function(a, _, t) d:Add(a, t) end,
    function(a) return d:get_Item(a) end,
    function(a) return d:TryGetValue(a) end,
    function(a) return d:Remove(a) end,
    function() if l.Count > 64 then l:Clear() end if s.Count > 64 then s:Clear() end if d.Count > 64 then d:Clear() end end,
  }
)";

// Construction order matters: the prelude calls ListInt(), ListString() and DictIntStr() as it
// loads, so the classes must be bound first.
struct Vm {
  Vm() {
    OvyraEngine::Debug::SetEcho(false);
    state = OvyraEngine::MakeRef<KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    using Korvalith::Kit::Bind;
    for (auto bind : {&Bind<OvyraExtend::kListInt>, &Bind<OvyraExtend::kDictIntStr>, &Bind<OvyraExtend::kListString>,
                      &Bind<OvyraExtend::kString>})
      bind(L);
    // Without the prelude there is no `ops` table to draw from, so a load failure ends the process
    // at once.
    if (luaL_dostring(L, kPrelude) != 0) std::abort();
    lua_getglobal(L, "ops");
    // Counted from the table, so an entry added to the prelude is picked up without a change here.
    ops = static_cast<int>(lua_objlen(L, -1));
    lua_pop(L, 1);
  }
  Ref<KorvalithState> state;
  // Borrowed from `state`, which has to outlive it.
  lua_State* L = nullptr;
  int ops = 0;
};

}  // namespace

// Each call reads an op byte, two signed numbers, a length byte and that many text bytes. For
// example, 00 05 00 00 runs l:Add(5) with an empty text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process, so the lists and the map carry their contents from one input to the
  // next.
  static Vm vm;
  lua_State* L = vm.L;
  size_t at = 0;
  // Past the end it yields 0, so a call cut short still gets all its arguments.
  auto byte = [&] { return at < size ? data[at++] : uint8_t{0}; };
  while (at < size) {
    int top = lua_gettop(L);
    lua_getglobal(L, "ops");
    // Lua arrays start at 1: with 19 ops, byte 20 gives 1 + 1 = 2, the Insert entry.
    lua_rawgeti(L, -1, 1 + byte() % vm.ops);
    lua_remove(L, -2);
    // The signed cast makes negative indexes and keys reachable: 0xFF becomes -1.
    lua_pushinteger(L, static_cast<int8_t>(byte()));
    lua_pushinteger(L, static_cast<int8_t>(byte()));
    std::string text;
    for (size_t n = byte() % 16; n > 0 && at < size; --n) text.push_back(static_cast<char>(byte()));
    // Pushed with its length, so NUL bytes inside the text survive.
    lua_pushlstring(L, text.data(), text.size());
    lua_pcall(L, 3, 0, 0);  // a failing member is the script's error, nothing more
    // Drops the error message a failed call leaves behind.
    lua_settop(L, top);
    // `guarded` records a broken list in this global instead of raising, since the protected call
    // above would swallow an error.
    lua_getglobal(L, "bug");
    bool bug = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (bug) std::abort();
  }
  return 0;
}
