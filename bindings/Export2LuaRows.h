#pragma once
// The rows of the class table "Export2Lua", in three files by subject, and the hand adapter
// form their members share. Only the Export2Lua binding files include this.
#include <span>

#include "script_bridge/BindKit.h"

namespace OvyraExtend {

// Registration order: the local player, effects and scenes; then camera, protocols,
// following, voice and SDK hooks; then player, camera, UI utilities, device state and the
// remaining SDK hooks.
extern const std::span<const Korvalith::Kit::MemberDecl> kExport2LuaPlayerRows, kExport2LuaCameraRows,
    kExport2LuaDeviceRows;

// A member the kit cannot read (a script state in its first slot, or any value at all),
// in both of the kit's forms. Body reads its slots, does the work and pushes its results,
// answering how many; the flagged form puts the success flag below them.
template <int (*Body)(lua_State*), Korvalith::Kit::Form M>
int Export2LuaAdapterAs(lua_State* L) {
  return Korvalith::Kit::detail::Run<M>(L, [](lua_State* L) {
    const int n = Body(L);
    if constexpr (M == Korvalith::Kit::Form::Raising) {
      return n;
    } else {
      lua_pushboolean(L, 1);
      lua_insert(L, -(n + 1));
      return n + 1;
    }
  });
}
template <int (*Body)(lua_State*)>
int Export2LuaAdapter(lua_State* L) {
  using Korvalith::Kit::Form;
  (void)Korvalith::Kit::detail::Forms<&Export2LuaAdapter<Body>, &Export2LuaAdapterAs<Body, Form::Raising>>::filed;
  return Export2LuaAdapterAs<Body, Form::Flagged>(L);
}

}  // namespace OvyraExtend
