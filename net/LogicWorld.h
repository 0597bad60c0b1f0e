#pragma once
// What the logic manager asks of the world above it. The world tier implements it once
// (`LogicMessages`) and installs it at start; until then the manager runs as if the world
// were empty: no handlers, no actors, no local player, no scene rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Math.h"

namespace OvyraExtend {

namespace Game::Network {
class ByteBuffer;
}

class LogicManager;
class MateScene;

// The follow camera on the camera rig's root (the local player's control supplies it).
class IFollowCamera {
 public:
  virtual ~IFollowCamera() = default;
  virtual void ResetInitParam() = 0;
  virtual void SetTargetRootOffY(float y) = 0;
  virtual void Rotate(OvyraEngine::Vector3 axis, float angle) = 0;
  virtual void SetTargetRot(OvyraEngine::Vector3 euler, float time) = 0;
  virtual void ForceFollow() = 0;
};

class ILogicWorld {
 public:
  using RawHandler = void (*)(LogicManager&, Game::Network::ByteBuffer&);
  virtual ~ILogicWorld() = default;

  // ----- the connection -----
  // The handler of a raw message id; null reads nothing.
  virtual RawHandler HandlerOf(uint32_t id) const = 0;
  // A new connection's walk grid, empty until a map loads into it.
  virtual std::shared_ptr<MateScene> NewMateScene() = 0;
  // Connects (true) or disconnects the monster class's death notice to this manager.
  virtual void ConnectMonDie(LogicManager* lm, bool on) = 0;
  // The registry cleared and the local player torn down.
  virtual void ClearWorld() = 0;
  virtual bool ActorExists(uint32_t globalId) const = 0;
  // Empty without a local player.
  virtual std::optional<OvyraEngine::Vector2> LocalPlayerPlanePos() const = 0;

  // ----- the scene hooks -----
  virtual void ClearActors() = 0;
  virtual void LocalSwitchScene(int32_t oldId, int32_t newId) = 0;
  // Places the local player at the entry point and tells it the walk grid is there.
  virtual void LocalMateReady(float x, float y) = 0;
  // Keeps the scene objects the scene's helpers use (its main light); the last step of a
  // ready scene.
  virtual void KeepSceneObjects() = 0;
  virtual void LoadSceneTriggers(int32_t sceneId) = 0;
  virtual void LocalReadyForRun() = 0;
  virtual void LocalRenderForRun() = 0;
  virtual void StopAutoFight() = 0;
  // Told the camera rig's yaw when a scene is ready.
  virtual void MapCameraAngle(float yaw) = 0;

  // ----- the scene table, the camera rig, weather and the float tips -----
  // The scene file of a map; empty without a row.
  virtual std::optional<std::string> SceneFileName(int32_t sceneId) const = 0;
  // Whether a map's row asks for the camera from the top.
  virtual bool SceneCameraTop(int32_t sceneId) const = 0;
  // Whether the weather row of an id rains; false without a row.
  virtual bool WeatherRains(int32_t weatherId) const = 0;
  // The follow camera of the rig root; with add, one is added when the root has none.
  virtual IFollowCamera* FollowCamera(OvyraEngine::GameObject* root, bool add) = 0;
  // The light of the current scene's directional light; null when it has none.
  virtual OvyraEngine::Light* SceneDirectLight() const = 0;
  // The float tips read their layout from the new float-tip layer.
  virtual void InitFloatTipInfo(OvyraEngine::GameObject* panel) = 0;
};

// The world before one is installed; also the base of test worlds that answer a few calls.
class EmptyLogicWorld : public ILogicWorld {
 public:
  RawHandler HandlerOf(uint32_t) const override { return nullptr; }
  std::shared_ptr<MateScene> NewMateScene() override { return nullptr; }
  void ConnectMonDie(LogicManager*, bool) override {}
  void ClearWorld() override {}
  bool ActorExists(uint32_t) const override { return false; }
  std::optional<OvyraEngine::Vector2> LocalPlayerPlanePos() const override { return std::nullopt; }
  void ClearActors() override {}
  void LocalSwitchScene(int32_t, int32_t) override {}
  void LocalMateReady(float, float) override {}
  void KeepSceneObjects() override {}
  void LoadSceneTriggers(int32_t) override {}
  void LocalReadyForRun() override {}
  void LocalRenderForRun() override {}
  void StopAutoFight() override {}
  void MapCameraAngle(float) override {}
  std::optional<std::string> SceneFileName(int32_t) const override { return std::nullopt; }
  bool SceneCameraTop(int32_t) const override { return false; }
  bool WeatherRains(int32_t) const override { return false; }
  IFollowCamera* FollowCamera(OvyraEngine::GameObject*, bool) override { return nullptr; }
  OvyraEngine::Light* SceneDirectLight() const override { return nullptr; }
  void InitFloatTipInfo(OvyraEngine::GameObject*) override {}
};

}  // namespace OvyraExtend
