#include "bindings/GameBindings.h"

#include "framework/EventManager.h"
#include "framework/TimerManager.h"
#include "framework/Util.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

const Type* StaticClass(const char* name) { return Kit::StaticClassType(name, "", kGameModule); }

namespace {

Ref<Object> UtilPCall(std::string module, std::string func) { return Util::PCallMethod(module, func); }

const Kit::MemberDecl kTimerManager[] = {
    Kit::Fn("StartTimer", &Kit::Method<&TimerManager::StartTimer>),
    Kit::Fn("StopTimer", &Kit::Method<&TimerManager::StopTimer>),
    Kit::Fn("AddTimerEvent", &Kit::Method<&TimerManager::AddTimerEvent>),
    Kit::Fn("RemoveTimerEvent", &Kit::Method<&TimerManager::RemoveTimerEvent>),
    Kit::Fn("StopTimerEvent", &Kit::Method<&TimerManager::StopTimerEvent>),
    Kit::Fn("ResumeTimerEvent", &Kit::Method<&TimerManager::ResumeTimerEvent>),
    Kit::Fn("StartLuaTimer", &Kit::Method<&TimerManager::StartLuaTimer>),
    Kit::Fn("StopLuaTimer", &Kit::Method<&TimerManager::StopLuaTimer>),
    Kit::Prop("Interval", &Kit::Method<&TimerManager::Interval>, &Kit::Method<&TimerManager::SetInterval>),
};
const Kit::MemberDecl kUtil[] = {
    Kit::Fn("Log_s", &Kit::Static<&Util::Log>),
    Kit::Fn("LogWarning_s", &Kit::Static<&Util::LogWarning>),
    Kit::Fn("LogError_s", &Kit::Static<&Util::LogError>),
    Kit::Fn("PCallMethod_s", &Kit::Static<&UtilPCall>),
    Kit::Fn("ClearMemory_s", &Kit::Static<&Util::ClearMemory>),
    Kit::Fn("AddClearMemoryAction_s",
            &Kit::Static<Kit::Sig<void(const Ref<Callables::ClearMemoryAction>&)>::Of<&Util::AddClearMemoryAction>>),
    Kit::Fn("RemoveClearMemoryAction_s",
            &Kit::Static<Kit::Sig<void(const Ref<Callables::ClearMemoryAction>&)>::Of<&Util::RemoveClearMemoryAction>>),
};

// The event map takes no null key.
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
const Kit::MemberDecl kEventManager[] = {
    Kit::Fn("AddEventListener", &Kit::Static<&AddEventListener>),
    Kit::Fn("RemoveEventListener", &Kit::Static<&RemoveEventListener>),
    Kit::Fn("FireEvent", &Kit::Static<&FireEvent>),
};

}  // namespace

void BindTimerManager(lua_State* L) { Kit::Bind<"TimerManager", TimerManager, kTimerManager>(L); }
void BindUtil(lua_State* L) { Kit::RegisterClass(L, {"Util", StaticClass("Util"), nullptr, nullptr, kUtil}); }
void BindEventManager(lua_State* L) {
  Kit::Bind<"EventManager", EventManager, kEventManager, &ManagerConstructor<EventManager>>(L);
}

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
OVYRA_GAME_CLASS(AudioSession, "AudioSession", "SoundManager", Object::StaticType())
OVYRA_GAME_CLASS(ActorShowImage, "ActorShowImage", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(UIGradient, "UIGradient", "", Korvalith::EngineUI::BaseMeshEffect())
OVYRA_GAME_CLASS(RingGraphic, "RingGraphic", "", Korvalith::EngineUI::MaskableGraphic())
OVYRA_GAME_CLASS(PhotoComponent, "PhotoComponent", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(UISceneModelUitl, "UISceneModelUitl", "", Object::StaticType())
OVYRA_GAME_CLASS(UISceneModel, "UISceneModel", "", ScriptBehaviour::StaticType())
OVYRA_GAME_CLASS(ShadowUISceneCamera, "ShadowUISceneCamera", "", ScriptBehaviour::StaticType())
#undef OVYRA_GAME_CLASS

}  // namespace OvyraExtend
