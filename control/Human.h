#pragma once
// A soldier of the crowd-battle mini-game: an actor outside the registry that its
// controller owns, walks cell by cell along the lane and dies after one fight.
#include <cstdint>

#include "actors/CustomActor.h"
#include "actors/MonsterData.h"

namespace OvyraExtend {
class MiniHumanControl;
}

namespace MiniHuman {

enum class MiniHumanCampType : int32_t { eNone = 0, eOur = 1, eEnemy = 2 };

class Human final : public OvyraExtend::CustomActor {
 public:
  // The controller's move directions (MiniHumanControl::HumamMoveFoward).
  enum class Foward : int32_t { eFoward = 0, eLeft = 1, eRight = 2 };
  static constexpr int32_t kLayer = 23;
  static constexpr uint32_t kRunEffectId = 4067;
  // Clips that do not exist still take this long, so a fight always ends in a death.
  static constexpr float kNoClipTime = 0.5f;

  // Fields, in order.
  uint32_t nLastPosKey = 0;
  MiniHumanCampType eCampType = MiniHumanCampType::eNone;
  float nSpeedFoward = 0;
  float nSize = 0;
  float nNextCloneTick = 0;
  bool bSucess = false;
  uint16_t humanScore = 1;
  uint16_t humanLiveScore = 1;
  float nSucessX = 0;
  OvyraEngine::Vector3 vSucessPos;
  float nMovePointX = 0;
  int32_t nLastTriggerId = 0;
  int32_t nTriggerCloneCount = 0;
  uint32_t globalId = 0;
  bool _bMarkDestroy = false;
  bool _bMarkBattle = false;
  int32_t nSetPosCheckDir = 1;
  int32_t nKeyCheckDir = 1;
  float nLastCheckTime = 0;
  OvyraEngine::Ref<OvyraExtend::EffectInstance> oRunEffect;

  explicit Human(uint32_t id) : globalId(id) {}

  // False (with the error logged) when the monster row is missing: such a soldier is not spawned.
  bool Init(MiniHumanCampType campType, uint16_t monsterId, float speed, float size, int32_t direction);
  void SetPos(OvyraEngine::Vector3 p);
  OvyraEngine::Vector3 Pos() const;
  bool CanAttackPoint() const;
  OvyraEngine::Vector3 GetCheckIsBlockPos(float t, Foward direction) const;
  void FowardMoveHuman(float t, OvyraEngine::Vector3 position);
  void AttackPoint(float t);
  void DivScore(uint16_t amount);
  void MarkBattle();
  void UpMove();
  void OnUpdate(float t) override;
  void OnDestroy() override;
  Foward NeedMovePoint() const;
  const OvyraExtend::MonsterInfo* Row() const { return monsterInfo; }
  // Plays the clip; without one the action still runs for kNoClipTime, so every action ends.
  void Play(ActionType type, int32_t param, bool loop);

  // Actor overrides.
  float GetBodyHeight() override;
  float GetOriBodyHeight() override { return 1; }
  uint16_t GetSkillEffectsId() override { return monsterInfo ? monsterInfo->ModelId : 0; }
  OvyraExtend::CommonModelType getModelType() override { return OvyraExtend::CommonModelType::Monster; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(kLayer); }
  bool CanClick() override { return false; }
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  bool ActionCanComplete(float now) override { return now >= actionCompleteTime; }

 private:
  const OvyraExtend::MonsterInfo* monsterInfo = nullptr;
};

}  // namespace MiniHuman
