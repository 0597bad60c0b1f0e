// Script faces of the portraits, the UI stage models, the focus and pass-through widgets and
// the UI sounds' and UI effects' wrappers.
#include "bindings/PresentationBindings.h"

#include "bindings/GameBindings.h"
#include "engine/core/Boxed.h"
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
using Korvalith::LuaFunction;
using Korvalith::LuaTable;
using U = ActorShowImageUtil;
using S = UISceneModelUitl;

namespace {

// ---- ActorShowImageUtil: the table's overloads and defaults

GameObject* CreateCommon7(int32_t type, uint16_t id, Transform* parent, int32_t w, int32_t h, Vector3 offset, bool bg) {
  return U::CreateImageCommonModel(type, id, parent, w, h, offset, bg);
}
GameObject* CreateCommon8(int32_t type, uint16_t id, Transform* parent, int32_t w, int32_t h, Vector3 offset, bool bg,
                          float scale) {
  return U::CreateImageCommonModel(type, id, parent, w, h, offset, bg, scale);
}
GameObject* CreateCommon9(int32_t type, uint16_t id, Transform* parent, int32_t w, int32_t h, Vector3 offset, bool bg,
                          float scale, bool replace) {
  return U::CreateImageCommonModel(type, id, parent, w, h, offset, bg, scale, replace);
}

const Kit::MemberDecl kActorShowImageUtil[] = {
    Kit::Fn("CreateImageCommonModel_s", &Kit::Overloads<&CreateCommon7, &CreateCommon8, &CreateCommon9>),
    Kit::Fn("ChangeCommonModel_s",
            &Kit::Overloads<Kit::Sig<void(GameObject*, int32_t, uint16_t)>::Of<&U::ChangeCommonModel>,
                            Kit::Sig<void(GameObject*, int32_t, uint16_t, float, Vector3)>::Of<&U::ChangeCommonModel>,
                            Kit::Sig<void(GameObject*, int32_t, uint16_t, Vector3)>::Of<&U::ChangeCommonModel>,
                            Kit::Sig<void(GameObject*, int32_t, uint16_t, float)>::Of<&U::ChangeCommonModel>,
                            Kit::Sig<void(GameObject*, int32_t, uint16_t, float, Vector3, bool)>::Of<&U::ChangeCommonModel>>),
    Kit::Fn("ChangeActorShow_s",
            &Kit::Overloads<Kit::Sig<void(GameObject*, uint16_t, uint16_t, uint16_t)>::Of<&U::ChangeActorShow>,
                            Kit::Sig<void(GameObject*, uint16_t, uint16_t, uint16_t, uint16_t)>::Of<&U::ChangeActorShow>,
                            Kit::Sig<void(GameObject*, uint16_t, uint16_t, uint16_t, uint16_t, Vector3, bool)>::Of<
                                &U::ChangeActorShow>,
                            Kit::Sig<void(GameObject*, uint16_t, uint16_t, uint16_t, uint16_t, float, Vector3, bool)>::Of<
                                &U::ChangeActorShow>>),
    Kit::Fn("ShowCommonEffect_s", &Kit::Static<&U::ShowCommonEffect>),
    Kit::Fn("SetExtraOptions_s", &Kit::Static<&U::SetExtraOptions>),
    Kit::Fn("SetModelRotation_s", &Kit::Static<&U::SetModelRotation>),
    Kit::Fn("SetModelInitRotation_s", &Kit::Static<&U::SetModelInitRotation>),
    Kit::Fn("SetModelScale_s", &Kit::Static<&U::SetModelScale>),
    Kit::Fn("GetModelGo_s", &Kit::Static<&U::GetModelGo>),
    Kit::Fn("GetRootContentRtf_s", &Kit::Static<&U::GetRootContentRtf>),
    Kit::Fn("SeJueseBgEffectPos_s", &Kit::Static<&U::SeJueseBgEffectPos>),
    Kit::Fn("SetJueseBgEffectRotation_s", &Kit::Static<&U::SetJueseBgEffectRotation>),
    Kit::Fn("ShowDynamicAnimation_s", &Kit::Static<&U::ShowDynamicAnimation>),
    Kit::Fn("SetDontDesotryOnLoaded_s", &Kit::Static<&U::SetDontDesotryOnLoaded>),
    Kit::Fn("SetModelRootVisible_s", &Kit::Static<&U::SetModelRootVisible>),
};

// ---- ActorShowImage

using Img = Kit::Self<ActorShowImage>;
void ImgChange5(Img i, int32_t t, uint16_t id, int32_t b, int32_t w, float s) { i->ChangeShow(t, id, b, w, s); }
void ImgChange6(Img i, int32_t t, uint16_t id, int32_t b, int32_t w, int32_t k, float s) { i->ChangeShow(t, id, b, w, k, s); }
void ImgChange8(Img i, int32_t t, uint16_t id, int32_t b, int32_t w, int32_t k, float s, Vector3 o, bool r) {
  i->ChangeShow(t, id, b, w, k, s, o, r);
}
void ImgRotationY(Img i, float y) { i->Rotation(y); }
void ImgRotation(Img i, Vector3 e) { i->Rotation(e); }
void ImgCreateRt(Img i) { i->CreateRt(); }
void ImgDestroyRt(Img i) { i->DestroyRt(); }
void ImgScale(Img i, float x, float y) { i->SetModelScale(x, y); }
void ImgVisible(Img i, bool b) { i->SetModelRootVisible(b); }
void ImgEffect(Img i, uint32_t id, std::optional<std::string> bone) { i->ShowCommonEffect(id, bone); }
void ImgCheckEffect(Img i) { i->CheckShowEffect(); }
Transform* ImgBone(Img i, std::string bone) { return i->GetBone(bone); }
void ImgExtra(Img i, Ref<LuaTable> t) { i->SetExtraOptions(std::move(t)); }
void ImgClearExtra(Img i) { i->ClearAdditionModel(); }
void ImgRemoveExtra(Img i) { i->RemoveAdditionModel(); }
void ImgFlyBack(Img i) { i->ShowFlyBack(); }
void ImgFootPrint(Img i) { i->ShowFootPrint(); }
void ImgJianQi(Img i) { i->ShowJianQi(); }
void ImgBgPos(Img i, Vector3 p) { i->SeJueseBgEffectPos(p); }
void ImgBgRot(Img i, Vector3 e) { i->SetJueseBgEffectRotation(e); }
void ImgShader(Img i, std::string s) { i->ChangeReplaceShader(s); }
GameObject* ImgModel(Img i) { return i->GetModelGo(); }
Transform* ImgRoot(Img i) { return i->GetRootContentRtf(); }
bool ImgKeep(Img i) { return i->SetDontDesotryOnLoaded(); }
bool ImgDynamic(Img i, std::string clip) { return i->ShowDynamicAnimation(clip); }

const Kit::MemberDecl kActorShowImage[] = {
    Kit::Fn("ChangeShow", &Kit::Overloads<&ImgChange5, &ImgChange6, &ImgChange8>),
    Kit::Fn("CreateRt", &Kit::Static<&ImgCreateRt>),
    Kit::Fn("DestroyRt", &Kit::Static<&ImgDestroyRt>),
    Kit::Fn("Rotation", &Kit::Overloads<&ImgRotation, &ImgRotationY>),
    Kit::Fn("SetModelScale", &Kit::Static<&ImgScale>),
    Kit::Fn("SetModelRootVisible", &Kit::Static<&ImgVisible>),
    Kit::Fn("ShowCommonEffect", &Kit::Static<&ImgEffect>),
    Kit::Fn("CheckShowEffect", &Kit::Static<&ImgCheckEffect>),
    Kit::Fn("GetBone", &Kit::Static<&ImgBone>),
    Kit::Fn("SetExtraOptions", &Kit::Static<&ImgExtra>),
    Kit::Fn("ClearAdditionModel", &Kit::Static<&ImgClearExtra>),
    Kit::Fn("RemoveAdditionModel", &Kit::Static<&ImgRemoveExtra>),
    Kit::Fn("ShowFlyBack", &Kit::Static<&ImgFlyBack>),
    Kit::Fn("ShowFootPrint", &Kit::Static<&ImgFootPrint>),
    Kit::Fn("ShowJianQi", &Kit::Static<&ImgJianQi>),
    Kit::Fn("SeJueseBgEffectPos", &Kit::Static<&ImgBgPos>),
    Kit::Fn("SetJueseBgEffectRotation", &Kit::Static<&ImgBgRot>),
    Kit::Fn("ChangeReplaceShader", &Kit::Static<&ImgShader>),
    Kit::Fn("GetModelGo", &Kit::Static<&ImgModel>),
    Kit::Fn("GetRootContentRtf", &Kit::Static<&ImgRoot>),
    Kit::Fn("SetDontDesotryOnLoaded", &Kit::Static<&ImgKeep>),
    Kit::Fn("ShowDynamicAnimation", &Kit::Static<&ImgDynamic>),
    Kit::Field<&ActorShowImage::effectInstance>("effectInstance"),
    Kit::StaticVar<&ActorShowImage::pos_y>("pos_y"),
};

// ---- UISceneModelUitl and UISceneModel

const Kit::MemberDecl kUISceneModelUitl[] = {
    Kit::Fn("CreateUISceneModel_s", &Kit::Static<&S::CreateUISceneModel>),
    Kit::Fn("DestroyUISceneModel_s", &Kit::Static<&S::DestroyUISceneModel>),
    Kit::Fn("ChangeActorShow_s", &Kit::Static<&S::ChangeActorShow>),
    Kit::Fn("ShowCommonEffect_s", &Kit::Static<&S::ShowCommonEffect>),
    Kit::Fn("SetModelRotation_s", &Kit::Static<&S::SetModelRotation>),
    Kit::Fn("SetModelInitRotation_s", &Kit::Static<&S::SetModelInitRotation>),
    Kit::Fn("GetModelGo_s", &Kit::Static<&S::GetModelGo>),
    Kit::Fn("PlayAnimation_s", &Kit::Static<&S::PlayAnimation>),
    Kit::Fn("SetDefaultAnimation_s", &Kit::Static<&S::SetDefaultAnimation>),
    Kit::Fn("SetBRDFShader_s", &Kit::Static<&S::SetBRDFShader>),
    Kit::Fn("SetScale_s", &Kit::Static<&S::SetScale>),
    Kit::Fn("SetCollider_s", &Kit::Static<&S::SetCollider>),
};

using Stage = Kit::Self<UISceneModel>;
void StageChange(Stage m, int32_t t, uint16_t id, int32_t b, int32_t w, int32_t k, float s, Vector3 o) {
  m->ChangeShow(t, id, b, w, k, s, o);
}
void StageRotationY(Stage m, float y) { m->Rotation(y); }
void StageRotation(Stage m, Vector3 e) { m->Rotation(e); }
void StagePlay(Stage m, std::string a, float speed, bool once) { m->PlayAnimation(a, speed, once); }
void StageDefault(Stage m, std::string a) { m->SetDefaultAnimation(a); }
void StageBlack(Stage m, bool b) { m->SetBRDFShader(b); }
void StageEffect(Stage m, uint32_t id, std::optional<std::string> bone) { m->ShowCommonEffect(id, bone); }
void StageCheckEffect(Stage m) { m->CheckShowEffect(); }
Transform* StageBone(Stage m, std::string bone) { return m->GetBone(bone); }
GameObject* StageModel(Stage m) { return m->GetModelGo(); }
void StageScale(Stage m, float s) { m->SetScale(s); }
bool StageCollider(Stage m, Camera* cam, Ref<StringList> ignore, Ref<StringList> touch, Ref<LuaFunction> down,
                   Ref<LuaFunction> sub) {
  return m->SetCollider(cam, std::move(ignore), std::move(touch), std::move(down), std::move(sub));
}

const Kit::MemberDecl kUISceneModel[] = {
    Kit::Fn("ChangeShow", &Kit::Static<&StageChange>),
    Kit::Fn("Rotation", &Kit::Overloads<&StageRotation, &StageRotationY>),
    Kit::Fn("PlayAnimation", &Kit::Static<&StagePlay>),
    Kit::Fn("SetDefaultAnimation", &Kit::Static<&StageDefault>),
    Kit::Fn("SetBRDFShader", &Kit::Static<&StageBlack>),
    Kit::Fn("ShowCommonEffect", &Kit::Static<&StageEffect>),
    Kit::Fn("CheckShowEffect", &Kit::Static<&StageCheckEffect>),
    Kit::Fn("GetBone", &Kit::Static<&StageBone>),
    Kit::Fn("GetModelGo", &Kit::Static<&StageModel>),
    Kit::Fn("SetScale", &Kit::Static<&StageScale>),
    Kit::Fn("SetCollider", &Kit::Static<&StageCollider>),
    Kit::Field<&UISceneModel::effectInstance>("effectInstance"),
    Kit::Field<&UISceneModel::modelLayer>("modelLayer"),
    Kit::Field<&UISceneModel::onLuaLoadedCallBack>("onLuaLoadedCallBack"),
    Kit::StaticVar<&UISceneModel::pos_y>("pos_y"),
};

// ---- widgets

void Focus(Kit::Self<ImageFocus> f, Vector2 at, float d) { f->FocusMask(at, d); }
void DisFocus(Kit::Self<ImageFocus> f) { f->DisFocusMask(); }
const Kit::MemberDecl kImageFocus[] = {
    Kit::Fn("FocusMask", &Kit::Static<&Focus>),
    Kit::Fn("DisFocusMask", &Kit::Static<&DisFocus>),
    Kit::Field<&ImageFocus::target>("target"),
};

void PassClick(Kit::Self<UGUIPassEvent> p, Vector3 pos, GameObject* go) { p->OnPointerClickRayTargetButton(pos, go); }
const Kit::MemberDecl kUGUIPassEvent[] = {
    Kit::Fn("OnPointerClickRayTargetButton", &Kit::Static<&PassClick>),
    Kit::Field<&UGUIPassEvent::IgnoreComponent>("IgnoreComponent"),
};

// ---- UI sounds: a script waits for the end, stops the sound or asks for a call at the end.

using Sound = Kit::Self<UIAudioSession>;
bool SoundPlaying(Sound s) { return s->IsPlaying(); }
void SoundDestroy(Sound s) { s->Destroy(); }
void SoundOnDestroy(Sound s, Ref<LuaFunction> fn) { s->SetLuaDestroyCallback(std::move(fn)); }
const Kit::MemberDecl kUIAudioSession[] = {
    Kit::Fn("IsPlaying", &Kit::Static<&SoundPlaying>),
    Kit::Fn("Destroy", &Kit::Static<&SoundDestroy>),
    Kit::Fn("SetLuaDestroyCallback", &Kit::Static<&SoundOnDestroy>),
    Kit::Prop("destroyCallback", nullptr, &Kit::DelegateSetter<&UIAudioSession::destroyCallback>),
    Kit::Field<&UIAudioSession::luaDestroyCallback>("luaDestroyCallback"),
};

// The destroy callbacks are write-only: a plain function (or nil) replaces what is held,
// {"+=", f} adds f after it, any other {x, f} takes f away. The script function called
// after them is an ordinary field, read and written.
const Kit::MemberDecl kUIEffectInstance[] = {
    Kit::Prop("destroyCallback", nullptr, &Kit::DelegateSetter<&UIEffectInstance::destroyCallback>),
    Kit::Field<&UIEffectInstance::luaDestroyCallback>("luaDestroyCallback"),
};

}  // namespace

void BindUIAudioSession(lua_State* L) { Kit::BindType<"UIAudioSession", &GameTypes::UIAudioSession, kUIAudioSession>(L); }
void BindUIEffectInstance(lua_State* L) {
  Kit::BindType<"UIEffectInstance", &GameTypes::UIEffectInstance, kUIEffectInstance>(L);
}
void BindActorShowImageUtil(lua_State* L) {
  Kit::BindType<"ActorShowImageUtil", &GameTypes::ActorShowImageUtil, kActorShowImageUtil>(L);
}
void BindActorShowImage(lua_State* L) { Kit::BindType<"ActorShowImage", &GameTypes::ActorShowImage, kActorShowImage>(L); }
void BindUISceneModelUitl(lua_State* L) {
  Kit::BindType<"UISceneModelUitl", &GameTypes::UISceneModelUitl, kUISceneModelUitl>(L);
}
void BindUISceneModel(lua_State* L) { Kit::BindType<"UISceneModel", &GameTypes::UISceneModel, kUISceneModel>(L); }
void BindImageFocus(lua_State* L) { Kit::BindType<"ImageFocus", &GameTypes::ImageFocus, kImageFocus>(L); }
void BindUGUIPassEvent(lua_State* L) { Kit::BindType<"UGUIPassEvent", &GameTypes::UGUIPassEvent, kUGUIPassEvent>(L); }

}  // namespace OvyraExtend
