#include "app/Commands.h"

#include "app/EventManager.h"
#include "app/Facade.h"
#include "app/View.h"
#include "app/managers/CustomSceneManager.h"
#include "app/managers/EffectManager.h"
#include "app/managers/GameManager.h"
#include "app/managers/LogicManager.h"
#include "app/managers/LuaManager.h"
#include "app/managers/NetworkManager.h"
#include "app/managers/ObjectPoolManager.h"
#include "app/managers/PlotManager.h"
#include "app/managers/QualityManager.h"
#include "app/managers/ResourceManager.h"
#include "app/managers/SettingManager.h"
#include "app/managers/ShaderManager.h"
#include "app/managers/SoundManager.h"
#include "app/managers/TaskMgr.h"
#include "app/managers/TimerManager.h"
#include "app/managers/UIEffectManager.h"
#include "app/managers/UISoundManager.h"
#include "app/ManagerName.h"
#include "app/NotiConst.h"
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
  if (auto gen = OvyraEngine::GameObject::Find("GlobalGenerator")) gen->AddComponent<AppView>();

  AppFacade* f = AppFacade::Instance();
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
  f->AddManager<TaskMgr>(ManagerName::Task);
  f->AddManager<CustomSceneManager>(ManagerName::Scene);
}

void InitCommond::Execute(IMessage*) { AppFacade::Instance()->InitializeManagers(); }
void UninitCommand::Execute(IMessage*) { AppFacade::Instance()->UninitializeManagers(); }

void SocketCommand::Execute(IMessage* message) {
  if (!message || !message->Body()) return;
  // Script calls by module and function name arrive with the script bridge; until then the
  // event has nowhere to go.
  OvyraEngine::Debug::Log("DispatchMessage: no script layer to hand the socket event to");
}

void SocketLuaCommand::Execute(IMessage* message) {
  if (!message) return;
  auto buf = OvyraEngine::DynamicRefCast<Game::Network::ByteBuffer>(message->Body());
  if (!buf) return;
  if (auto* rpc = Game::LuaRpc::LuaRpc::CltLogicLuaRpc()) rpc->UnPackProtocol(0, *buf);
}

void SocketRawCommand::Execute(IMessage* message) {
  if (!message) return;
  auto buf = OvyraEngine::DynamicRefCast<Game::Network::ByteBuffer>(message->Body());
  if (!buf) return;
  Game::Network::MessageDispatcher::CltLogicDispatcher().Dispatch(*buf);
}

}  // namespace OvyraExtend
