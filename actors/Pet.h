#pragma once
// A pet: a companion of its owner, looking like a row of the monster table, named after
// its owner in the head title, never clicked.
#include <cstdint>
#include <string>

#include "actors/CustomActor.h"
#include "actors/MonsterData.h"

namespace OvyraExtend {

class Pet : public CustomActor {
 public:
  enum class DescType : uint8_t { eOwnerGlobalId = 1, eShowBodyId, eQuaValue, eSkillEffect };
  enum class PetSkillEffectState : uint8_t { eNone = 0, eEffect = 1 };

  // ----- overrides, in the base's slot order -----
  float GetBodyHeight() override;
  float GetOriBodyHeight() override;
  bool CanClick() override { return false; }
  uint16_t GetSkillEffectsId() override { return monsterInfo ? monsterInfo->ModelId : 0; }
  void SetOwnerGlobalId(uint32_t id) override;
  bool SetVisible(bool show) override;
  std::string GetHeadIconPath(std::string& headIconName) override;
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) override;

  void UpdatePetDesc(DescType descType, uint32_t value);
  void SetPetBodyId(uint16_t id);
  void SetPetQuaValue(uint16_t v);
  void SetPetSkillEffect(uint8_t v);
  void RefreshHeaderName();

  const MonsterInfo* monsterInfo = nullptr;
  uint16_t petBodyId = 0;
  uint16_t petQuaValue = 0;
  uint8_t petSkillEffect = 0;
  OvyraEngine::Ref<EffectInstance> effect;
};

}  // namespace OvyraExtend
