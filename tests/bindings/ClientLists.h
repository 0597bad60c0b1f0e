#pragma once
// The registration lists a client's script state gets, in their order: the engine's, the
// engine UI's and the tweening classes' lists, then the game's.
#include "app/AppBindings.h"
#include "bindings/GameBindings.h"
#include "engine_bindings/BindOvyra.h"

namespace OvyraTest {

inline void RegisterClientLists(lua_State* L) {
  OvyraExtend::FileUtilExtensions();
  for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList,
                    &Korvalith::BindDll::GetBindList})
    for (auto f : get()) f(L);
  for (auto f : OvyraExtend::BindCustom::GetBindList()) f(L);
}

}  // namespace OvyraTest
