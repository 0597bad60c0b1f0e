#pragma once
// Characters a plot makes for itself: they never report positions to the server, their
// first name is their model id and their height comes from the monster table.
#include "actors/ActorKinds.h"

namespace OvyraExtend {

class PlotActor : public CustomActor {
 public:
  float GetOriBodyHeight() override;
  CommonModelType getModelType() override { return CommonModelType::Monster; }
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  // Placed at once; no move is stopped and nothing is sent.
  void SetRemotePos(float x, float z) override { SetPosition(x, z); }
};

class PlotPlayer : public Player {
 public:
  float GetOriBodyHeight() override;
  // The name only: no head title, no prefix cut.
  void SetName(const std::string& name) override { actorName = name; }
  using Player::SetName;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void SetRemotePos(float x, float z) override { SetPosition(x, z); }
  // Owners do not change a plot character's visibility.
  void CheckOwnerState(uint32_t) {}
};

}  // namespace OvyraExtend
