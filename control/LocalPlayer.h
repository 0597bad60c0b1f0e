#pragma once
// The local player as the registry holds it.
#include "actors/ActorKinds.h"

namespace OvyraExtend {

class LocalPlayer : public Player {
 public:
  // During auto-fight, at this distance from the start point or beyond, walk back to it.
  static inline float MaxAutoFighDist = 10;

  bool UseLocalPlayerShow() override { return true; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(10); }
  void _SetPosition(OvyraEngine::Vector3 p) override;
  using CustomActor::_SetPosition;
};

}  // namespace OvyraExtend
