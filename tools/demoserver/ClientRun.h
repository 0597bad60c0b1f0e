#pragma once
// Ends one in-process run of the client, as between two starts of it: everything but the
// files on disk goes. Shared by the start-up tests and the start-up benchmark.
#include "app/framework/DataManager.h"
#include "app/framework/Facade.h"
#include "app/Main.h"
#include "app/framework/ManagerName.h"
#include "app/LuaManager.h"
#include "app/framework/TaskMgr.h"
#include "engine/Engine.h"
#include "resources/ResourceLoaderManager.h"
#include "script_bridge/LuaTimer.h"
#include "ui/UIPools.h"

namespace OvyraTools {

inline void EndClientRun() {
  using namespace OvyraExtend;
  using OvyraEngine::Alive;
  // The script host is closed first, as the client's own end does through the managers.
  if (auto lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua); Alive(lua)) {
    if (auto tasks = AppFacade::Instance()->GetManager<TaskMgr>(ManagerName::Task); Alive(tasks)) tasks->Release();
    if (lua->svr) lua->svr->joinBind();
    if (lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
  }
  Korvalith::LuaTimer::init();
  AppFacade::Shutdown();
  OvyraEngine::Engine::Reset();
  Main::ResetStatics();
  Game::ResourceLoader::ResourceLoaderManager::ResetState();
  DataManager::Reset();
  ResetUIPools();
  OvyraEngine::Engine::Frame(0.016f);
}

}  // namespace OvyraTools
