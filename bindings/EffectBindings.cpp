// Script faces of the effects: one play of an effect, its UI wrapper, the particle fade and
// the UI particle mask.
#include "bindings/GameBindings.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "fx/EffectComponents.h"
#include "fx/EffectInstance.h"
#include "fx/UIEffectManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"
#include "script_bridge/LuaVar.h"
#include "ui/UIWidgets.h"

// The effect record crosses as a handle of a copy: scripts read it, or hand one back.
template <>
struct OvyraEngine::TypeOfT<OvyraExtend::CommonEffectData> {
  static const ::OvyraEngine::Type* Get() {
    static const Type* t =
        Type::Register({"CommonEffectData", "", kGameModule, Object::StaticType(), kTypeNone, nullptr});
    return t;
  }
};

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;
using E = EffectInstance;
using W = UIEffectInstance;

namespace {

// The list crosses as an array handle; a script hands a table of particle systems or an
// array, and anything else stores none.
Ref<ObjectArray> ParticleSystemAll(Kit::Self<E> e) {
  const auto* all = e->ParticleSystemAll();
  if (!all) return nullptr;
  return MakeRef<ObjectArray>(TypeOf<ParticleSystem>(), std::vector<Ref<Object>>(all->begin(), all->end()));
}
void SetParticleSystemAll(Kit::Self<E> e, Ref<Object> value) {
  std::vector<Ref<ParticleSystem>> all;
  if (auto* t = dynamic_cast<Korvalith::LuaTable*>(value.Get())) {
    for (int i = 1, n = t->length(); i <= n; ++i) all.push_back(DynamicRefCast<ParticleSystem>(t->Get(i)));
  } else if (auto* a = dynamic_cast<Array*>(value.Get());
             a && a->ElementType() && a->ElementType()->IsSubclassOf(TypeOf<ParticleSystem>())) {
    for (int i = 0, n = a->Length(); i < n; ++i) all.push_back(DynamicRefCast<ParticleSystem>(a->GetValue(i)));
  } else {
    e->SetParticleSystemAll(nullptr);
    return;
  }
  e->SetParticleSystemAll(&all);
}

// The record crosses as a handle of its own copy; nil clears it.
Ref<Object> EffectData(Kit::Self<E> e) {
  return e->hasEffectData ? Ref<Object>(MakeRef<Boxed<CommonEffectData>>(e->EffectData)) : nullptr;
}
void SetEffectData(Kit::Self<E> e, Ref<Object> value) {
  if (!value) {
    e->hasEffectData = false;
    return;
  }
  auto* record = dynamic_cast<Boxed<CommonEffectData>*>(value.Get());
  if (!record) throw InvalidCastException("EffectData: the value is not an effect record");
  e->EffectData = record->value;
  e->hasEffectData = true;
}

}  // namespace

constexpr Class kEffectInstance{"EffectInstance", &TypeOf<E>, &Kit::Constructor<E>, {
    Kit::Fn<&E::PreLoad>("PreLoad"),
    Kit::Fn<&E::InitEffectObject>("InitEffectObject"),
    Kit::Fn<&E::__Setup>("__Setup"),
    Kit::Fn<&E::__Discard>("__Discard"),
    Kit::Fn<&E::Destory>("Destory"),
    Kit::Fn<&E::__IsValid>("__IsValid"),
    Kit::Fn<&E::IsPlaying>("IsPlaying"),
    Kit::Fn<&E::SetScale>("SetScale"),
    Kit::Fn<&E::SetKeepModelScale>("SetKeepModelScale"),
    Kit::Fn<&E::SetRootScale>("SetRootScale"),
    Kit::Fn<&E::SetAlpha>("SetAlpha"),
    Kit::Fn<&E::SetEndTime>("SetEndTime"),
    Kit::Fn<&E::IsPassEndTime>("IsPassEndTime"),
    Kit::Fn<&E::SetVisible>("SetVisible"),
    Kit::Fn<&E::SetSortOrder>("SetSortOrder"),
    Kit::Fn<&E::SetIncrSortOrder>("SetIncrSortOrder"),
    Kit::Fn<&E::SetOffset>("SetOffset"),
    Kit::Fn<&E::SetPosition>("SetPosition"),
    Kit::Fn<&E::GetPosition>("GetPosition"),
    Kit::Fn<&E::Translate>("Translate"),
    Kit::Fn<&E::ChangeParentPos>("ChangeParentPos"),
    Kit::Fn<&E::SetUIParent>("SetUIParent"),
    Kit::Field<&E::obj>("obj"),
    Kit::Field<&E::particle_system>("particle_system"),
    Kit::Prop<&ParticleSystemAll, &SetParticleSystemAll>("particle_system_all"),
    Kit::Field<&E::particle_system_path>("particle_system_path"),
    Kit::Field<&E::parent>("parent"),
    Kit::Field<&E::attach_positon>("attach_positon"),
    Kit::Field<&E::attach_rotation>("attach_rotation"),
    Kit::Field<&E::IsUnmanaged>("IsUnmanaged"),
    Kit::Field<&E::speed>("speed"),
    Kit::Field<&E::state>("state"),
    Kit::Field<&E::initPos>("initPos"),
    Kit::Field<&E::EffectMgrRoot>("EffectMgrRoot"),
    Kit::Field<&E::EffectTarget>("EffectTarget"),
    Kit::Field<&E::EffectOffset>("EffectOffset"),
    Kit::Field<&E::EffectDir>("EffectDir"),
    Kit::Prop<&EffectData, &SetEffectData>("EffectData"),
    Kit::DelegateField<&E::OnLoadCallBack, Kit::Access::WriteOnly>("OnLoadCallBack"),
    Kit::Field<&E::endTime>("endTime"),
    Kit::Field<&E::scale>("scale"),
    Kit::Field<&E::alpha>("alpha"),
}};

// The destroy callbacks are write-only: a plain function (or nil) replaces what is held,
// {"+=", f} adds f after it, any other {x, f} takes f away. The script function called after
// them is an ordinary field, read and written.
constexpr Class kUIEffectInstance{"UIEffectInstance", &TypeOf<W>, &Kit::Constructor<W>, {
    Kit::Fn<&W::IsPlaying>("IsPlaying"),
    Kit::Fn<&W::SetAutoDestroy>("SetAutoDestroy"),
    Kit::Fn<&W::AutoDestroy>("AutoDestroy"),
    Kit::Fn<&W::Destroy>("Destroy"),
    Kit::Fn<&W::DestroyFromManager>("DestroyFromManager"),
    Kit::Fn<&W::SetLuaDestroyCallback>("SetLuaDestroyCallback"),
    Kit::Fn<&W::SetUIParent>("SetUIParent"),
    Kit::Fn<&W::SetSortOrder>("SetSortOrder"),
    Kit::Fn<&W::SetIncrSortOrder>("SetIncrSortOrder"),
    Kit::Fn<&W::GetRectTransform>("GetRectTransform"),
    Kit::Fn<&W::GetTransform>("GetTransform"),
    Kit::Fn<&W::SetUIScale>("SetUIScale"),
    Kit::Fn<&W::SetEfxRootScale>("SetEfxRootScale"),
    Kit::Fn<&W::GetId>("GetId"),
    Kit::DelegateField<&W::destroyCallback, Kit::Access::WriteOnly>("destroyCallback"),
    Kit::Field<&W::luaDestroyCallback>("luaDestroyCallback"),
    // Scripts hand an effect over but never read it back.
    Kit::Prop<nullptr, &W::SetEffectInstance>("effectInstance"),
}};

// The finish action's assign, add or remove code means nothing here: it is the one action.
constexpr Class kEffectFade{"EffectFade", &TypeOf<EffectFade>, nullptr, {
    Kit::Fn<&EffectFade::SetFade>("SetFade"),
}};

// A mask made by a script belongs to no scene object, so the engine reports it absent.
constexpr Class kUIParticleMask{"UIParticleMask", &GameTypes::UIParticleMask, &ManagerConstructor<UIParticleMask>, {
    Kit::Fn<&UIParticleMask::SetMask>("SetMask"),
}};

}  // namespace OvyraExtend
