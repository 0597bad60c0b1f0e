/*
 * Colours the health bar of server-driven player copies by camp and hides their head info between
 * death and revival. A camp change recolours the bar, except that camp None hides it and asks a
 * script whether the robot can be talked to.
 */
#include "actors/Robot.h"

#include "framework/Util.h"
#include "engine/core/Boxed.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

// Does nothing before the title component exists; a camp not listed keeps the colour the bar has.
void ArenaRobot::SetHpBarColor() {
  if (!headTitleComp) return;
  switch (campId) {
    case CampDefine::Player:
    case CampDefine::PvpA:
      headTitleComp->SetHpBarColor(HpBarType::eGreen);
      break;
    case CampDefine::Monster:
    case CampDefine::PvpB:
      headTitleComp->SetHpBarColor(HpBarType::eRed);
      break;
    default:
      break;
  }
}

void ArenaRobot::SetCampId(CampDefine camp) {
  Player::SetCampId(camp);
  if (camp != CampDefine::None) {
    SetHpBarColor();
    return;
  }
  // Camp 0: a statue the player may talk to.
  if (headTitleComp) ShowHp(false);
  Util::PCallMethod("BigCrossModule", "CheckCanTalk", Util::ScriptArgs{OvyraEngine::Box(globalId_)});
}

void ArenaRobot::Die(uint32_t sponsorId, bool immediately) {
  Player::Die(sponsorId, immediately);
  ShowHeadInfo(false);
  startMaterialDissolve(kDissolveSeconds, nullptr);
}

void ArenaRobot::OnReviviscent() {
  Player::OnReviviscent();
  ShowHeadInfo(true);
}

void OffLinePlayer::SetHpBarColor() {
  if (headTitleComp) headTitleComp->SetHpBarColor(HpBarType::eGreen);
}

}  // namespace OvyraExtend
