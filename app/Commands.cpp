/*
 * Wires the facade at start-up and carries network messages to their consumers. StartUpCommand
 * binds five notification names to the other commands and then adds the managers; initialising
 * those managers is a separate step, run when INIT_MANAGERS is sent and answered later by
 * UNINIT_MANAGERS. The three socket commands check the dynamic type of the message body and pass
 * it to the script, the protocol layer or the raw dispatcher. They hold no state, and a body they
 * cannot use ends the command without reaching a consumer.
 */
#include "app/Commands.h"

#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/View.h"
#include "scene/CustomSceneManager.h"
#include "fx/EffectManager.h"
#include "app/GameManager.h"
#include "net/LogicManager.h"
#include "app/LuaManager.h"
#include "net/NetworkManager.h"
#include "framework/ObjectPoolManager.h"
#include "plot/PlotManager.h"
#include "scene/QualityManager.h"
#include "resources/ResourceManager.h"
#include "fx/SettingManager.h"
#include "scene/ShaderManager.h"
#include "fx/SoundManager.h"
#include "framework/TaskMgr.h"
#include "framework/TimerManager.h"
#include "fx/UIEffectManager.h"
#include "fx/UIFontDirty.h"
#include "fx/UISoundManager.h"
#include "framework/ManagerName.h"
#include "framework/NotiConst.h"
#include "framework/Util.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "net/MessageDispatcher.h"
#include "net/rpc/LuaRpc.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(StartUpCommand, ControllerCommand, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(InitCommond, ControllerCommand, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(UninitCommand, ControllerCommand, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(SocketCommand, ControllerCommand, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(SocketLuaCommand, ControllerCommand, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(SocketRawCommand, ControllerCommand, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void StartUpCommand::Execute(IMessage*) {
  // The view is attached only when an object of this name exists; without one, start-up simply
  // goes on.
  if (auto gen = OvyraEngine::GameObject::Find("GlobalGenerator")) gen->AddComponent<AppView>();

  AppFacade* f = AppFacade::Instance();
  // The names are bound before any manager is added, so a notification sent from a manager's Awake
  // already has its command.
  f->RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandOf<SocketCommand>());
  f->RegisterCommand(NotiConst::DISPATCH_LUA_MESSAGE, CommandOf<SocketLuaCommand>());
  f->RegisterCommand(NotiConst::DISPATCH_RAW_MESSAGE, CommandOf<SocketRawCommand>());
  f->RegisterCommand(NotiConst::INIT_MANAGERS, CommandOf<InitCommond>());
  f->RegisterCommand(NotiConst::UNINIT_MANAGERS, CommandOf<UninitCommand>());

  // Order matters: each manager's Awake sees only the managers added before it.
  f->AddManager<EventManager>(ManagerName::Event);
  f->AddManager<LuaManager>(ManagerName::Lua);
  f->AddManager<SettingManager>(ManagerName::Setting);
  f->AddManager<SoundManager>(ManagerName::Sound);
  f->AddManager<TimerManager>(ManagerName::Timer);
  f->AddManager<NetworkManager>(ManagerName::Network);
  f->AddManager<ResourceManager>(ManagerName::Resource);
  f->AddManager<ObjectPoolManager>(ManagerName::ObjectPool);
  f->AddManager<LogicManager>(ManagerName::Logic);
  f->AddManager<GameManager>(ManagerName::Game);
  f->AddManager<EffectManager>(ManagerName::Effect);
  f->AddManager<PlotManager>(ManagerName::Plot);
  f->AddManager<ShaderManager>(ManagerName::Shader);
  f->AddManager<QualityManager>(ManagerName::Quality);
  f->AddManager<UIEffectManager>(ManagerName::UIEffect);
  f->AddManager<UISoundManager>(ManagerName::UISound);
  // The UI texts regenerate after a font rebuild, in every scene.
  OvyraEngine::Ref<OvyraEngine::GameObject> fonts = OvyraEngine::GameObject::Create("UIFontDirty");
  // Without this the object would go with the scene it was created in, and its UIFontDirty
  // component with it.
  OvyraEngine::EngineObject::DontDestroyOnLoad(fonts.Get());
  fonts->AddComponent<UIFontDirty>();
  f->AddManager<TaskMgr>(ManagerName::Task);
  f->AddManager<CustomSceneManager>(ManagerName::Scene);
}

// Kept apart from adding the managers: once StartUpCommand has finished, all of them are
// registered, so initialisation is not limited to the earlier ones as Awake is.
void InitCommond::Execute(IMessage*) { AppFacade::Instance()->InitializeManagers(); }
void UninitCommand::Execute(IMessage*) { AppFacade::Instance()->UninitializeManagers(); }

void SocketCommand::Execute(IMessage* message) {
  // A missing message or body is dropped silently; a body of the wrong type is logged below.
  if (!message || !message->Body()) return;
  auto ev = OvyraEngine::DynamicRefCast<SocketEvent>(message->Body());
  if (!ev) {
    OvyraEngine::Debug::LogError("DispatchMessage: the body is not a socket event");
    return;
  }
  // The code is boxed because script arguments travel as objects. The buffer reference goes along
  // as it is, so an event built without a buffer hands null to the script.
  Util::CallMethod("Network", "OnSocket", Util::ScriptArgs{OvyraEngine::Box(ev->eventCode), ev->buffer});
}

void SocketLuaCommand::Execute(IMessage* message) {
  if (!message) return;
  // A body that is not a byte buffer casts to null and is dropped, without the log line that
  // SocketCommand writes.
  auto buf = OvyraEngine::DynamicRefCast<Game::Network::ByteBuffer>(message->Body());
  if (!buf) return;
  // While there is no client-logic rpc object, the buffer is left unread.
  if (auto* rpc = Game::LuaRpc::LuaRpc::CltLogicLuaRpc()) rpc->UnPackProtocol(0, *buf);
}

void SocketRawCommand::Execute(IMessage* message) {
  if (!message) return;
  auto buf = OvyraEngine::DynamicRefCast<Game::Network::ByteBuffer>(message->Body());
  if (!buf) return;
  Game::Network::MessageDispatcher::CltLogicDispatcher().Dispatch(*buf);
}

}  // namespace OvyraExtend
