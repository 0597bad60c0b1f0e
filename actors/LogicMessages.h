#pragma once
// The handlers of the raw client-logic messages that create, move and describe actors, and
// the world the logic manager (net/) reaches through its one interface.
#include <cstdint>

#include "net/LogicManager.h"

namespace OvyraExtend::LogicMessages {

// The world as the logic manager sees it: the handler table, the registry, the local player,
// the scene table and the scene's camera, light, map panel and float tips.
class World : public ILogicWorld {
 public:
  RawHandler HandlerOf(uint32_t id) const override;
  std::shared_ptr<MateScene> NewMateScene() override;
  void ConnectMonDie(LogicManager* lm, bool on) override;
  void ClearWorld() override;
  bool ActorExists(uint32_t globalId) const override;
  std::optional<OvyraEngine::Vector2> LocalPlayerPlanePos() const override;
  void ClearActors() override;
  void LocalSwitchScene(int32_t oldId, int32_t newId) override;
  void LocalMateReady(float x, float y) override;
  void KeepSceneObjects() override;
  void LoadSceneTriggers(int32_t sceneId) override;
  void LocalReadyForRun() override;
  void LocalRenderForRun() override;
  void StopAutoFight() override;
  void MapCameraAngle(float yaw) override;
  std::optional<std::string> SceneFileName(int32_t sceneId) const override;
  bool SceneCameraTop(int32_t sceneId) const override;
  bool WeatherRains(int32_t weatherId) const override;
  IFollowCamera* FollowCamera(OvyraEngine::GameObject* root, bool add) override;
  OvyraEngine::Light* SceneDirectLight() const override;
  void InitFloatTipInfo(OvyraEngine::GameObject* panel) override;
};

// Installs the world into the logic manager.
void Install();
// The registry cleared and the local player torn down (the end of a connection).
void ClearWorld();
// The handler of an id, or null for the ids that read nothing.
LogicManager::RawHandler HandlerOf(uint32_t id);
// How many protocol errors (a message naming an actor of another kind) were dropped.
uint64_t DroppedCount();
// Message 13 (an actor announced) for a caller that may have no buffer: then it logs
// "syncActorDesc buffer is null" and does nothing.
void syncActorDesc(LogicManager& lm, LogicManager::ByteBuffer* b);

}  // namespace OvyraExtend::LogicMessages
