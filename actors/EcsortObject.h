#pragma once
// An escort: a convoy that players guard and others may rob. Its looks, name and level come
// from a monster row; while robbed it shows an icon and cannot be attacked.
#include <cstdint>
#include <optional>

#include "actors/ActorProviders.h"
#include "actors/CustomActor.h"

namespace OvyraExtend {

class EcsortObject : public CustomActor {
 public:
  enum class DescType : int32_t { eEscortRob = 1 };

  // ----- overrides, in slot order -----
  float GetOriBodyHeight() override;
  void SetHpBarColor() override;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override { CustomActor::OnDestroy(); }
  void SetLevel(uint16_t l) override { CustomActor::SetLevel(l); }
  void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) override;

  void RefreshHeadInfo();
  void UpdateEscortDesc(int32_t descType, uint32_t value);
  void SetEscortBeRobbery(uint8_t b);
  bool IsBeRobbery() const { return beRobbery != 0; }
  bool GetTeamFightRel() const;

  std::optional<MonsterInfo> monsterInfo;
  uint8_t beRobbery = 0;
};

}  // namespace OvyraExtend
