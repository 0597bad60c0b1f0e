#pragma once
// A teleport point of a scene: shows its model and name and tells the scripts when the
// local player steps into or out of its range.
#include "actors/ActorKinds.h"
#include "actors/SensorComponent.h"

namespace OvyraExtend {

struct GateInfo;

class GateObj : public SceneObj {
 public:
  static constexpr float GATE_CHECK_DISTANCE = 2.5f;
  // How long after a scene load an entry is not announced: the player may stand on a gate.
  static constexpr float kEnterQuietSeconds = 1.5f;
  // When the current scene became ready, on the frame clock.
  static inline float (*sceneLoadedTime)() = nullptr;

  float GetOriBodyHeight() override { return 2.2f; }
  void onMouseDown() override {}
  void InitEnd() override {}
  CommonModelType getModelType() override { return CommonModelType::Other; }
  void SetPosition(OvyraEngine::Vector3 p) override;
  using SceneObj::SetPosition;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  uint16_t GetConfigId() const { return configId; }

  OvyraEngine::Ref<SensorComponent> sensorComponent;
  bool stopHit = false;
  const GateInfo* info = nullptr;

 private:
  void OnEnter(CustomActor* a);
  void OnLeave(CustomActor* a);
};

}  // namespace OvyraExtend
