#pragma once
// A general: a player's hero companion that borrows its looks and head rules from a monster
// row, names itself by sign and quality, and hands its special skill to the local player.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "actors/ActorProviders.h"
#include "actors/CustomActor.h"

namespace OvyraExtend {

class Wujiang : public CustomActor {
 public:
  enum class DescType : int32_t { eWuJiangQuality = 1, eWuJiangSkillId = 2, eWuJiangSkillLevel = 3, eWuJiangSign = 4 };
  // ----- overrides, in slot order -----
  float GetBodyHeight() override;
  float GetOriBodyHeight() override;
  bool CanClick() override { return false; }
  uint16_t GetSkillEffectsId() override { return monsterInfo ? monsterInfo->ModelId : 0; }
  void SetOwnerGlobalId(uint32_t id) override;
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(12); }
  bool SetVisible(bool show) override;
  void SetHpBarColor() override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  void SetLevel(uint16_t l) override { CustomActor::SetLevel(l); }
  void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) override;
  void Die(uint32_t sponsorId, bool immediately) override;
  void OnReviviscent() override;

  void UpdateWuJiangDesc(int32_t descType, uint32_t value);
  void SetWuJiangQuality(uint8_t quality);
  void SetWuJiangSign(uint8_t sign);
  void SetWuJiangSkillId(int32_t id);
  void SetWuJiangSkillLevel(int32_t lvl);
  void RefreshHeadInfo();
  void RefreshHeaderName();
  void CheckShowEffect();
  void ClearEffect();
  bool GetTeamFightRel() const;

  std::optional<WujiangInfo> wujiangInfo;
  std::optional<MonsterInfo> monsterInfo;
  OvyraEngine::Ref<EffectInstance> descEffect;
  uint8_t wujiangQuality = 0;
  int32_t skillId = 0;
  int32_t skillLevel = 0;
  uint8_t wujiangSign = 0;

 private:
  bool OwnedByLocalPlayer() const;
};

}  // namespace OvyraExtend
