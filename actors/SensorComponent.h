#pragma once
// A range test around an actor: tells who steps into and out of it.
#include <functional>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "engine/Component.h"

namespace OvyraExtend {

class SensorComponent final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(SensorComponent)
 public:
  using ActorEnter = std::function<void(CustomActor*)>;
  using ActorLeave = std::function<void(CustomActor*)>;
  using CheckOption = ActorMgr::CheckOption;

  ActorEnter OnActorEnter;
  ActorLeave OnActorLeave;
  double checkTime = 500;
  // Held, so that a sensor ticking in the frame its owner went away still finds it.
  OvyraEngine::Ref<CustomActor> actor;
  std::vector<OvyraEngine::Ref<CustomActor>> customActor;
  float distance = 0;
  CheckOption eCheckOption = CheckOption::eLocalPlayer;
  bool manaulUpdate = false;

  void SetSensorInfo(CustomActor* owner, float range) {
    actor = OvyraEngine::Ref<CustomActor>(owner);
    distance = range;
  }
  void SetCheckTime(double t) { checkTime = t; }
  void SetCheckOption(CheckOption o) { eCheckOption = o; }
  void SetManualUpdate() { manaulUpdate = true; }
  void ManaulUpdate() { Check(); }
  // The wider nearness test: within twice the range.
  bool CheckDistance(CustomActor* a) const;
  bool IsInside(const CustomActor* a) const;

 protected:
  void Update() override;
  void OnDisable() override { customActor.clear(); }
  void OnDestroy() override;

 private:
  void Check();
  void Test(CustomActor* a, bool inside);
  // Actors found inside by one check, with their ids, reused between checks.
  std::vector<std::pair<CustomActor*, uint32_t>> entering_;
};

}  // namespace OvyraExtend
