#pragma once
// The local player's attack test, inline: the registry's target walks ask it for every actor
// in reach, and call it directly when the local player is of this class.
#include <map>
#include <typeinfo>

#include "actors/Monster.h"
#include "actors/PlayerAttack.h"
#include "control/LocalPlayer.h"

namespace OvyraExtend {

namespace detail {
// The extra conditions' one body, inline in the attack test.
struct ExConditions {
  uint32_t tiredValue;
  const std::map<uint8_t, int32_t>& specialTired;
  const std::map<uint16_t, bool>& forbidden;

  [[gnu::always_inline]] LocalPlayer::CheckTargetEx Of(CustomActor* actor) const {
    if (!actor) return {};
    // A plain monster, the usual target, answers through its own getters without a virtual call.
    if (typeid(*actor) == typeid(Monster)) {
      auto* m = static_cast<Monster*>(actor);
      return Judge(actor->configId, [m] { return m->Monster::IsJudgeTiredValue(); },
                   [m] { return m->Monster::GetJudgeSpcTiredType(); }, [m] { return m->Monster::GetJudgeSpcTiredValue(); });
    }
    return Judge(actor->configId, [actor] { return actor->IsJudgeTiredValue(); },
                 [actor] { return actor->GetJudgeSpcTiredType(); }, [actor] { return actor->GetJudgeSpcTiredValue(); });
  }

  template <class Tired, class SpcType, class SpcValue>
  [[gnu::always_inline]] LocalPlayer::CheckTargetEx Judge(uint16_t configId, Tired tired, SpcType spcType,
                                                          SpcValue spcValue) const {
    LocalPlayer::CheckTargetEx r;
    if (tiredValue == 0 && tired()) {
      r.code = static_cast<int32_t>(LocalPlayer::CheckTargetExCondition::eBossTiredValue);
      return r;
    }
    const uint8_t type = spcType();
    const uint8_t need = type != 0 ? spcValue() : 0;
    if (type != 0 && need != 0) {
      auto it = specialTired.find(type);
      const int32_t have = it == specialTired.end() ? 0 : it->second;
      if (have < need) {
        r.code = static_cast<int32_t>(LocalPlayer::CheckTargetExCondition::eBossTiredValue);
        r.param = type;
        return r;
      }
    }
    if (!forbidden.empty() && forbidden.count(configId) != 0)
      r.code = static_cast<int32_t>(LocalPlayer::CheckTargetExCondition::eForbitAckMonster);
    return r;
  }
};
}  // namespace detail

[[gnu::always_inline]] inline bool LocalPlayer::AttackTest(CustomActor* target, bool bCheckState) {
  if (detail::ExConditions{nTiredValue, m_specialTiredMap, forbitAckMonId}.Of(target).code != 0) return false;
  return AttackRule(target, bCheckState);
}

}  // namespace OvyraExtend
