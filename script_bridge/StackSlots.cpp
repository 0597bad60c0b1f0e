// The in-line slot reads' probe: a protected call of known arguments whose slots are read
// both ways, numbers and full userdata (StackUserdata.h) alike.
#include "script_bridge/StackSlots.h"

#include <cmath>
#include <limits>

#include "engine/core/ProcessState.h"
#include "script_bridge/StackTables.h"
#include "script_bridge/StackUserdata.h"

namespace Korvalith {

void StackSlots::Reset() {
  on_.store(false, std::memory_order_relaxed);
  tables_.store(false, std::memory_order_relaxed);
  probed_.store(false, std::memory_order_relaxed);
}

static const bool kStackSlotsResetRegistered =
    OvyraEngine::ProcessState::OnReset("stack slots", OvyraEngine::ProcessState::Layer::Bridge, &StackSlots::Reset);

namespace {
// The bits of slot p of the running frame (p from 1 to the top), its first slot read afresh.
uint64_t RawSlot(lua_State* L, size_t baseOffset, int p) {
  const char* base;
  std::memcpy(&base, reinterpret_cast<const char*>(L) + baseOffset, sizeof base);
  uint64_t bits;
  std::memcpy(&bits, base + (p - 1) * sizeof(uint64_t), sizeof bits);
  return bits;
}
}  // namespace

// The table at slot p read in place as the C API reads it: its header, its metatable, every
// key of its array part, and every string key of its hash part found in one of its nodes
// with the value the C API gives.
bool StackSlots::ProbeTable(lua_State* L, int p) {
  const uint64_t bits = RawSlot(L, kBaseOffset, p);
  if (!StackTables::IsTable(bits) || StackTables::Header(bits) != lua_topointer(L, p)) return false;
  const char* t = StackTables::Header(bits);
  const void* meta = nullptr;
  if (lua_getmetatable(L, p)) {
    meta = lua_topointer(L, -1);
    lua_pop(L, 1);
  }
  if (StackTables::Metatable(t) != meta) return false;
  bool ok = true;
  for (uint32_t i = 1; ok && i < StackTables::ArraySize(t); ++i) {
    lua_rawgeti(L, p, static_cast<int>(i));
    ok = RawSlot(L, kBaseOffset, lua_gettop(L)) == StackTables::ArrayItem(t, i);
    lua_pop(L, 1);
  }
  // The probe's tables keep only string keys in their hash parts: one live node for each.
  uint32_t live = 0, strings = 0;
  for (uint32_t i = 0; i <= StackTables::NodeMask(t); ++i) {
    uint64_t k, v;
    StackTables::Node(t, i, k, v);
    live += v != StackTables::kNil;
  }
  lua_pushnil(L);
  while (ok && lua_next(L, p)) {
    const int top = lua_gettop(L);
    if (lua_type(L, -2) == LUA_TSTRING) {
      ++strings;
      const uint64_t key = RawSlot(L, kBaseOffset, top - 1), value = RawSlot(L, kBaseOffset, top);
      bool found = false;
      for (uint32_t i = 0; !found && i <= StackTables::NodeMask(t); ++i) {
        uint64_t k, v;
        StackTables::Node(t, i, k, v);
        found = k == key && v == value;
      }
      ok = found;
    }
    lua_pop(L, 1);
  }
  if (!ok) lua_pop(L, 1);  // the key lua_next left
  return ok && live == strings;
}

// Reads the frame where the in-line reads would, checking first that the two words there
// look like a frame of this many slots, and again after one push.
int StackSlots::ProbeFrame(lua_State* L) {
  const int n = lua_gettop(L);
  auto frame = [L](uintptr_t& base, uintptr_t& top) {
    std::memcpy(&base, reinterpret_cast<const char*>(L) + kBaseOffset, sizeof base);
    std::memcpy(&top, reinterpret_cast<const char*>(L) + kBaseOffset + sizeof base, sizeof top);
  };
  uintptr_t base = 0, top = 0;
  frame(base, top);
  bool ok = base != 0 && base % alignof(uint64_t) == 0 && top >= base && top - base == n * sizeof(uint64_t);
  if (ok) {
    lua_pushnil(L);
    uintptr_t base2 = 0, top2 = 0;
    frame(base2, top2);
    ok = base2 == base && top2 == top + sizeof(uint64_t);
    lua_pop(L, 1);
  }
  for (int p = 1; ok && p <= n; ++p) {
    uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const void*>(base + (p - 1) * sizeof(uint64_t)), sizeof bits);
    bool number = lua_type(L, p) == LUA_TNUMBER;
    if (IsNumber(bits) != number) ok = false;
    if (ok && number) {
      double d = lua_tonumber(L, p);
      ok = std::memcmp(&d, &bits, sizeof d) == 0;
    }
    bool full = lua_type(L, p) == LUA_TUSERDATA;
    if (ok && StackUserdata::IsFull(bits) != full) ok = false;
    if (ok && full)
      ok = StackUserdata::Payload(bits) == lua_touserdata(L, p) && StackUserdata::Length(bits) == lua_objlen(L, p);
    if (ok && StackTables::IsTable(bits) != (lua_type(L, p) == LUA_TTABLE)) ok = false;
  }
  bool tables = ok;
  for (int p = 1; tables && p <= n; ++p)
    if (lua_type(L, p) == LUA_TNIL) tables = RawSlot(L, kBaseOffset, p) == StackTables::kNil;
  for (int p = 1; tables && p <= n; ++p)
    if (lua_type(L, p) == LUA_TTABLE) tables = ProbeTable(L, p);
  lua_pushboolean(L, ok);
  lua_pushboolean(L, tables);
  return 2;
}

void StackSlots::Probe(lua_State* L) {
  if (probed_.exchange(true, std::memory_order_relaxed)) return;
  int top = lua_gettop(L);
  lua_pushcfunction(L, &ProbeFrame);
  // One value of every script type, and the numbers whose bits sit nearest the tags.
  const double numbers[] = {1.5, -2, std::numeric_limits<double>::quiet_NaN(), -INFINITY, INFINITY,
                            9007199254740992.0, -0.0, std::numeric_limits<double>::lowest()};
  for (double d : numbers) lua_pushnumber(L, d);
  lua_pushliteral(L, "7");
  lua_pushliteral(L, "x");
  lua_pushnil(L);
  lua_pushboolean(L, 1);
  lua_pushboolean(L, 0);
  lua_newtable(L);
  // A table of three numbers whose metatable has string keys, and that metatable itself.
  lua_createtable(L, 3, 0);
  for (int i = 1; i <= 3; ++i) {
    lua_pushnumber(L, i + 0.5);
    lua_rawseti(L, -2, i);
  }
  lua_createtable(L, 0, 3);
  lua_pushliteral(L, "Probe");
  lua_setfield(L, -2, "__typename");
  lua_pushboolean(L, 1);
  lua_setfield(L, -2, "k");
  lua_pushnumber(L, 3);
  lua_setfield(L, -2, "n");
  lua_pushvalue(L, -1);
  lua_setmetatable(L, -3);
  lua_pushlightuserdata(L, &on_);
  lua_newuserdata(L, 8);
  lua_newuserdata(L, 16);
  lua_pushcfunction(L, &ProbeFrame);
  lua_pushthread(L);
  int args = lua_gettop(L) - top - 1;
  const bool called = lua_pcall(L, args, 2, 0) == 0;
  const bool agreed = called && lua_toboolean(L, -2);
  const bool tables = agreed && lua_toboolean(L, -1);
  lua_settop(L, top);
  tables_.store(tables, std::memory_order_relaxed);
  on_.store(agreed, std::memory_order_relaxed);
}

}  // namespace Korvalith
