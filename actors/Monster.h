#pragma once
// A monster: its row of the monster table gives model, size, head rules, appearance, hurt
// sound and the flag bits the battle code asks about.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actors/CustomActor.h"
#include "actors/MonsterData.h"

namespace OvyraExtend {

// The death notice: table id and the point the UI camera sees it at. Every subscriber is
// called in the order it was added.
struct MonsterDieEvent {
  using Handle = std::function<void(uint16_t, float, float)>;
  std::vector<std::pair<size_t, Handle>> handlers;
  size_t nextId = 1;
  size_t Add(Handle h) {
    handlers.emplace_back(nextId, std::move(h));
    return nextId++;
  }
  void Remove(size_t id) { std::erase_if(handlers, [&](const auto& p) { return p.first == id; }); }
  void Clear() { handlers.clear(); }
  explicit operator bool() const { return !handlers.empty(); }
  void operator()(uint16_t id, float x, float y) const {
    auto copy = handlers;  // a handler may remove itself
    for (auto& [key, h] : copy)
      if (h) h(id, x, y);
  }
  // Assigning replaces every subscriber with one (null: none).
  MonsterDieEvent& operator=(Handle h) {
    handlers.clear();
    if (h) Add(std::move(h));
    return *this;
  }
  MonsterDieEvent& operator=(std::nullptr_t) {
    handlers.clear();
    return *this;
  }
};

class Monster : public CustomActor {
 public:
  enum class DescType : uint8_t { eOwnerGlobalId = 1, eMonsterState, eMonFollowerId, eDynamicValue, eShowHeadImg };
  enum class MonsterType : int32_t { eOfficialArrest = 1, eMarryMon = 2, eWuLinMon = 3 };
  using MonDieHandle = MonsterDieEvent::Handle;
  // The death notice shared by all monsters.
  static inline MonsterDieEvent OnMonDie;

  // ----- overrides, in the base's slot order -----
  float GetBodyHeight() override;
  float GetOriBodyHeight() override;
  float GetBodyScale() override;
  bool headInitVisible() override;
  uint16_t GetSkillEffectsId() override { return monsterInfo ? monsterInfo->ModelId : 0; }
  void onMouseDown() override;
  void InitEnd() override;
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(13); }
  void SetHpBarColor() override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  std::string GetHeadIconPath(std::string& headIconName) override;
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  void Reset() override;
  void SetCampId(CampDefine c) override;
  void SetSwingBoneState(const std::string& boneName) override;
  void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) override;
  void Die(uint32_t sponsorId, bool immediately) override;
  void OnReviviscent() override;
  bool IsJudgeTiredValue() override { return monsterInfo && monsterInfo->nDucTiredValue != 0; }
  uint8_t GetJudgeSpcTiredType() override { return monsterInfo ? monsterInfo->nSpecialTiredType : 0; }
  uint8_t GetJudgeSpcTiredValue() override { return monsterInfo ? monsterInfo->nSpecialTiredValue : 0; }
  bool IsShowInTargetHead() override { return monsterInfo && monsterInfo->bShowTargetInfo; }
  void RefreshHeadOnSelectState(bool selected) override;
  // ----- added -----
  virtual void UpdateMonsterFollow(uint32_t) {}

  void SetFirstShow();
  void SetFirstShowEffect();
  void UpdateMonsterDesc(DescType descType, uint32_t value);
  void UpdateMonsterState(uint32_t state);
  bool IsBoss() const { return monsterInfo && monsterInfo->IsBoss(); }
  bool IsSuperBody() const { return monsterInfo && monsterInfo->HasFlag(MonsterInfo::eSuperBody); }
  bool IsInvicibility() const { return monsterInfo && monsterInfo->HasFlag(MonsterInfo::eInvicibility); }
  bool IsOfficialArrestMonster() const {
    return monsterInfo && monsterInfo->nMonsterType == static_cast<int32_t>(MonsterType::eOfficialArrest);
  }
  bool MonsterCantSelecteState() const { return (monsterState & MonsterState::eCantSelect) != 0; }
  void RefreshHeadInfo();
  void RefreshMonsterHpState();
  void CheckShowEffect();

  const MonsterInfo* monsterInfo = nullptr;
  OvyraEngine::Ref<EffectInstance> descEffect;
  bool modelLoaded = false;
  bool firstShow = false;
  uint32_t monsterState = 0;
  uint16_t nBornEffectId = 0;

 private:
  void SetHpInfoWithTime();
  void PlayBornAction();
  void ClearDescEffect();
};

}  // namespace OvyraExtend
