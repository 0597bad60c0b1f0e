#pragma once
// Watches the actors near its owner: an actor coming within the radius is entered once,
// one going beyond it is left once. The enter and leave handlers may call scripts that add
// or remove actors, the owner among them, so each frame walks a snapshot and skips actors
// that went meanwhile.
#include <cstdint>
#include <functional>
#include <vector>

#include "actors/ActorMgr.h"
#include "engine/Component.h"

namespace OvyraExtend {

class CustomActor;

class SensorComponent final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(SensorComponent)
 public:
  using ActorHandler = std::function<void(CustomActor*)>;
  void SetSensorInfo(CustomActor* owner, float radius);
  void SetCheckOption(ActorMgr::CheckOption option) { checkOption = option; }
  void SetRadius(float radius) { this->radius = radius; }
  float Radius() const { return radius; }
  // Within twice the radius of the owner.
  bool CheckDistance(CustomActor* actor) const;
  bool Contains(uint32_t globalId) const;
  // One pass over the watched actors (each frame).
  void CheckActors();

  ActorHandler OnActorEnter;
  ActorHandler OnActorLeave;

 protected:
  void Update() override { CheckActors(); }
  void OnDisable() override;

 private:
  CustomActor* owner = nullptr;
  float radius = 0;
  ActorMgr::CheckOption checkOption = ActorMgr::CheckOption::eLocalPlayer;
  std::vector<uint32_t> inList;
};

}  // namespace OvyraExtend
