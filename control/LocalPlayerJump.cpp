// The local player's jumps: the jump button's hop with its checks and cool-down, and the
// leaps of a jump trigger with their packets, hand effects and the path going on after.
#include <cmath>

#include "skills/BattleModule.h"
#include "skills/FightUtil.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "fx/EffectInstance.h"
#include "skills/AttrDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// The checks that change nothing come first. The jump is played, sent and put on cool-down only
// after a long enough landing line is found.
bool LocalPlayer::SelfJump() {
  if (IsJumping()) return false;
  if (battleModule &&
      (battleModule->GetState(BattleState::eCanNotMove) || battleModule->GetState(BattleState::eCanNotSkillMove)))
    return false;
  if (ControlRefer() < 0) return false;
  const float now = Time::time();
  // JumpCD holds the moment the next jump is allowed, not a duration; zero means that no jump has
  // set it.
  if (!Util::IsZero(JumpCD) && JumpCD > now) return false;
  if (HasPlayerState(PlayerState::eFish)) return false;
  const AttrDataProvider::JumpConfig cfg = AttrDataProvider::JumpCfg.value_or(AttrDataProvider::JumpConfig{});
  // Walk and path end before the distance is known, so a jump then refused as too short still
  // leaves the player standing.
  StopMove(true);
  cancelPathing();
  const Vector3 start = GetPositon();
  Vector3 end = start + GetDir().normalized() * cfg.nJumpFar;
  float far = cfg.nJumpFar;
  // The line may be shortened by an obstacle, so the distance is measured again. With nJumpFar 8
  // and nJumpNear 4, a line cut to 3 refuses the jump.
  if (!FightUtil::FixLineMovePoint(start, end)) far = Vector3::Distance(start, end);
  if (far < cfg.nJumpNear) return false;
  SetMountId(0);
  Player::SelfJump(start, end);
  BattleModule::SendJump(start, end);
  JumpCD = now + cfg.nJumpCD;
  return true;
}

void LocalPlayer::BigJump(const std::vector<Vector3>& destVecPos, const std::vector<int32_t>& jumpUpIndex,
                          uint8_t posSize) {
  // Under a move limit no leap starts at all, since its landing points could lie outside the
  // limit.
  if (MoveLimitActive()) return;
  Player::BigJump(destVecPos, jumpUpIndex, posSize);
}

void LocalPlayer::BigJump(const std::vector<Vector3>& destPos, const int32_t (&jumpUpIndex)[3], uint8_t posSize) {
  // Goes through the vector overload above, so the move limit applies here too.
  BigJump(destPos, std::vector<int32_t>(std::begin(jumpUpIndex), std::end(jumpUpIndex)), posSize);
}

void LocalPlayer::OnBigJump(Vector3) {
  // While this state is set, checkContinuePath and moveToNextWayPoint leave the path alone, which
  // keeps it intact for the landing.
  if (battleModule) battleModule->AddState(BattleState::eCanNotMove);
  if (ActorController* hud = GetActorController()) hud->SetCameraLogicForceFollow(true);
  // Effects of an earlier leap are destroyed first; overwriting the references would leave them
  // playing with no owner here.
  clearBigJumpEffect();
  bigJumpEffect = PlayEffectInBone(kBigJumpEffect, "Bip001 L Hand", nullptr);
  bigJumpEffect2 = PlayEffectInBone(kBigJumpEffect, "Bip001 R Hand", nullptr);
}

void LocalPlayer::OnBigJumpOne(Vector3 startPoint, Vector3 endPoint, bool lastPos, int32_t nBigJumpUpIndex) {
  BattleModule::SendBigJump(startPoint, endPoint, lastPos, static_cast<uint32_t>(nBigJumpUpIndex));
}

void LocalPlayer::OnBigJumpEnd() {
  // Must come off before walking resumes, because moveToNextWayPoint and PathTo refuse while it is
  // set.
  if (battleModule) battleModule->RemoveState(BattleState::eCanNotMove);
  clearBigJumpEffect();
  if (ActorController* hud = GetActorController()) hud->SetCameraLogicForceFollow(false);
  // A path to an area behind the jump goes on from the landing point.
  bool isSamePoint = false;
  continuePath(isSamePoint, false);
}

void LocalPlayer::clearBigJumpEffect() {
  for (Ref<EffectInstance>* e : {&bigJumpEffect, &bigJumpEffect2}) {
    if (Alive(*e)) (*e)->Destory();
    *e = nullptr;
  }
}

}  // namespace OvyraExtend
