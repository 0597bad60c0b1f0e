/*
 * Resets the fight-over time in any case, then plays the to-fight idle if OpenToFightAction
 * allows.
 */
#include "control/LocalPlayer.h"

namespace OvyraExtend {

bool LocalPlayer::EnterFightState() {
  ResetFightOverTime(6);
  if (!OpenToFightAction) return false;
  SetAction(ActionType::Idle, static_cast<int32_t>(IdleType::ToFight), 0, 0, false, false);
  toFightEndTime = actionCompleteTime;
  return true;
}

}  // namespace OvyraExtend
