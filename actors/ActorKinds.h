#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include <map>
#include <vector>
#include <functional>
#include <string>

#include "actors/CustomActor.h"
#include "actors/Player.h"
#include "engine/Animation.h"

namespace OvyraExtend {

struct MonsterInfo;

class Monster : public CustomActor {
 public:
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  float GetOriBodyHeight() override;
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(13); }
  // Bosses are never pooled.
  bool IsBoss() const;
  bool IsOfficialArrestMonster() const;
  const MonsterInfo* monsterInfo = nullptr;

  enum class DescType : uint8_t { eOwnerGlobalId = 1, eMonsterState, eMonFollowerId, eDynamicValue, eShowHeadImg };
  void UpdateMonsterDesc(DescType descType, uint32_t value);
  void SetFirstShow() { firstShow = true; }
  void SetFirstShowEffect() { firstShowEffect = true; }
  // Raised when a monster dies: its table id and its position as the UI camera sees it.
  static inline std::function<void(uint16_t, float, float)> OnMonDie;
  uint32_t monsterState = 0, followerId = 0, dynamicValue = 0, headImage = 0;
  bool firstShow = false, firstShowEffect = false;
};

class NPC : public CustomActor {
 public:
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::NPC; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(11); }
  // The task state the scripts gave; the first showing decides visibility once.
  int32_t npcState = 0;
  bool bStateShown = false;
};

class TaskNpc : public NPC {};

class Pet : public CustomActor {
 public:
  float GetOriBodyHeight() override { return 1.5f; }
  void SetOwnerGlobalId(uint32_t id) override {
    CustomActor::SetOwnerGlobalId(id);
    CheckInitVisibility();
  }
  enum class DescType : uint8_t { eOwnerGlobalId = 1, eShowBodyId, eQuaValue, eSkillEffect };
  void UpdatePetDesc(DescType descType, uint32_t value);
  void SetPetBodyId(uint16_t id) { petBodyId = id; }
  void SetPetQuaValue(uint16_t v) { petQuaValue = v; }
  void SetPetSkillEffect(uint8_t v) { petSkillEffect = v; }
  uint16_t petBodyId = 0, petQuaValue = 0;
  uint8_t petSkillEffect = 0;
};

class Totem : public CustomActor {
 public:
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
};

class ArenaRobot : public Player {
 public:
  bool UseLocalPlayerShow() override { return campId == CampDefine::PvpA; }
};

class PlayerWeddingObj : public CustomActor {
 public:
  void UpdateWeddingObjDesc(uint8_t descType, uint32_t value) {
    if (descType == 3) followerId = value;
    if (descType == 4) dynamicValue = value;
  }
  uint32_t followerId = 0, dynamicValue = 0;
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  // The announcement's extra value is the job of the player the object shows.
  void PreInit(uint16_t nExParam) { jobConfigId = nExParam; }
  uint16_t JobConfigId() const { return jobConfigId; }
  uint16_t jobConfigId = 0;
};

class OffLinePlayer : public Player {};

class SceneObj : public CustomActor {
 public:
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  OvyraEngine::Renderer* GetModelRendered() override;
  void SetModuleId(uint16_t id) { moduleId = id; }
  uint16_t GetModuleId() const { return moduleId; }
  uint16_t moduleId = 0;
};

class BonFire : public SceneObj {};
class FamilyRoast : public SceneObj {};
class FishObj : public SceneObj {};
class SceneShowObj : public SceneObj {
 public:
  void SetDiAppearTime(int32_t leftTime) { nLeftTime = leftTime; }
  int32_t nLeftTime = 0;
};

}  // namespace OvyraExtend
