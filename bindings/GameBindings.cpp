#include "bindings/GameBindings.h"

#include "framework/EventManager.h"
#include "framework/TimerManager.h"
#include "framework/Util.h"
#include "platform/PhotoControl.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// The kit cannot see the native default arguments.
Ref<Object> UtilPCall(std::string module, std::string func) { return Util::PCallMethod(module, func); }

// The event map takes no null key: a nil name is refused before the manager is called.
const std::string& EventName(const std::optional<std::string>& name) {
  if (!name) throw ArgumentNullException("key");
  return *name;
}
void AddEventListener(Kit::Self<EventManager> m, std::optional<std::string> name,
                      Ref<Callables::EventHandler> handler) {
  m->AddEventListener(EventName(name), handler);
}
void RemoveEventListener(Kit::Self<EventManager> m, std::optional<std::string> name,
                         Ref<Callables::EventHandler> handler) {
  m->RemoveEventListener(EventName(name), handler);
}
void FireEvent(Kit::Self<EventManager> m, std::optional<std::string> name, Ref<Object> sender, Ref<EventArgs> args) {
  m->FireEvent(EventName(name), sender.Get(), args.Get());
}

using ClearAction = Kit::Sig<void(const Ref<Callables::ClearMemoryAction>&)>;

}  // namespace

constexpr Class kTimerManager{"TimerManager", &TypeOf<TimerManager>, nullptr, {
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
constexpr Class kUtil{"Util", Kit::kStaticClass, nullptr, {
    Kit::Fn<&Util::Log>("Log"),
    Kit::Fn<&Util::LogWarning>("LogWarning"),
    Kit::Fn<&Util::LogError>("LogError"),
    Kit::Fn<&UtilPCall>("PCallMethod"),
    Kit::Fn<&Util::ClearMemory>("ClearMemory"),
    Kit::Fn<ClearAction::Of<&Util::AddClearMemoryAction>>("AddClearMemoryAction"),
    Kit::Fn<ClearAction::Of<&Util::RemoveClearMemoryAction>>("RemoveClearMemoryAction"),
}};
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
OVYRA_GAME_CLASS(ActorShowImageUtil, "ActorShowImageUtil", "", Object::StaticType())
OVYRA_GAME_CLASS(CharCreateShow, "CharCreateShow", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(EffectFade, "EffectFade", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ListBox, "ListBox", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ListItem, "ListItem", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(LuaListBox, "LuaListBox", "", ListBox())
OVYRA_GAME_CLASS(LuaListItem, "LuaListItem", "", ListItem())
OVYRA_GAME_CLASS(ListBoxUnequalHeight, "ListBoxUnequalHeight", "", LuaListBox())
OVYRA_GAME_CLASS(ListBoxVHeight, "ListBoxVHeight", "", LuaListBox())
OVYRA_GAME_CLASS(UISpriteAnimation, "UISpriteAnimation", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(PanelFloatTip, "PanelFloatTip", "", Object::StaticType())
OVYRA_GAME_CLASS(NumText, "NumText", "", Object::StaticType())
OVYRA_GAME_CLASS(EffectInstance, "EffectInstance", "", Object::StaticType())
OVYRA_GAME_CLASS(UIEffectInstance, "UIEffectInstance", "", Object::StaticType())
OVYRA_GAME_CLASS(MapComponent, "MapComponent", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(UIParticleMask, "UIParticleMask", "", Korvalith::EngineUI::Mask())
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
// The photo component is a class of its own: its descriptor is the component's.
const Type* GameTypes::PhotoComponent() { return OvyraExtend::PhotoComponent::StaticType(); }
OVYRA_GAME_CLASS(UISceneModelUitl, "UISceneModelUitl", "", Object::StaticType())
OVYRA_GAME_CLASS(UISceneModel, "UISceneModel", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ShadowUISceneCamera, "ShadowUISceneCamera", "", ScriptBehaviour::StaticType())
#undef OVYRA_GAME_CLASS

}  // namespace OvyraExtend
