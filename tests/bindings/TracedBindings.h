#pragma once
// A bridge test state with the game's bindings and a script function "trace" that appends
// its text to one record, which native callbacks can append to too.
#include <string>

#include "app/AppBindings.h"
#include "engine_bindings/BindOvyra.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace traced_bindings {

inline std::string gTrace;
inline void AppendTrace(const char* s) { gTrace += std::string(gTrace.empty() ? "" : " ") + s; }

inline void BindGameWithTrace(lua_State* L) {
  for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList})
    for (auto f : get()) f(L);
  for (auto f : OvyraExtend::BindCustom::GetBindList()) f(L);
  lua_pushcfunction(L, [](lua_State* L) {
    AppendTrace(lua_tostring(L, 1));
    return 0;
  });
  lua_setglobal(L, "trace");
}

}  // namespace traced_bindings
