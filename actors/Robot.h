#pragma once
// Player copies the server drives: arena robots (two sides, or a statue to talk to in camp 0)
// and offline players.
#include <cstdint>

#include "actors/Player.h"

namespace OvyraExtend {

class ArenaRobot : public Player {
 public:
  static constexpr float kDissolveSeconds = 2.5f;

  // ----- overrides, in slot order -----
  bool UseLocalPlayerShow() override { return campId == CampDefine::PvpA; }
  void SetHpBarColor() override;
  void SetCampId(CampDefine camp) override;
  void Die(uint32_t sponsorId, bool immediately) override;
  void OnReviviscent() override;
  // A robot has no owner rules.
  void CheckOwnerState(uint32_t) override {}
};

class OffLinePlayer : public ArenaRobot {
 public:
  // Always the friendly colour, whatever the camp.
  void SetHpBarColor() override;
};

}  // namespace OvyraExtend
