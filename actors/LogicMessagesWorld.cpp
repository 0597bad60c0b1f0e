// The world the logic manager reaches: the actors, the local player and the scene's tables,
// camera, light, map panel and float tips.
#include "actors/ActorMgr.h"
#include "actors/LogicMessages.h"
#include "actors/Monster.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "framework/DataManager.h"
#include "scene/MapComponent.h"
#include "scene/MateScene.h"
#include "scene/SceneDataProvider.h"
#include "scene/SceneWeatherUtil.h"
#include "ui/UIPools.h"

namespace OvyraExtend::LogicMessages {

using namespace OvyraEngine;

namespace {
LocalPlayer* Me() { return ActorMgr::localPlayer.Get(); }

const SceneInfo* SceneRow(int32_t id) {
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  return p ? p->GetSceneInfo(id) : nullptr;
}

// The logic manager's subscription to the death notice. A reset empties the notice and
// starts its ids over, so the id goes too: kept, it would remove a later subscriber.
size_t gMonDieSubscription = 0;
const bool kLogicMessagesWorldDefaultsKept =
    ProcessState::KeepDefaults("death notice subscription", ProcessState::Layer::World, gMonDieSubscription);
}  // namespace

ILogicWorld::RawHandler World::HandlerOf(uint32_t id) const { return LogicMessages::HandlerOf(id); }

std::shared_ptr<MateScene> World::NewMateScene() { return std::make_shared<MateScene>(); }

// One subscription for the one logic manager, whichever world object connects it; other
// subscribers of the death notice stay.
void World::ConnectMonDie(LogicManager* lm, bool on) {
  size_t& subscription = gMonDieSubscription;
  if (subscription != 0) Monster::OnMonDie.Remove(subscription);
  subscription = on ? Monster::OnMonDie.Add([lm](uint16_t id, float x, float y) { lm->MonDieHandle(id, x, y); }) : 0;
}

void World::ClearWorld() { LogicMessages::ClearWorld(); }

bool World::ActorExists(uint32_t globalId) const { return ActorMgr::GetActor(globalId) != nullptr; }

std::optional<Vector2> World::LocalPlayerPlanePos() const {
  if (LocalPlayer* me = Me()) return me->GetPlanePositon();
  return std::nullopt;
}

void World::ClearActors() { ActorMgr::Clear(); }

void World::LocalSwitchScene(int32_t oldId, int32_t newId) {
  if (LocalPlayer* me = Me()) me->OnSwitchScene(oldId, newId);
}

void World::LocalMateReady(float x, float y) {
  if (LocalPlayer* me = Me()) {
    me->SetPosition(x, y);
    me->ReSetFlyBackPositon();
    me->OnMateReady();
  }
}

// The scene's directional light is the object of that name, kept while the scene is shown.
void World::KeepSceneObjects() { SceneWeatherUtil::sceneDirectLight = GameObject::Find("Directional light"); }

void World::LoadSceneTriggers(int32_t sceneId) { ActorMgr::LoadSceneTriggers(sceneId); }

void World::LocalReadyForRun() {
  if (LocalPlayer* me = Me()) me->OnReadyForRun();
}

void World::LocalRenderForRun() {
  if (LocalPlayer* me = Me()) me->OnRenderForRun();
}

void World::StopAutoFight() {
  if (LocalPlayer* me = Me()) me->StopAutoFight();
}

void World::MapCameraAngle(float yaw) { MapComponent::SetCameraAngle(yaw); }

std::optional<std::string> World::SceneFileName(int32_t sceneId) const { return SceneDataProvider::SceneFileOf(sceneId); }

bool World::SceneCameraTop(int32_t sceneId) const {
  const SceneInfo* info = SceneRow(sceneId);
  return info && info->bCameraTop;
}

bool World::WeatherRains(int32_t weatherId) const {
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  const SceneWeatherDefine* row = p ? p->GetSceneWeatherDefine(weatherId) : nullptr;
  return row && row->bRain;
}

IFollowCamera* World::FollowCamera(GameObject* root, bool add) {
  Ref<AttachCamera> a = root->GetComponent<AttachCamera>();
  if (!a && add) a = root->AddComponent<AttachCamera>();
  return a.Get();
}

Light* World::SceneDirectLight() const {
  GameObject* g = SceneWeatherUtil::sceneDirectLight.Get();
  return Alive(g) ? g->GetComponent<Light>().Get() : nullptr;
}

void World::InitFloatTipInfo(GameObject*) { PanelFloatTip::InitFloatTipInfo(); }

void Install() {
  static World world;
  LogicManager::SetWorld(&world);
}

}  // namespace OvyraExtend::LogicMessages
