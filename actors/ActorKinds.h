#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include "actors/CustomActor.h"

namespace OvyraExtend {

struct MonsterInfo;

class Player : public CustomActor {
 public:
  uint32_t GetTeamId() const { return teamId; }
  void SetTeamIdValue(uint32_t id) { teamId = id; }
  const std::string& GetRealName() const { return realName; }
  void SetRealName(const std::string& n) { realName = n; }
  uint32_t teamId = 0;
  uint32_t familyId = 0;
  std::string realName;
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  // Acceleration time of a player's server-driven run.
  static inline float MoveAcceleratorTime = 0.2f;

  void SetSpecialSkillId(int32_t skillId, int32_t skillLevel) {
    specialSkillId = skillId;
    specialSkillLevel = skillLevel;
  }
  void SetEquipHeroId(uint32_t id) { equipHeroId = id; }
  bool HasPlayerState(uint32_t state) const { return (playerState & state) != 0; }
  // A changed-form proxy's finished look becomes this player's body.
  void onChangePlayerLoaded(OvyraEngine::GameObject* new_model, int32_t modelId);
  // A changed look goes back to the monster models it was loaded with.
  void destroyModel() override;

  uint16_t body = 0, weapon = 0, back = 0, wingsId = 0, jianqiId = 0;
  int32_t specialSkillId = 0;
  int32_t specialSkillLevel = 0;
  uint32_t equipHeroId = 0;
  uint32_t playerState = 0;
  bool bChangeModel = false;
  uint16_t changeModelId = 0;
  uint64_t nCharId = 0;
  void SetCharId(uint64_t id) { nCharId = id; }
};

class Monster : public CustomActor {
 public:
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  float GetOriBodyHeight() override;
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(13); }
  // Bosses are never pooled.
  bool IsBoss() const;
  bool IsOfficialArrestMonster() const;
  const MonsterInfo* monsterInfo = nullptr;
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
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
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

class GateObj : public SceneObj {};
class BonFire : public SceneObj {};
class FamilyRoast : public SceneObj {};
class FishObj : public SceneObj {};
class SceneShowObj : public SceneObj {};

}  // namespace OvyraExtend
