#pragma once
// What the due time points do: effects, sounds, camera actions, warning areas, conditions
// and group checks. These bodies answer 0 and play nothing; the presentation's own bodies
// replace them.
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
