#include "control/LocalPlayer.h"

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"

namespace OvyraExtend {

void LocalPlayer::_SetPosition(OvyraEngine::Vector3 p) {
  CustomActor::_SetPosition(p);
  ActorMgr::UpdateLocalPlayerPosition();
}

}  // namespace OvyraExtend

namespace OvyraExtend {

uint32_t LocalPlayer::GetLockTargetId() const {
  if (lockTargetId == 0) return 0;
  CustomActor* a = ActorMgr::GetActor(lockTargetId);
  return a && !a->IsDie() ? lockTargetId : 0;
}

void LocalPlayer::SetSkillTarget(uint32_t targetId, int32_t skillId, bool lock) {
  if (targetId != skillTargetId) skillTargetLocked = lock;
  skillTargetId = targetId;
  skillTargetSkillId = skillId;
}

void LocalPlayer::ForEachTeamMemPoint(const std::function<void(uint32_t, float, float)>& fn) {
  ActorItor::ForEachTeamMemPoint(fn);
}

void LocalPlayer::SetTeamId(uint32_t id) {
  teamId = id;
  ActorItor::UpdateAllActorHPBarColor();
}

void LocalPlayer::SetFamilyId(uint32_t id) {
  familyId = id;
  ActorItor::UpdateAllActorHPBarColor();
}

}  // namespace OvyraExtend
