#include "tests/support/ClientScriptState.h"

#include "actors/ActorMgr.h"
#include "app/Commands.h"
#include "app/LuaManager.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "framework/ManagerName.h"
#include "fx/ActorShowImageUtil.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "tests/bindings/ClientLists.h"
#include "tests/support/SourceTree.h"

namespace OvyraTest {

SamplesHttpServer::SamplesHttpServer() { http().set_mount_point("/", SamplesDir().string()); }

bool SamplesHttpServer::Start() {
  if (!started_) started_ = LocalHttpServer::Start();
  return started_;
}

ClientScriptState::ClientScriptState() {
  OvyraEngine::ProcessState::ResetAll();
  OvyraEngine::Engine::Reset();
  OvyraEngine::PlayerPrefs::Open((tmp / "prefs.dat").string());
  client.host = OvyraEngine::GameObject::Create("GameManager");
  client.facade = OvyraExtend::AppFacade::Instance();
  OvyraExtend::StartUpCommand().Execute(nullptr);
  lua_ = client.Manager<OvyraExtend::LuaManager>(OvyraExtend::ManagerName::Lua);
  if (!lua_ || !lua_->luaState) throw std::runtime_error("the script manager made no script state");
  L = lua_->luaState->L();
  Korvalith::KorvalithObject::init(L);
  RegisterClientLists(L);
  OvyraExtend::Export2Lua::Export(L);
  OvyraExtend::ActorShowImageUtil::Export(L);
  lua_settop(L, 0);
}

ClientScriptState::~ClientScriptState() {
  if (lua_ && lua_->luaState && !lua_->luaState->IsClosed()) lua_->luaState->Dispose();
  OvyraExtend::ActorMgr::localPlayer = nullptr;
  http.Stop();
  OvyraEngine::ProcessState::ResetAll();
  OvyraEngine::Engine::Reset();
}

OvyraExtend::LocalPlayer* ClientScriptState::LocalPlayer() {
  using OvyraExtend::ActorMgr;
  if (ActorMgr::localPlayer) return ActorMgr::localPlayer.Get();
  ActorMgr::localPlayerId = kLocalPlayerId;
  auto me = OvyraEngine::MakeRef<OvyraExtend::LocalPlayer>();
  if (!me->Init(OvyraExtend::ActorType::ePlayer, kLocalPlayerId, 1, 0))
    throw std::runtime_error("the local player could not be made");
  ActorMgr::localPlayer = me;
  return me.Get();
}

}  // namespace OvyraTest
