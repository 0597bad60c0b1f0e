#include "bindings/GameBindings.h"

#include "framework/EventManager.h"
#include "framework/TimerManager.h"
#include "framework/Util.h"
#include "fx/EffectComponents.h"
#include "fx/EffectInstance.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "fx/ActorShowImageUtil.h"
#include "fx/UISceneModel.h"
#include "platform/PhotoControl.h"
#include "ui/UIWidgets.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// ---- Util

// The trailing values are a parameter list from slot 3, none when only the names are given.
// A script error gives scripts no result: the state's error function has logged it with
// its trace (native callers of the unprotected call get it as an exception instead).
Ref<Object> UtilCall(std::string module, std::string func, Kit::Params<Ref<Object>> args) {
  try {
    return Util::CallMethod(module, func, std::move(args.items));
  } catch (const std::exception&) {
    return nullptr;
  }
}
Ref<Object> UtilPCall(std::string module, std::string func, Kit::Params<Ref<Object>> args) {
  return Util::PCallMethod(module, func, std::move(args.items));
}
// The second vector is by reference: scripts get it back after the flag.
bool AlmostEquals2(Vector2 v1, Vector2& v2) { return Util::AlmostEquals(v1, v2); }
// The kit cannot see the native default arguments: the script's shorter forms.
void TracedDestroyGo1(GameObject* obj) { Util::TracedDestroyGo(obj); }
void TracedDestroy1(EngineObject* obj) { Util::TracedDestroy(obj); }
void TracedDestroyImmediate1(EngineObject* obj) { Util::TracedDestroyImmediate(obj); }
void TracedDestroyObject1(EngineObject* obj) { Util::TracedDestroyObject(obj); }
// Scripts hold the event as a handle; nil is refused before the listener list is touched.
FloatEvent& EventOf(FloatEvent* event) {
  if (!event) throw NullReferenceException("the event is null");
  return *event;
}
void AddLuaEvent(FloatEvent* event, Ref<Korvalith::LuaFunction> fun) { Util::AddLuaEvent(EventOf(event), fun); }
void RemoveLuaEvent(FloatEvent* event, Ref<Korvalith::LuaFunction> fun) { Util::RemoveLuaEvent(EventOf(event), fun); }

// A member with one form that still counts its arguments: a call with more or fewer values
// is no match, as with members of several forms, rather than a failed read of a missing one.
template <auto F>
constexpr Kit::MemberDecl Counted(const char* name) {
  return {name, &Kit::Overloads<F>, nullptr, nullptr, false, false};
}

// The event map takes no null key: a nil name is refused before the manager is called.
const std::string& EventName(const std::optional<std::string>& name) {
  if (!name) throw ArgumentNullException("key");
  return *name;
}
// The name and the handler are taken where the kit read them, not moved into parameters.
void AddEventListener(Kit::Self<EventManager> m, const std::optional<std::string>& name,
                      const Ref<Callables::EventHandler>& handler) {
  m->AddEventListener(EventName(name), handler);
}
void RemoveEventListener(Kit::Self<EventManager> m, const std::optional<std::string>& name,
                         const Ref<Callables::EventHandler>& handler) {
  m->RemoveEventListener(EventName(name), handler);
}
void FireEvent(Kit::Self<EventManager> m, std::optional<std::string> name, Ref<Object> sender, Ref<EventArgs> args) {
  m->FireEvent(EventName(name), sender.Get(), args.Get());
}

using ClearAction = Kit::Sig<void(const Ref<Callables::ClearMemoryAction>&)>;

}  // namespace

constexpr Class kTimerManager{"TimerManager", &TypeOf<TimerManager>, &ManagerConstructor<TimerManager>, {
    Kit::Fn<&TimerManager::StartTimer>("StartTimer"),
    Kit::Fn<&TimerManager::StopTimer>("StopTimer"),
    Kit::Fn<&TimerManager::AddTimerEvent>("AddTimerEvent"),
    Kit::Fn<&TimerManager::RemoveTimerEvent>("RemoveTimerEvent"),
    Kit::Fn<&TimerManager::StopTimerEvent>("StopTimerEvent"),
    Kit::Fn<&TimerManager::ResumeTimerEvent>("ResumeTimerEvent"),
    Kit::Fn<&TimerManager::StartLuaTimer>("StartLuaTimer"),
    Kit::Fn<&TimerManager::StopLuaTimer>("StopLuaTimer"),
    Kit::Prop<&TimerManager::Interval, &TimerManager::SetInterval>("Interval"),
}};
using Tr = Transform*;
using Go = GameObject*;
using Rt = RectTransform*;
using Eo = EngineObject*;
using Sv = std::string_view;

// Every member static; in the order scripts' classes list them, the settings last.
constexpr Class kUtil{"Util", Kit::kStaticClass, nullptr, {
    // The vector form first: a table matches a float too, and must reach the vector form.
    Kit::Fn<Kit::Sig<bool(Vector3)>::Of<&Util::IsZero>, Kit::Sig<bool(float)>::Of<&Util::IsZero>>("IsZero"),
    Kit::Fn<&AlmostEquals2, Kit::Sig<bool(float, float)>::Of<&Util::AlmostEquals>>("AlmostEquals"),
    Kit::Fn<&Util::AlmostLarge>("AlmostLarge"),
    Kit::Fn<&Util::Int>("Int"),
    Kit::Fn<&Util::Float>("Float"),
    Kit::Fn<&Util::Long>("Long"),
    Counted<Kit::Sig<float(float, float)>::Of<&Util::Random>>("Random"),
    Kit::Fn<&Util::Uid>("Uid"),
    Kit::Fn<&Util::GetTime>("GetTime"),
    Kit::Fn<Kit::Sig<Go(Tr, Sv)>::Of<&Util::Child>, Kit::Sig<Go(Go, Sv)>::Of<&Util::Child>>("Child"),
    Kit::Fn<Kit::Sig<Go(Tr, Sv)>::Of<&Util::Peer>, Kit::Sig<Go(Go, Sv)>::Of<&Util::Peer>>("Peer"),
    Kit::Fn<&Util::SetLayerRecursively>("SetLayerRecursively"),
    Kit::Fn<&Util::md5>("md5"),
    Kit::Fn<&Util::md5file>("md5file"),
    Kit::Fn<&Util::ClearChild>("ClearChild"),
    Kit::Fn<ClearAction::Of<&Util::AddClearMemoryAction>>("AddClearMemoryAction"),
    Kit::Fn<ClearAction::Of<&Util::RemoveClearMemoryAction>>("RemoveClearMemoryAction"),
    Kit::Fn<&Util::ClearMemory>("ClearMemory"),
    Kit::Fn<&Util::GetFileText>("GetFileText"),
    Kit::Fn<&Util::Log>("Log"),
    Kit::Fn<&Util::LogWarning>("LogWarning"),
    Kit::Fn<&Util::LogError>("LogError"),
    Kit::Fn<&UtilCall>("CallMethod"),
    Kit::Fn<&UtilPCall>("PCallMethod"),
    Kit::Fn<&Util::GetNow>("GetNow"),
    Kit::Fn<&Util::HexToColor>("HexToColor"),
    Kit::Fn<&Util::Center>("Center"),
    Kit::Fn<&Util::MatchRect>("MatchRect"),
    Kit::Fn<&Util::LeftCenter>("LeftCenter"),
    Kit::Fn<Kit::Sig<void(Rt)>::Of<&Util::SetInvalidPos>, Kit::Sig<void(Tr)>::Of<&Util::SetInvalidPos>>("SetInvalidPos"),
    Kit::Fn<Kit::Sig<bool(Rt)>::Of<&Util::IsValidPos>, Kit::Sig<bool(Tr)>::Of<&Util::IsValidPos>>("IsValidPos"),
    Kit::Fn<&Util::IsValidLocalPos>("IsValidLocalPos"),
    Kit::Fn<&Util::SetInvalidLocalPos>("SetInvalidLocalPos"),
    Kit::Fn<&Util::GetFamilyPosName>("GetFamilyPosName"),
    Kit::Fn<&AddLuaEvent>("AddLuaEvent"),
    Kit::Fn<&RemoveLuaEvent>("RemoveLuaEvent"),
    Kit::Fn<&Util::TracedInstantiateGo>("TracedInstantiateGo"),
    Kit::Fn<&TracedDestroyGo1>("TracedDestroyGo"),
    Kit::Fn<&Util::TracedDestroy, &TracedDestroy1>("TracedDestroy"),
    Kit::Fn<&Util::TracedDestroyImmediate, &TracedDestroyImmediate1>("TracedDestroyImmediate"),
    Kit::Fn<&Util::TracedDestroyObject, &TracedDestroyObject1>("TracedDestroyObject"),
    Kit::Fn<&Util::GetMouseButton>("GetMouseButton"),
    Kit::Fn<&Util::GetMouseButtonUp>("GetMouseButtonUp"),
    Kit::Fn<&Util::GetTouchCount>("GetTouchCount"),
    Kit::Fn<&Util::PlayAnimation>("PlayAnimation"),
    Kit::Fn<&Util::RemoveAnimation>("RemoveAnimation"),
    Kit::Fn<&Util::IpToLong>("IpToLong"),
    Kit::Fn<&Util::GetIpAddress>("GetIpAddress"),
    Kit::Fn<&Util::GetTimeStamp>("GetTimeStamp"),
    Kit::Fn<&Util::GetOsVer>("GetOsVer"),
    Kit::Fn<&Util::GetDeviceName>("GetDeviceName"),
    Kit::Fn<&Util::GetDeviceModelName>("GetDeviceModelName"),
    Kit::Fn<&Util::GetDeviceType>("GetDeviceType"),
    Kit::Fn<&Util::GetDeviceCpu>("GetDeviceCpu"),
    Kit::Fn<&Util::GetGroup>("GetGroup"),
    Kit::Fn<&Util::GetIosTimePingShen>("GetIosTimePingShen"),
    Kit::Fn<&Util::GetChannel>("GetChannel"),
    Kit::Fn<&Util::GetSpeRes>("GetSpeRes"),
    Kit::Fn<&Util::GetUniteSPID>("GetUniteSPID"),
    Kit::Fn<&Util::GetGameCustomParam>("GetGameCustomParam"),
    Kit::Fn<&Util::GetDeviceOperators>("GetDeviceOperators"),
    Kit::Fn<&Util::GetDeviceId>("GetDeviceId"),
    Kit::Fn<&Util::GetMac>("GetMac"),
    Kit::Fn<&Util::GetPhoneNum>("GetPhoneNum"),
    Kit::Fn<&Util::GetPhoneImei>("GetPhoneImei"),
    Kit::Fn<&Util::GetPhoneIdfa>("GetPhoneIdfa"),
    Kit::Fn<&Util::GetNetInfo>("GetNetInfo"),
    Kit::Fn<&Util::GetCountryCode>("GetCountryCode"),
    Kit::Fn<&Util::IsHaiWai>("IsHaiWai"),
    Kit::Fn<&Util::GetPkgCountyCode>("GetPkgCountyCode"),
    Kit::Fn<&Util::GetNetStr>("GetNetStr"),
    Kit::Fn<&Util::GetMD5Str>("GetMD5Str"),
    Kit::Fn<&Util::GetVersion>("GetVersion"),
    Kit::Fn<&Util::UsingSDK>("UsingSDK"),
    Kit::Fn<&Util::IsIphoneX>("IsIphoneX"),
    Kit::Fn<&Util::HasAndroidLiuhai>("HasAndroidLiuhai"),
    Counted<Kit::Sig<bool(const Vector2&, const Vector2&, const Vector2&, const Vector2&)>::Of<&Util::LineIntersect>>(
        "LineIntersect"),
    Kit::Fn<&Util::IsAPointInACamera>("IsAPointInACamera"),
    Kit::Fn<&Util::RotationMatrix>("RotationMatrix"),
    Kit::Fn<&Util::BuildWaveNameString>("BuildWaveNameString"),
    Kit::Fn<&Util::BuildMinuteSecondsString>("BuildMinuteSecondsString"),
    Kit::Fn<&Util::GetSDKLoginType>("GetSDKLoginType"),
    Kit::Fn<&Util::GetIOSAppClientSecret>("GetIOSAppClientSecret"),
    Kit::Fn<&Util::GetIOSAppID>("GetIOSAppID"),
    Kit::Prop<&Util::Epsilon, &Util::SetEpsilon>("Epsilon"),
    Kit::Prop<&Util::NetAvailable>("NetAvailable"),
    Kit::Prop<&Util::IsWifi>("IsWifi"),
}};
// ---- Util's members as members of the engine classes they take first

namespace {

// The rect transform and the scene object have no subclasses: their receivers are exactly
// of their class, anything else is an invalid cast. A transform takes its subclasses too.
template <class T>
T* Exactly(Kit::Self<T> self) {
  if (self->GetType() != TypeOf<T>())
    throw InvalidCastException("Specified cast is not valid: " + self->GetType()->FullName() + " is not " +
                               TypeOf<T>()->FullName());
  return self;
}
void RtCenter(Kit::Self<RectTransform> r) { Util::Center(Exactly(r)); }
void RtMatchRect(Kit::Self<RectTransform> r) { Util::MatchRect(Exactly(r)); }
void RtLeftCenter(Kit::Self<RectTransform> r, float nToLeft) { Util::LeftCenter(Exactly(r), nToLeft); }
void RtSetInvalidPos(Kit::Self<RectTransform> r) { Util::SetInvalidPos(Exactly(r)); }
bool RtIsValidPos(Kit::Self<RectTransform> r) { return Util::IsValidPos(Exactly(r)); }
void GoSetLayerRecursively(Kit::Self<GameObject> go, int layer) { Util::SetLayerRecursively(Exactly(go), layer); }
void TrSetInvalidPos(Kit::Self<Transform> t) { Util::SetInvalidPos(static_cast<Transform*>(t)); }
bool TrIsValidPos(Kit::Self<Transform> t) { return Util::IsValidPos(static_cast<Transform*>(t)); }
bool TrIsValidLocalPos(Kit::Self<Transform> t) { return Util::IsValidLocalPos(t); }
void TrSetInvalidLocalPos(Kit::Self<Transform> t) { Util::SetInvalidLocalPos(t); }
// A vector receiver is a value read like any vector argument: slot 1 and up.
bool V2AlmostEquals(Vector2 v1, Vector2& v2) { return Util::AlmostEquals(v1, v2); }
bool V3AlmostEquals(Vector3 v1, Vector3& v2) { return Util::AlmostEquals(v1, v2); }
bool V4AlmostEquals(Vector4 v1, Vector4& v2) { return Util::AlmostEquals(v1, v2); }
bool V3IsZero(Vector3 v) { return Util::IsZero(v); }
template <auto F>
constexpr Kit::MemberDecl OnValue(const char* name) {
  return {name, &Kit::Static<F>, nullptr, nullptr, false, true};
}

constexpr Kit::MemberDecl kRectTransformRows[] = {
    Kit::Fn<&RtCenter>("Center"),
    Kit::Fn<&RtMatchRect>("MatchRect"),
    Kit::Fn<&RtLeftCenter>("LeftCenter"),
    Kit::Fn<&RtSetInvalidPos>("SetInvalidPos"),
    Kit::Fn<&RtIsValidPos>("IsValidPos"),
};
constexpr Kit::MemberDecl kGameObjectRows[] = {Kit::Fn<&GoSetLayerRecursively>("SetLayerRecursively")};
constexpr Kit::MemberDecl kTransformRows[] = {
    Kit::Fn<&TrSetInvalidPos>("SetInvalidPos"),
    Kit::Fn<&TrIsValidPos>("IsValidPos"),
    Kit::Fn<&TrIsValidLocalPos>("IsValidLocalPos"),
    Kit::Fn<&TrSetInvalidLocalPos>("SetInvalidLocalPos"),
};
constexpr Kit::MemberDecl kVector2Rows[] = {OnValue<&V2AlmostEquals>("AlmostEquals")};
constexpr Kit::MemberDecl kVector3Rows[] = {OnValue<&V3IsZero>("IsZero"), OnValue<&V3AlmostEquals>("AlmostEquals")};
constexpr Kit::MemberDecl kVector4Rows[] = {OnValue<&V4AlmostEquals>("AlmostEquals")};

}  // namespace

void FileUtilExtensions() {
  using Korvalith::EngineExtensions;
  EngineExtensions::Set("OvyraEngine.RectTransform", kRectTransformRows);
  EngineExtensions::Set("OvyraEngine.GameObject", kGameObjectRows);
  EngineExtensions::Set("OvyraEngine.Transform", kTransformRows);
  EngineExtensions::Set("OvyraEngine.Vector2", kVector2Rows);
  EngineExtensions::Set("OvyraEngine.Vector3", kVector3Rows);
  EngineExtensions::Set("OvyraEngine.Vector4", kVector4Rows);
}

constexpr Class kEventManager{"EventManager", &TypeOf<EventManager>, &ManagerConstructor<EventManager>, {
    Kit::Fn<&AddEventListener>("AddEventListener"),
    Kit::Fn<&RemoveEventListener>("RemoveEventListener"),
    Kit::Fn<&FireEvent>("FireEvent"),
}};

#define OVYRA_GAME_CLASS(Fn, Name, Namespace, Base)                                 \
  const Type* GameTypes::Fn() {                                                    \
    static const Type* t = Kit::ClassType(Name, Namespace, kGameModule, Base);     \
    return t;                                                                      \
  }
// The engine's component base for components, the plain object for the rest.
OVYRA_GAME_CLASS(CharCreateShow, "CharCreateShow", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ListBox, "ListBox", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ListItem, "ListItem", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(LuaListBox, "LuaListBox", "", ListBox())
OVYRA_GAME_CLASS(LuaListItem, "LuaListItem", "", ListItem())
OVYRA_GAME_CLASS(ListBoxUnequalHeight, "ListBoxUnequalHeight", "", LuaListBox())
OVYRA_GAME_CLASS(ListBoxVHeight, "ListBoxVHeight", "", LuaListBox())
OVYRA_GAME_CLASS(UISpriteAnimation, "UISpriteAnimation", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(PanelFloatTip, "PanelFloatTip", "", Object::StaticType())
OVYRA_GAME_CLASS(NumText, "NumText", "", Object::StaticType())
OVYRA_GAME_CLASS(UIEffectInstance, "UIEffectInstance", "", Object::StaticType())
OVYRA_GAME_CLASS(MapComponent, "MapComponent", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ImageFocus, "ImageFocus", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(QenRichText, "QenRichText", "", Korvalith::EngineUI::MaskableGraphic())
OVYRA_GAME_CLASS(LuaRichText, "LuaRichText", "", QenRichText())
OVYRA_GAME_CLASS(WordArt, "WordArt", "", Korvalith::EngineUI::Shadow())
OVYRA_GAME_CLASS(UGUIPassEvent, "UGUIPassEvent", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(MoveObject2Object, "MoveObject2Object", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(MoveCamera, "MoveCamera", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(UIAudioSession, "UIAudioSession", "", Object::StaticType())
OVYRA_GAME_CLASS(ActorShowImage, "ActorShowImage", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(UIGradient, "UIGradient", "", Korvalith::EngineUI::BaseMeshEffect())
OVYRA_GAME_CLASS(RingGraphic, "RingGraphic", "", Korvalith::EngineUI::MaskableGraphic())
// Classes of their own: their descriptors are the classes', with the bases they declare.
const Type* GameTypes::EffectFade() { return OvyraExtend::EffectFade::StaticType(); }
const Type* GameTypes::EffectInstance() { return OvyraExtend::EffectInstance::StaticType(); }
const Type* GameTypes::UIParticleMask() { return OvyraExtend::UIParticleMask::StaticType(); }
const Type* GameTypes::PhotoComponent() { return OvyraExtend::PhotoComponent::StaticType(); }
const Type* GameTypes::ActorShowImageUtil() { return OvyraExtend::ActorShowImageUtil::StaticType(); }
const Type* GameTypes::UISceneModelUitl() { return OvyraExtend::UISceneModelUitl::StaticType(); }
OVYRA_GAME_CLASS(UISceneModel, "UISceneModel", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ShadowUISceneCamera, "ShadowUISceneCamera", "", ScriptBehaviour::StaticType())
#undef OVYRA_GAME_CLASS

}  // namespace OvyraExtend
