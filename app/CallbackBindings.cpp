#include "app/CallbackBindings.h"

#include "app/FrameComponents.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

namespace Kit = Korvalith::Kit;

namespace {

// The native handler is write-only: a plain function replaces it (the framework's own one
// too), {"+=", f} runs f after it, any other {x, f} takes f away again.
template <class C>
constexpr Kit::MemberDecl kUpdateMembers[] = {
    Kit::Prop("OnUpdateHandle", nullptr, &Kit::DelegateSetter<&C::OnUpdateHandle>),
    Kit::Field<&C::OnLuaUpdateHandle>("OnLuaUpdateHandle"),
};

}  // namespace

void BindUpdateComponent(lua_State* L) {
  Kit::Bind<"UpdateComponent", UpdateComponent, kUpdateMembers<UpdateComponent>>(L);
}
void BindLateUpdateComponent(lua_State* L) {
  Kit::Bind<"LateUpdateComponent", LateUpdateComponent, kUpdateMembers<LateUpdateComponent>>(L);
}

}  // namespace OvyraExtend
