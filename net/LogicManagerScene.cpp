// The logic manager's part in a map change: the world cleared on a switch, the camera rig
// kept or rebuilt when the walk grid is ready, and the map's own state once it is shown.
#include "framework/ManagerName.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

namespace {
const SceneEventArgs* Args(EventArgs* a) { return dynamic_cast<const SceneEventArgs*>(a); }

template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}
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
  Call(sceneWorld.clearActors);
  const SceneEventArgs* args = Args(a);
  if (args && args->newSceneId != 0) Call(sceneWorld.localSwitchScene, args->oldSceneId, args->newSceneId);
}

void LogicManager::OnMateReady(OvyraEngine::Object*, EventArgs* a) {
  const SceneEventArgs* args = Args(a);
  if (!args || args->newSceneId == 0) return;
  const int32_t previous = sceneId;
  if (previous == 0) {
    nLastMiddleCameraZ = nNormalMiddleCameraZ;
    CreateSceneCameraRoot();
  } else {
    if (sceneCameraTop && sceneCameraTop(previous)) nLastMiddleCameraZ = nNormalMiddleCameraZ;
    auto file = [](int32_t id) { return sceneWorld.sceneFileName ? sceneWorld.sceneFileName(id) : std::nullopt; };
    if (file(previous) != file(args->newSceneId) || !Alive(cameraRoot)) {
      CreateSceneCameraRoot();
    } else if (IFollowCamera* f = followCamera ? followCamera(cameraRoot.Get(), false) : nullptr) {
      // The same scene file stays loaded, and with it the rig.
      f->ResetInitParam();
    }
  }
  TryCreateAndRefreshCamera(args->newSceneId);
  Call(sceneWorld.localMateReady, static_cast<float>(args->x), static_cast<float>(args->y));
}

void LogicManager::OnSceneReady(OvyraEngine::Object*, EventArgs* a) {
  const SceneEventArgs* args = Args(a);
  sceneId = args ? args->newSceneId : 0;
  if (sceneId == 0) return;
  Call(sceneWorld.loadSceneTriggers, sceneId);
  Call(sceneWorld.localReadyForRun);
  if (mapCameraAngle && Alive(cameraRoot)) mapCameraAngle(cameraRoot->transform()->eulerAngles().y);
  Call(sceneWorld.localRenderForRun);
  Call(sceneWorld.keepSceneObjects);
}

void LogicManager::OnSameSceneChange() { Call(sceneWorld.stopAutoFight); }

}  // namespace OvyraExtend
