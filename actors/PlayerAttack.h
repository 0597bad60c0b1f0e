#pragma once
// Player::CanAttack's rule, inline: the local player's override runs it for every actor in
// reach of a target walk, so the common monster target is decided without a call.
#include "actors/ActorMgr.h"
#include "actors/EcsortObject.h"
#include "skills/FightUtil.h"
#include "actors/Monster.h"
#include "actors/Player.h"

namespace OvyraExtend {

[[gnu::always_inline]] inline bool Player::AttackRule(CustomActor* target, bool bCheckState) {
  // The relation of the own camp to the target's, as FightUtil::GetCampInfo gives it.
  auto CampOf = [this](const CustomActor* t) {
    return FightUtil::GetCampRelation(static_cast<uint8_t>(campId), static_cast<uint8_t>(t->GetCampId()));
  };
  if (!AttackableTarget(target, bCheckState)) return false;
  if (target->actorType == ActorType::eEscort)
    if (auto* e = KindCast<EcsortObject>(target); e && e->IsBeRobbery()) return false;
  if (target->ownGlobalId != 0)
    if (CustomActor* owner = ActorMgr::GetActor(target->ownGlobalId)) target = owner;
  if (target == this) return false;
  switch (target->actorType) {
    case ActorType::eMonster:
      if (auto* m = KindCast<Monster>(target); m && m->MonsterCantSelecteState()) return false;
      return CampOf(target) == CampInfo::Enemy;
    case ActorType::eArenaRobot:
    case ActorType::eWujiang:
      return CampOf(target) == CampInfo::Enemy;
    case ActorType::ePlayer:
    case ActorType::eEscort:
      return AttackRuleOfPlayers(target);
    default:
      return false;
  }
}

}  // namespace OvyraExtend
