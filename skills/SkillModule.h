#pragma once
// The local player's skill casting.
namespace OvyraExtend {

class SkillModule {
 public:
  // Reach of target searches, scene units.
  static constexpr float MAX_SEARCH_TARGET_DISTANCE = 10;
};

}  // namespace OvyraExtend
