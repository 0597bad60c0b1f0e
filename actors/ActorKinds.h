#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include <map>
#include <vector>
#include <functional>
#include <string>

#include "actors/CustomActor.h"
#include "actors/Player.h"
#include "actors/Monster.h"
#include "actors/Npc.h"
#include "actors/Robot.h"
#include "actors/Pet.h"
#include "actors/SceneObjects.h"
#include "engine/Animation.h"

namespace OvyraExtend {

struct MonsterInfo;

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

}  // namespace OvyraExtend
