#pragma once
// One side of the crowd-battle mini-game: its tank (the gun) in its scene area, its waves
// of soldiers, the hits and score it takes.
#include <cstdint>

#include "control/Human.h"
#include "engine/Math.h"

namespace OvyraExtend {
class MiniHumanControl;
class EffectInstance;
}  // namespace OvyraExtend

namespace MiniHuman {

class MiniHumanCamp {
 public:
  static constexpr uint32_t kTankEffectId = 4058;
  static constexpr int32_t kGroundMask = 256;
  static constexpr float kRayLength = 100;
  static constexpr float kNoGroundHeight = 15;

  // Fields, in order.
  OvyraExtend::MiniHumanControl* humanControl = nullptr;
  float nNextCreateTime = 0;
  float nNextBigCreateTime = 0;
  static inline uint32_t humanglobalId = 0;
  MiniHumanCampType eCampType = MiniHumanCampType::eNone;
  uint32_t nAddScore = 0;
  uint32_t nHurtCount = 0;
  uint32_t nCheckHurt = 0;
  OvyraEngine::Vector3 initPos;
  OvyraEngine::Vector3 initPaoPos;
  float nSpeed = 0;
  float nSize = 0;
  uint32_t nCreateBigHumanCond = 7;
  uint32_t nCreateBigHumanValue = 0;
  float nSucessX = 0;
  float nMovePointX = 0;
  OvyraEngine::Vector3 vSucessPos;
  OvyraEngine::Ref<Human> humanTank;
  OvyraEngine::Ref<OvyraExtend::EffectInstance> humanTankEffect;
  uint16_t nOurTank = 0, nOurMinModel = 0, nOurBigModel = 0;
  uint16_t nBigHumanScore = 0;
  uint32_t nCreateNum = 0;
  uint32_t nCreateNumPerStep = 0;
  float nCreateTick = 2;
  uint32_t nEnemyBigCreteCD = 2;
  int32_t nKeyCheckDir = 1;
  OvyraEngine::Vector3 nOffSetVector;
  OvyraEngine::Vector3 posBlock;
  OvyraEngine::Vector3 halflen;
  float nSafeHalfWidth = 0;
  bool bAttackState = true;

  ~MiniHumanCamp();
  // False, with the error logged, when the scene has no usable area of that property type.
  bool Init(OvyraExtend::MiniHumanControl* control, MiniHumanCampType campType, int32_t areaPropType);
  void InitCampData(uint16_t tankId, uint16_t minId, uint16_t bigId, float createCD, uint32_t bigCD,
                    uint16_t numPerStep, uint32_t checkHurt, float speed, float size, int32_t direction,
                    uint16_t bigScore);
  void Replay();
  void OnUpdate(float t);
  void CreateHuman(uint16_t monsterId, uint16_t score);
  void AddHurt(uint32_t score, uint32_t hits);
  void CloneHuman(int32_t count, Human* source);
  void OnDestoryHumanCamp();
  void MoveOurCampPos(OvyraEngine::Vector3 offset);
  // Whether the position lies strictly inside the camp's area box.
  bool CheckIsBlock(OvyraEngine::Vector3 p) const;
  void SetAttackState(bool b);
  void Clear();

 private:
  void CreateTank();
  void Report(int32_t callType, int64_t a, int64_t b, int64_t c);
};

}  // namespace MiniHuman
