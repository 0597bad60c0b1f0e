// The game's registration list "Korvalith.BindCustom" in its fixed order, with the binding
// tables of the start-up code's own classes, and the engine's lists. Every class comes
// after the bound classes it derives from; parents are the registry's bases.
#include "app/AppBindings.h"
#include "app/AppBindingsResource.h"

#include "actors/ActorTypes.h"
#include "actors/FloatTipTypes.h"
#include "app/CallbackBindings.h"
#include "app/FrameComponents.h"
#include "app/GameManager.h"
#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "framework/EventManager.h"
#include "framework/ObjectPoolManager.h"
#include "framework/TimerManager.h"
#include "bindings/GameBindings.h"
#include "bindings/PresentationBindings.h"
#include "engine_bindings/BindOvyra.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "resources/ResourceManager.h"
#include "scene/FullscreenImageScaler.h"
#include "scene/MapComponent.h"
#include "scene/QualityManager.h"
#include "scene/ShadowUISceneCamera.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::kNoMembers;

namespace {

const Kit::MemberDecl kLuaManager[] = {
    Kit::Fn("AddSearchPath", &Kit::Method<&LuaManager::AddSearchPath>),
    Kit::Fn("LoadPBCProto", &Kit::Method<&LuaManager::LoadPBCProto>),
    Kit::Fn("LuaGC", &Kit::Method<&LuaManager::LuaGC>),
    Kit::Fn("SetLuaLoadComplete", &Kit::Method<&LuaManager::SetLuaLoadComplete>),
    Kit::Prop("LuaLoadComplete", &Kit::Method<&LuaManager::LuaLoadComplete>, nullptr),
};

// The map panel's script face: its operations, both picture loads (path first) and three fields.
const Kit::MemberDecl kMapComponent[] = {
    Kit::Fn("SetNameObjHide", &Kit::Method<&MapComponent::SetNameObjHide>),
    Kit::Fn("SetPlayerCenter", &Kit::Method<&MapComponent::SetPlayerCenter>),
    Kit::Fn("SetRecieveClick", &Kit::Method<&MapComponent::SetRecieveClick>),
    Kit::Fn("SetSceneId", &Kit::Method<&MapComponent::SetSceneId>),
    Kit::Fn("LoadBg", &Kit::Overloads<static_cast<void (MapComponent::*)(const std::string&)>(&MapComponent::LoadBg),
                                      static_cast<void (MapComponent::*)(Image*)>(&MapComponent::LoadBg)>),
    Kit::Fn("SetMapInfo", &Kit::Method<&MapComponent::SetMapInfo>),
    Kit::Fn("LoadTexture", &Kit::Method<&MapComponent::LoadTexture>),
    Kit::Fn("AddExtStaticText", &Kit::Method<&MapComponent::AddExtStaticText>),
    Kit::Fn("ClearExtStaticText", &Kit::Method<&MapComponent::ClearExtStaticText>),
    Kit::Fn("AddExtStaticActor", &Kit::Method<&MapComponent::AddExtStaticActor>),
    Kit::Fn("ClearExtStaticActor", &Kit::Method<&MapComponent::ClearExtStaticActor>),
    Kit::Fn("LoadExtStaticActor", &Kit::Method<&MapComponent::LoadExtStaticActor>),
    Kit::Fn("LoadExtStaticText", &Kit::Method<&MapComponent::LoadExtStaticText>),
    Kit::Fn("OnRenderForRun", &Kit::Method<&MapComponent::OnRenderForRun>),
    Kit::Fn("ResetMapInfo", &Kit::Method<&MapComponent::ResetMapInfo>),
    Kit::Fn("GetMapComponentImage", &Kit::Method<&MapComponent::GetMapComponentImage>),
    Kit::StaticVar<&MapComponent::cameraAngle>("cameraAngle"),
    Kit::Field<&MapComponent::bMoveNearestPoint>("bMoveNearestPoint"),
    Kit::Field<&MapComponent::mapUI2Scene>("mapUI2Scene"),
};
// The UI stage's shadow camera: its configured values, its camera and its steps.
const Kit::MemberDecl kShadowUISceneCamera[] = {
    Kit::Field<&ShadowUISceneCamera::SceneRoot>("SceneRoot"),
    Kit::Field<&ShadowUISceneCamera::mShadowStrength>("mShadowStrength"),
    Kit::Field<&ShadowUISceneCamera::ShadowFadeTexture>("ShadowFadeTexture"),
    Kit::Field<&ShadowUISceneCamera::ShadowColor>("ShadowColor"),
    Kit::Prop("camera", &Kit::Method<&ShadowUISceneCamera::camera>, nullptr),
    Kit::Fn("OnInitDone", &Kit::Method<&ShadowUISceneCamera::OnInitDone>),
    Kit::Fn("OnQualityChangedShadow", &Kit::Method<&ShadowUISceneCamera::OnQualityChangedShadow>),
    Kit::Fn("OnProjectorUpdate", &Kit::Method<&ShadowUISceneCamera::OnProjectorUpdate>),
    Kit::Fn("OnCameraUpdate", &Kit::Method<&ShadowUISceneCamera::OnCameraUpdate>),
};


// ---- enumerations, each with every name of its C++ enumeration

#define OVYRA_ENUM_NAME(E, n) {#n, static_cast<int>(E::n)}
const Kit::EnumValueDecl kQualityLevels[] = {
    OVYRA_ENUM_NAME(QualityLevels, None), OVYRA_ENUM_NAME(QualityLevels, Low),
    OVYRA_ENUM_NAME(QualityLevels, Medium), OVYRA_ENUM_NAME(QualityLevels, High)};
const Kit::EnumValueDecl kFloatTipType[] = {
    OVYRA_ENUM_NAME(FloatTipType, eExp),         OVYRA_ENUM_NAME(FloatTipType, eBaoji),
    OVYRA_ENUM_NAME(FloatTipType, eShanbi),      OVYRA_ENUM_NAME(FloatTipType, eNum),
    OVYRA_ENUM_NAME(FloatTipType, eRecover),     OVYRA_ENUM_NAME(FloatTipType, eBeiBaoji),
    OVYRA_ENUM_NAME(FloatTipType, eBeiShanghai), OVYRA_ENUM_NAME(FloatTipType, eXiShou),
    OVYRA_ENUM_NAME(FloatTipType, eFireSkill),   OVYRA_ENUM_NAME(FloatTipType, eWuJiang),
    OVYRA_ENUM_NAME(FloatTipType, eCostHuDun),   OVYRA_ENUM_NAME(FloatTipType, eInvincible)};
const Kit::EnumValueDecl kNumTextType[] = {
    OVYRA_ENUM_NAME(NumTextType, eRed),         OVYRA_ENUM_NAME(NumTextType, eBlue),
    OVYRA_ENUM_NAME(NumTextType, eGreen),       OVYRA_ENUM_NAME(NumTextType, eYellow),
    OVYRA_ENUM_NAME(NumTextType, eDeepYellow),  OVYRA_ENUM_NAME(NumTextType, ePower),
    OVYRA_ENUM_NAME(NumTextType, eFightPower),  OVYRA_ENUM_NAME(NumTextType, eVip),
    OVYRA_ENUM_NAME(NumTextType, ePactLevel),   OVYRA_ENUM_NAME(NumTextType, eNine),
    OVYRA_ENUM_NAME(NumTextType, eTen),         OVYRA_ENUM_NAME(NumTextType, ePowerChange),
    OVYRA_ENUM_NAME(NumTextType, eExp),         OVYRA_ENUM_NAME(NumTextType, eVip2),
    OVYRA_ENUM_NAME(NumTextType, eUIPower),     OVYRA_ENUM_NAME(NumTextType, ePurple),
    OVYRA_ENUM_NAME(NumTextType, Count)};
const Kit::EnumValueDecl kCommonModelType[] = {
    OVYRA_ENUM_NAME(CommonModelType, Monster),    OVYRA_ENUM_NAME(CommonModelType, NPC),
    OVYRA_ENUM_NAME(CommonModelType, Other),      OVYRA_ENUM_NAME(CommonModelType, Ride),
    OVYRA_ENUM_NAME(CommonModelType, Weapon),     OVYRA_ENUM_NAME(CommonModelType, Back),
    OVYRA_ENUM_NAME(CommonModelType, FlyBack),    OVYRA_ENUM_NAME(CommonModelType, Wing),
    OVYRA_ENUM_NAME(CommonModelType, JianQi),     OVYRA_ENUM_NAME(CommonModelType, Shenbin),
    OVYRA_ENUM_NAME(CommonModelType, Shouhu),     OVYRA_ENUM_NAME(CommonModelType, Effect),
    OVYRA_ENUM_NAME(CommonModelType, Body),       OVYRA_ENUM_NAME(CommonModelType, ChangeShow),
    OVYRA_ENUM_NAME(CommonModelType, Treasure),   OVYRA_ENUM_NAME(CommonModelType, eActorModel)};
#undef OVYRA_ENUM_NAME

template <Kit::Name ScriptName, const auto& Values>
void BindEnum(lua_State* L) {
  Kit::RegisterEnum(L, ScriptName.text, Values);
}

}  // namespace

std::vector<Korvalith::BindFunction> BindCustom::GetBindList() {
  using G = GameTypes;
  return {
      &BindListInt,                                                                  // 1
      &BindDictIntStr,
      &BindDictStrObject,
      &BindString,
      &BindExport2Lua,                                                               // 5
      &BindLuaHelper,
      &BindLuaHandle,
      &Kit::Bind<"LuaCSVObject", LuaCSVObject, kNoMembers>,
      &BindResourceManager,
      &BindEventManager,                                                             // 10
      &Kit::Bind<"GameManager", GameManager, kNoMembers>,
      &Kit::Bind<"LogicManager", LogicManager, kNoMembers>,
      &Kit::Bind<"LuaManager", LuaManager, kLuaManager>,
      &BindNetworkManager,
      &Kit::Bind<"ObjectPoolManager", ObjectPoolManager, kNoMembers>,                // 15
      &Kit::Bind<"SoundManager", SoundManager, kNoMembers>,
      &BindTimerManager,
      &BindEnum<"QualityLevels", kQualityLevels>,
      &BindActorShowImageUtil,
      &Kit::BindType<"CharCreateShow", &G::CharCreateShow, kNoMembers>,              // 20
      &Kit::BindType<"EffectFade", &G::EffectFade, kNoMembers>,
      &BindUtil,
      &Kit::Bind<"SettingManager", SettingManager, kNoMembers>,
      &Kit::Bind<"QualityManager", QualityManager, kNoMembers>,
      &Kit::BindType<"ListBox", &G::ListBox, kNoMembers>,                            // 25
      &Kit::BindType<"ListItem", &G::ListItem, kNoMembers>,
      &Kit::BindType<"LuaListBox", &G::LuaListBox, kNoMembers>,
      &Kit::BindType<"LuaListItem", &G::LuaListItem, kNoMembers>,
      &BindListData,
      &Kit::BindType<"ListBoxUnequalHeight", &G::ListBoxUnequalHeight, kNoMembers>,  // 30
      &Kit::BindType<"ListBoxVHeight", &G::ListBoxVHeight, kNoMembers>,
      &BindUpdateComponent,
      &BindLateUpdateComponent,
      &Kit::BindType<"UISpriteAnimation", &G::UISpriteAnimation, kNoMembers>,
      &BindListSprite,                                                               // 35
      &Kit::Bind<"FPSCounter", FPSCounter, kNoMembers>,
      &BindEnum<"FloatTipType", kFloatTipType>,
      &Kit::BindType<"FloatTip", &G::PanelFloatTip, kNoMembers>,
      &BindEnum<"NumTextType", kNumTextType>,
      &Kit::BindType<"NumText", &G::NumText, kNoMembers>,                            // 40
      &Kit::BindType<"EffectInstance", &G::EffectInstance, kNoMembers>,
      &BindUIEffectInstance,
      &Kit::Bind<"MapComponent", MapComponent, kMapComponent>,
      &Kit::BindType<"UIParticleMask", &G::UIParticleMask, kNoMembers>,
      &BindImageFocus,                                                               // 45
      &BindEnum<"CommonModelType", kCommonModelType>,
      &Kit::BindType<"QenRichText", &G::QenRichText, kNoMembers>,
      &Kit::BindType<"LuaRichText", &G::LuaRichText, kNoMembers>,
      &Kit::BindType<"WordArt", &G::WordArt, kNoMembers>,
      &Kit::Bind<"FullscreenImageScaler", FullscreenImageScaler, kNoMembers>,        // 50
      &BindUGUIPassEvent,
      &Kit::Bind<"LuaAnimationCallBack", LuaAnimationCallBack, kNoMembers>,
      &Kit::BindType<"MoveObject2Object", &G::MoveObject2Object, kNoMembers>,
      &Kit::BindType<"MoveCamera", &G::MoveCamera, kNoMembers>,
      &BindUIAudioSession,                                                           // 55
      &Kit::BindType<"AudioSession", &G::AudioSession, kNoMembers>,
      &BindActorShowImage,
      &Kit::BindType<"UIGradient", &G::UIGradient, kNoMembers>,
      &Kit::BindType<"RingGraphic", &G::RingGraphic, kNoMembers>,
      &Kit::BindType<"PhotoComponent", &G::PhotoComponent, kNoMembers>,              // 60
      &BindUISceneModelUitl,
      &BindUISceneModel,
      &BindListString,
      &Kit::Bind<"ShadowUISceneCamera", ShadowUISceneCamera, kShadowUISceneCamera>,  // 64
  };
}

void RegisterGameBindings() {
  Korvalith::RegisterEngineBindLists();
  Korvalith::BindLists::Register(kGameModule, "Korvalith.BindCustom", &BindCustom::GetBindList);
}

}  // namespace OvyraExtend
