// The logic manager's part in a map change: the world cleared on a switch, the camera rig
// kept or rebuilt when the walk grid is ready, and the map's own state once it is shown.
#include "framework/ManagerName.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

namespace {
const SceneEventArgs* Args(EventArgs* a) { return dynamic_cast<const SceneEventArgs*>(a); }
}  // namespace

void LogicManager::SceneListeners(bool add) {
  EventManager* events = get_EventMgr<EventManager>();
  if (!events) return;
  const std::pair<const char*, void (LogicManager::*)(OvyraEngine::Object*, EventArgs*)> hooks[] = {
      {"OnSwitchScene", &LogicManager::OnSwitchScene},
      {"OnSceneReady", &LogicManager::OnSceneReady},
      {"OnMateReady", &LogicManager::OnMateReady},
      {"InitMainScene", &LogicManager::InitMainScene},
  };
  for (const auto& [name, method] : hooks) {
    EventHandler h = EventHandler::Bind(this, method);
    if (add)
      events->AddEventListener(name, h);
    else
      events->RemoveEventListener(name, h);
  }
}

void LogicManager::OnSwitchScene(OvyraEngine::Object*, EventArgs* a) {
  World().ClearActors();
  const SceneEventArgs* args = Args(a);
  if (args && args->newSceneId != 0) World().LocalSwitchScene(args->oldSceneId, args->newSceneId);
}

void LogicManager::OnMateReady(OvyraEngine::Object*, EventArgs* a) {
  const SceneEventArgs* args = Args(a);
  if (!args || args->newSceneId == 0) return;
  ILogicWorld& world = World();
  const int32_t previous = sceneId;
  if (previous == 0) {
    nLastMiddleCameraZ = nNormalMiddleCameraZ;
    CreateSceneCameraRoot();
  } else {
    if (world.SceneCameraTop(previous)) nLastMiddleCameraZ = nNormalMiddleCameraZ;
    if (world.SceneFileName(previous) != world.SceneFileName(args->newSceneId) || !Alive(cameraRoot)) {
      CreateSceneCameraRoot();
    } else if (IFollowCamera* f = world.FollowCamera(cameraRoot.Get(), false)) {
      // The same scene file stays loaded, and with it the rig.
      f->ResetInitParam();
    }
  }
  TryCreateAndRefreshCamera(args->newSceneId);
  world.LocalMateReady(static_cast<float>(args->x), static_cast<float>(args->y));
}

void LogicManager::OnSceneReady(OvyraEngine::Object*, EventArgs* a) {
  const SceneEventArgs* args = Args(a);
  sceneId = args ? args->newSceneId : 0;
  if (sceneId == 0) return;
  // The scene's own objects are kept last, once the local player runs in it.
  ILogicWorld& world = World();
  world.LoadSceneTriggers(sceneId);
  world.LocalReadyForRun();
  if (Alive(cameraRoot)) world.MapCameraAngle(cameraRoot->transform()->eulerAngles().y);
  world.LocalRenderForRun();
  world.KeepSceneObjects();
}

void LogicManager::OnSameSceneChange() { World().StopAutoFight(); }

}  // namespace OvyraExtend
