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
constexpr std::initializer_list<Kit::MemberDecl> kUpdateRows = {
    Kit::DelegateField<&C::OnUpdateHandle, Kit::Access::WriteOnly>("OnUpdateHandle"),
    Kit::Field<&C::OnLuaUpdateHandle>("OnLuaUpdateHandle"),
};

}  // namespace

constexpr Kit::Class kUpdateComponent{"UpdateComponent", &OvyraEngine::TypeOf<UpdateComponent>, nullptr,
                                      kUpdateRows<UpdateComponent>};
constexpr Kit::Class kLateUpdateComponent{"LateUpdateComponent", &OvyraEngine::TypeOf<LateUpdateComponent>, nullptr,
                                          kUpdateRows<LateUpdateComponent>};

}  // namespace OvyraExtend
