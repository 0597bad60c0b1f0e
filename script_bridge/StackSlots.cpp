// The in-line slot reads' probe: a protected call of known arguments whose slots are read
// both ways, numbers and full userdata (StackUserdata.h) alike.
#include "script_bridge/StackSlots.h"

#include <cmath>
#include <limits>

#include "engine/core/ProcessState.h"
#include "script_bridge/StackUserdata.h"

namespace Korvalith {

void StackSlots::Reset() {
  on_.store(false, std::memory_order_relaxed);
  probed_.store(false, std::memory_order_relaxed);
}

static const bool kStackSlotsResetRegistered =
    OvyraEngine::ProcessState::OnReset("stack slots", OvyraEngine::ProcessState::Layer::Bridge, &StackSlots::Reset);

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
  }
  lua_pushboolean(L, ok);
  return 1;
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
  lua_pushlightuserdata(L, &on_);
  lua_newuserdata(L, 8);
  lua_newuserdata(L, 16);
  lua_pushcfunction(L, &ProbeFrame);
  lua_pushthread(L);
  int args = lua_gettop(L) - top - 1;
  bool agreed = lua_pcall(L, args, 1, 0) == 0 && lua_toboolean(L, -1);
  lua_settop(L, top);
  on_.store(agreed, std::memory_order_relaxed);
}

}  // namespace Korvalith
