#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include <map>
#include <vector>

#include "actors/CustomActor.h"
#include "engine/Animation.h"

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

  // Clips added to the model's animation at run time, by the action they serve
  // (actors/ActorPart.cpp).
  std::map<ActionType, std::vector<OvyraEngine::Ref<OvyraEngine::AnimationClip>>> dynamicActionAnima;
  void AddDynamicAnima(ActionType type, const std::vector<OvyraEngine::Ref<OvyraEngine::AnimationClip>>& clips);
  void AddDynamicAnima(OvyraEngine::AnimationClip* clip);
  void RemoveDynamicAnima(ActionType type);
  void RemoveDynamicAnima(const std::string& clipName);
  void ClearOldRefDynamicAnima();
  void ReAddDynamicAnima();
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
class SceneShowObj : public SceneObj {};

}  // namespace OvyraExtend
