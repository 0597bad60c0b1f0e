// Script faces of the portraits, the UI stage models, the focus and pass-through widgets and
// the UI sounds' and UI effects' wrappers.
#include "bindings/GameBindings.h"
#include "engine/core/Boxed.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "framework/Callables.h"
#include "fx/ActorShowImageUtil.h"
#include "fx/PresentationWidgets.h"
#include "fx/UIEffectManager.h"
#include "fx/UISceneModel.h"
#include "fx/UISoundManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;
using Korvalith::LuaFunction;
using Korvalith::LuaTable;
using U = ActorShowImageUtil;
using S = UISceneModelUitl;

namespace {

// The kit cannot see the native default arguments: the script's shorter forms.
GameObject* CreateCommon7(int32_t type, uint16_t id, Transform* parent, int32_t w, int32_t h, Vector3 offset, bool bg) {
  return U::CreateImageCommonModel(type, id, parent, w, h, offset, bg);
}
GameObject* CreateCommon8(int32_t type, uint16_t id, Transform* parent, int32_t w, int32_t h, Vector3 offset, bool bg,
                          float scale) {
  return U::CreateImageCommonModel(type, id, parent, w, h, offset, bg, scale);
}

// The bone effect's finish callback: the script's callable turned into the native one.
template <class C>
Ref<EffectInstance> PlayEffectInBone(Kit::Self<C> c, uint32_t effectId, std::string boneName,
                                     Ref<EffectInstance::LoadCallback> finish) {
  EffectInstance::LoadFunction call;
  if (finish) call = [finish](EffectInstance* e) { finish->Invoke(Ref<EffectInstance>(e)); };
  return c->PlayEffectInBone(effectId, boneName, std::move(call));
}

// The show-type table arrives as a native dictionary of numbers; the kit cannot read the
// native map itself.
void InitShowTypeInfo(Kit::Self<ActorShowImage> img, Ref<Dictionary<int32_t, int32_t>> info) {
  if (!info) throw NullReferenceException("ActorShowImage.InitShowTypeInfo: no table");
  std::map<ShowType, int32_t> ids;
  for (const auto& [k, v] : info->map) ids[static_cast<ShowType>(k)] = v;
  img->InitShowTypeInfo(ids);
}

// Export registers into the state that calls it: the script's argument was meant as a state
// pointer, and a script value is never one. The kit cannot hand over the calling state.
void ExportHere(lua_State* L) {
  if (lua_type(L, 1) == LUA_TUSERDATA || lua_type(L, 1) == LUA_TLIGHTUSERDATA)
    Debug::LogWarning("ActorShowImageUtil.Export: the argument is no script state; the calling state is used");
  U::Export(L);
}
int ExportFlagged(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    ExportHere(L);
    lua_pushboolean(L, 1);
    return 1;
  });
}
int ExportRaising(lua_State* L) {
  return Korvalith::ProtectRaise(L, [](lua_State* L) {
    ExportHere(L);
    return 0;
  });
}
[[maybe_unused]] const bool kExportFiled = (Korvalith::KorvalithObject::FileRaisingForm(&ExportFlagged, &ExportRaising), true);

using G = GameObject*;
using V3 = Vector3;
using Img = ActorShowImage;
using Stage = UISceneModel;

}  // namespace

// ChangeCommonModel: of the two 4-value forms the offset form comes first, since a table
// passes the float test as well and a number passes only that one.
constexpr Class kActorShowImageUtil{"ActorShowImageUtil", &GameTypes::ActorShowImageUtil,
                                    &Kit::Constructor<ActorShowImageUtil>, {
    Kit::Fn<&CreateCommon7, &CreateCommon8, &U::CreateImageCommonModel>("CreateImageCommonModel"),
    Kit::Fn<Kit::Sig<void(G, int32_t, uint16_t)>::Of<&U::ChangeCommonModel>,
            Kit::Sig<void(G, int32_t, uint16_t, V3)>::Of<&U::ChangeCommonModel>,
            Kit::Sig<void(G, int32_t, uint16_t, float)>::Of<&U::ChangeCommonModel>,
            Kit::Sig<void(G, int32_t, uint16_t, float, V3, bool)>::Of<&U::ChangeCommonModel>,
            Kit::Sig<void(G, int32_t, uint16_t, float, V3)>::Of<&U::ChangeCommonModel>>("ChangeCommonModel"),
    Kit::Fn<&U::ShowCommonEffect>("ShowCommonEffect"),
    Kit::Fn<&U::SetExtraOptions>("SetExtraOptions"),
    Kit::Fn<Kit::Sig<void(G, uint16_t, uint16_t, uint16_t)>::Of<&U::ChangeActorShow>,
            Kit::Sig<void(G, uint16_t, uint16_t, uint16_t, uint16_t)>::Of<&U::ChangeActorShow>,
            Kit::Sig<void(G, uint16_t, uint16_t, uint16_t, uint16_t, V3, bool)>::Of<&U::ChangeActorShow>,
            Kit::Sig<void(G, uint16_t, uint16_t, uint16_t, uint16_t, float, V3, bool)>::Of<&U::ChangeActorShow>>(
        "ChangeActorShow"),
    Kit::Fn<&U::SetModelRotation>("SetModelRotation"),
    Kit::Fn<&U::SetModelInitRotation>("SetModelInitRotation"),
    Kit::Fn<&U::SetModelScale>("SetModelScale"),
    Kit::Fn<&U::GetModelGo>("GetModelGo"),
    Kit::Fn<&U::GetRootContentRtf>("GetRootContentRtf"),
    Kit::Fn<&U::SeJueseBgEffectPos>("SeJueseBgEffectPos"),
    Kit::Fn<&U::SetJueseBgEffectRotation>("SetJueseBgEffectRotation"),
    Kit::Fn<&U::ShowDynamicAnimation>("ShowDynamicAnimation"),
    Kit::Fn<&U::SetDontDesotryOnLoaded>("SetDontDesotryOnLoaded"),
    Kit::Fn<&U::SetModelRootVisible>("SetModelRootVisible"),
    Kit::RawFn("Export", &ExportFlagged, Kit::Side::Static),
    // Works on the stack itself and pushes no flag: through the class's object the one
    // result (the new image) is taken as the flag, so the script gets no value.
    Kit::RawFn("CreateImage", &U::CreateImage, Kit::Side::Instance),
}};

constexpr Class kActorShowImage{"ActorShowImage", &GameTypes::ActorShowImage, nullptr, {
    Kit::Fn<Kit::Sig<void(V3), Img>::Of<&Img::Rotation>, Kit::Sig<void(float), Img>::Of<&Img::Rotation>>("Rotation"),
    Kit::Fn<Kit::Sig<void(Ref<LuaTable>), Img>::Of<&Img::SetExtraOptions>>("SetExtraOptions"),
    Kit::Fn<&Img::Init>("Init"),
    Kit::Fn<&Img::CreateRt>("CreateRt"),
    Kit::Fn<&Img::DestroyRt>("DestroyRt"),
    Kit::Fn<Kit::Sig<void(int32_t, uint16_t, int32_t, int32_t, int32_t, float, V3, bool), Img>::Of<&Img::ChangeShow>,
            Kit::Sig<void(int32_t, uint16_t, int32_t, int32_t, int32_t, float), Img>::Of<&Img::ChangeShow>,
            Kit::Sig<void(int32_t, uint16_t, int32_t, int32_t, float), Img>::Of<&Img::ChangeShow>>("ChangeShow"),
    Kit::Fn<&Img::ShowDynamicAnimation>("ShowDynamicAnimation"),
    Kit::Fn<&Img::SetDontDesotryOnLoaded>("SetDontDesotryOnLoaded"),
    Kit::Fn<&Img::ShowFlyBack>("ShowFlyBack"),
    Kit::Fn<&Img::ShowFootPrint>("ShowFootPrint"),
    Kit::Fn<&Img::ShowJianQi>("ShowJianQi"),
    Kit::Fn<&Img::ShowCommonEffect>("ShowCommonEffect"),
    Kit::Fn<&Img::GetBone>("GetBone"),
    Kit::Fn<&PlayEffectInBone<Img>>("PlayEffectInBone"),
    Kit::Fn<&Img::CheckShowEffect>("CheckShowEffect"),
    Kit::Fn<&Img::GetModelGo>("GetModelGo"),
    Kit::Fn<&Img::GetRootContentRtf>("GetRootContentRtf"),
    Kit::Fn<&InitShowTypeInfo>("InitShowTypeInfo"),
    Kit::Fn<&Img::SeJueseBgEffectPos>("SeJueseBgEffectPos"),
    Kit::Fn<&Img::SetJueseBgEffectRotation>("SetJueseBgEffectRotation"),
    Kit::Fn<&Img::SetModelRootVisible>("SetModelRootVisible"),
    Kit::Fn<&Img::SetModelScale>("SetModelScale"),
    Kit::Fn<&Img::ChangeReplaceShader>("ChangeReplaceShader"),
    Kit::Field<&Img::effectInstance>("effectInstance"),
    Kit::Prop<&Img::PosY, &Img::SetPosY>("pos_y"),
}};

constexpr Class kUISceneModelUitl{"UISceneModelUitl", &GameTypes::UISceneModelUitl, &Kit::Constructor<S>, {
    Kit::Fn<&S::ShowCommonEffect>("ShowCommonEffect"),
    Kit::Fn<&S::ChangeActorShow>("ChangeActorShow"),
    Kit::Fn<&S::SetModelRotation>("SetModelRotation"),
    Kit::Fn<&S::SetModelInitRotation>("SetModelInitRotation"),
    Kit::Fn<&S::GetModelGo>("GetModelGo"),
    Kit::Fn<&S::CreateUISceneModel>("CreateUISceneModel"),
    Kit::Fn<&S::DestroyUISceneModel>("DestroyUISceneModel"),
    Kit::Fn<&S::PlayAnimation>("PlayAnimation"),
    Kit::Fn<&S::SetDefaultAnimation>("SetDefaultAnimation"),
    Kit::Fn<&S::SetBRDFShader>("SetBRDFShader"),
    Kit::Fn<&S::SetScale>("SetScale"),
    Kit::Fn<&S::SetCollider>("SetCollider"),
}};

constexpr Class kUISceneModel{"UISceneModel", &GameTypes::UISceneModel, nullptr, {
    Kit::Fn<Kit::Sig<void(V3), Stage>::Of<&Stage::Rotation>, Kit::Sig<void(float), Stage>::Of<&Stage::Rotation>>(
        "Rotation"),
    Kit::Fn<&Stage::Init>("Init"),
    Kit::Fn<&Stage::ChangeShow>("ChangeShow"),
    Kit::Fn<&Stage::PlayAnimation>("PlayAnimation"),
    Kit::Fn<&Stage::SetDefaultAnimation>("SetDefaultAnimation"),
    Kit::Fn<&Stage::SetBRDFShader>("SetBRDFShader"),
    Kit::Fn<&Stage::ShowCommonEffect>("ShowCommonEffect"),
    Kit::Fn<&Stage::GetBone>("GetBone"),
    Kit::Fn<&PlayEffectInBone<Stage>>("PlayEffectInBone"),
    Kit::Fn<&Stage::CheckShowEffect>("CheckShowEffect"),
    Kit::Fn<&Stage::GetModelGo>("GetModelGo"),
    Kit::Fn<&Stage::SetScale>("SetScale"),
    Kit::Fn<&Stage::SetCollider>("SetCollider"),
    Kit::DelegateField<&Stage::onModelLoadedCallBack, Kit::Access::WriteOnly>("onModelLoadedCallBack"),
    Kit::Field<&Stage::onLuaLoadedCallBack>("onLuaLoadedCallBack"),
    Kit::Field<&Stage::effectInstance>("effectInstance"),
    Kit::Prop<&Stage::PosY, &Stage::SetPosY>("pos_y"),
    Kit::Field<&Stage::modelLayer>("modelLayer"),
}};

// ---- widgets

constexpr Class kImageFocus{"ImageFocus", &GameTypes::ImageFocus, nullptr, {
    Kit::Fn<&ImageFocus::FocusMask>("FocusMask"),
    Kit::Fn<&ImageFocus::DisFocusMask>("DisFocusMask"),
    Kit::Field<&ImageFocus::target>("target"),
}};

constexpr Class kUGUIPassEvent{"UGUIPassEvent", &GameTypes::UGUIPassEvent, nullptr, {
    Kit::Fn<&UGUIPassEvent::OnPointerClickRayTargetButton>("OnPointerClickRayTargetButton"),
    Kit::Field<&UGUIPassEvent::IgnoreComponent>("IgnoreComponent"),
}};

// ---- UI sounds: a script waits for the end, stops the sound or asks for a call at the
// end. The destroy callbacks are write-only: a plain function (or nil) replaces what is
// held, {"+=", f} adds f after it, any other {x, f} takes f away. The script function
// called after them is an ordinary field, read and written.

constexpr Class kUIAudioSession{"UIAudioSession", &TypeOf<UIAudioSession>, &Kit::Constructor<UIAudioSession>, {
    Kit::Fn<&UIAudioSession::IsPlaying>("IsPlaying"),
    Kit::Fn<&UIAudioSession::Destroy>("Destroy"),
    Kit::Fn<&UIAudioSession::DestroyFromManager>("DestroyFromManager"),
    Kit::Fn<&UIAudioSession::SetLuaDestroyCallback>("SetLuaDestroyCallback"),
    Kit::DelegateField<&UIAudioSession::destroyCallback, Kit::Access::WriteOnly>("destroyCallback"),
    Kit::Field<&UIAudioSession::luaDestroyCallback>("luaDestroyCallback"),
    // Scripts hand a session over but never read it back.
    Kit::Prop<nullptr, &UIAudioSession::SetSession>("session"),
}};


}  // namespace OvyraExtend
