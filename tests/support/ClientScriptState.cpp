#include "tests/support/ClientScriptState.h"

#include <cstdlib>
#include <string_view>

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

SamplesHttpServer::SamplesHttpServer() {
  http().set_mount_point("/", SamplesDir().string());
  // One request to a connection: a connection the web client keeps open would hold the
  // server's stop for its keep-alive time.
  http().set_keep_alive_max_count(1);
}

bool SamplesHttpServer::Start() {
  if (!started_) started_ = LocalHttpServer::Start();
  return started_;
}

namespace {
const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                                       "all_proxy", "NO_PROXY", "no_proxy"};
}  // namespace

ClientScriptState::LoopbackOnly::LoopbackOnly() {
  for (const char* name : kProxyVariables) {
    const char* was = std::getenv(name);
    saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    const bool exempt = std::string_view(name) == "NO_PROXY" || std::string_view(name) == "no_proxy";
    setenv(name, exempt ? "127.0.0.1,localhost" : "http://127.0.0.1:9", 1);
  }
}

ClientScriptState::LoopbackOnly::~LoopbackOnly() {
  for (const auto& [name, value] : saved_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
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
