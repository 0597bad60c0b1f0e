#pragma once
// What the due time points do: effects, sounds, camera actions, warning areas, conditions
// and group checks. The presentation fills these bodies; as they stand each answers 0 and
// plays nothing.
#include <cstdint>

#include "skills/SkillTimeList.h"

namespace OvyraExtend {

class CustomActor;

struct FightHandle {
  using SkillContext = Game::Skill::SkillContext;
  static int32_t TakeSkillTimePointEffect(SkillContext*, CustomActor*, CustomActor*) { return 0; }
  static bool TakeSkillTimePointCondition(SkillContext*, CustomActor*, CustomActor*) { return false; }
  static bool TakeSkillTimePointGroupCheck(SkillContext*, Game::Skill::BaseSkillTimePoint*, CustomActor*,
                                           CustomActor*) {
    return false;
  }
  static void TakSkillTimePointTargetHitEffect(SkillContext*, CustomActor*, CustomActor*) {}
};

}  // namespace OvyraExtend
