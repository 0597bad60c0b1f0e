#pragma once
// The local player's tuning limit the start-up sets.
namespace OvyraExtend {

class LocalPlayer {
 public:
  // During auto-fight, at this distance from the start point or beyond, walk back to it.
  static inline float MaxAutoFighDist = 10;
};

}  // namespace OvyraExtend
