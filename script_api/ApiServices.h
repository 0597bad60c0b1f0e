#pragma once
// What the script API's functions look up: the running managers by name, the local player,
// the scene tables and the follow camera on the rig.
#include "actors/ActorMgr.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/core/Exception.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "net/LogicManager.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend::ApiServices {

// The live manager of that name, failing as the bound function's error when it is missing.
template <class M>
M& Need(const char* name) {
  M* m = AppFacade::LiveManager<M>(name);
  if (!m) throw OvyraEngine::NullReferenceException(std::string("no ") + name);
  return *m;
}

inline LocalPlayer* Me() { return OvyraEngine::Alive(ActorMgr::localPlayer) ? ActorMgr::localPlayer.Get() : nullptr; }

inline AttachCamera* Follow() {
  if (!OvyraEngine::Alive(LogicManager::cameraRoot)) return nullptr;
  OvyraEngine::Ref<AttachCamera> c = LogicManager::cameraRoot->GetComponent<AttachCamera>();
  return OvyraEngine::Alive(c) ? c.Get() : nullptr;
}

inline const SceneDataProvider& Scenes() {
  if (!DataManager::sceneDataProvider) throw OvyraEngine::NullReferenceException("no scene tables");
  return *DataManager::sceneDataProvider;
}

}  // namespace OvyraExtend::ApiServices
