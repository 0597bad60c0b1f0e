#pragma once
// Ends one in-process run of the client, as between two starts of it: everything but the
// files on disk goes. Shared by the start-up tests and the start-up benchmark.
#include "app/LuaManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/TaskMgr.h"
#include "engine/Engine.h"
#include "engine/core/ProcessState.h"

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
  OvyraEngine::ProcessState::ResetAll();
  OvyraEngine::Engine::Frame(0.016f);
}

}  // namespace OvyraTools
