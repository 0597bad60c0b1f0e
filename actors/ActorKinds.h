#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include <map>
#include <vector>
#include <functional>
#include <string>

#include "actors/CustomActor.h"
#include "actors/Monster.h"
#include "actors/Pet.h"
#include "actors/SceneObjects.h"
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
  // ----- description values sent by the server (PlayerDesc.cpp) -----
  enum class DescType : uint8_t {
    eBody = 1, eWeapon, eMount, eMountState, ePlayerState, eTeam, eFamily, eFamilyPos, eTouxian, eEvil,
    eLockTarget, eCamp, eBack, eCelebrity, eFlyback, eTitle, eWings, eJianQi, eFootPrint, eAnQi,
    eShowHeadImg, eMagicJobState, dressFootPrint, eFollowRide,
  };
  void SetName(const std::string& name) override;
  using CustomActor::SetName;
  void SetBodyAndWeapon(uint16_t body, uint16_t weapon, uint16_t back, uint16_t wings, uint16_t jianqi, bool updateShow);
  void SetPlayerState(uint32_t state, uint8_t value);
  void UpdatePlayerState(uint32_t state, uint8_t value) { SetPlayerState(state, value); }
  void SetEquipMountId(uint16_t id, bool updateShow);
  virtual void SetTeamId(uint32_t id);
  virtual void SetFamilyId(uint32_t id);
  void UpdateMountState(uint16_t value, bool updateShow);
  void SetTouxianId(uint32_t id) { touxianId = id; }
  void SetEvil(uint32_t v) { nEvil = v; }
  void SetCeleBrity(uint16_t v) { nCeleBrity = v; }
  void SetCharId(uint64_t id) { nCharId = id; }
  void SetFlybackId(uint16_t id, bool updateShow);
  void SetTitleId(uint32_t id) { titleId = id; }
  void SetWingsId(uint16_t id, bool updateShow);
  void SetJianQiId(uint16_t id, bool updateShow);
  void SetAnQiId(uint16_t id, bool updateShow);
  void SetFootPrintId(uint16_t id, bool) { footprintId = id; }
  void SetDressFootPrintId(uint32_t id) { dressFootprintId = id; }
  void SetFamilyPos(uint8_t pos) { familyPos = pos; }
  void SetFamilyName(const std::string& n) { familyName = n; }
  void SetFamilyPosName(const std::string& n) { familyPosName = n; }
  void UpdatePlayerDesc(DescType descType, uint32_t value);
  void SetAnger(int8_t v) { anger = v; }
  void SetMilitaryNameId(uint16_t id);
  void ChangeHeadImage(uint32_t v) { headImage = v; }
  bool HasPlayerState(uint32_t bits) const { return (playerState & bits) != 0; }

  uint16_t body = 0, weapon = 0, back = 0, wingsId = 0, jianqiId = 0, anqiId = 0, footprintId = 0;
  uint16_t equipMountId = 0, mountState = 0, nCeleBrity = 0, militaryId = 0;
  uint32_t playerState = 0, touxianId = 0, nEvil = 0, titleId = 0, dressFootprintId = 0, headImage = 0;
  uint8_t playerStateValue = 0, familyPos = 0;
  int8_t anger = 0;
  uint64_t nCharId = 0;
  std::string familyName, familyPosName, militaryName;
  void SetSpecialSkillId(int32_t skillId, int32_t skillLevel) {
    specialSkillId = skillId;
    specialSkillLevel = skillLevel;
  }
  void SetEquipHeroId(uint32_t id) { equipHeroId = id; }
  // A changed-form proxy's finished look becomes this player's body.
  void onChangePlayerLoaded(OvyraEngine::GameObject* new_model, int32_t modelId);
  // A changed look goes back to the monster models it was loaded with.
  void destroyModel() override;
  int32_t specialSkillId = 0;
  int32_t specialSkillLevel = 0;
  uint32_t equipHeroId = 0;
  bool bChangeModel = false;
  uint16_t changeModelId = 0;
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

}  // namespace OvyraExtend
