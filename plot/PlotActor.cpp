/*
 * Creates and sets up the characters of a plot. CreateActor picks the class by id, and that
 * class's Init runs the base setup first, then sets the model and the name from the config id.
 */
#include "plot/PlotActor.h"

#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "plot/PlotManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Falls back to 2.2 while the monster table's provider does not exist.
float ModelHeight(uint16_t configId) {
  return DataManager::monsterDataProvider ? DataManager::monsterDataProvider->GetModelHeight(configId) : 2.2f;
}
}  // namespace

float PlotActor::GetOriBodyHeight() { return ModelHeight(configId); }

bool PlotActor::Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) {
  if (!CustomActor::Init(actorType, globalId, configId, configType)) return false;
  setModelId(configId, true);
  actorName = std::to_string(configId);
  return true;
}

float PlotPlayer::GetOriBodyHeight() { return ModelHeight(configId); }

bool PlotPlayer::Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) {
  if (!Player::Init(actorType, globalId, configId, configType)) return false;
  setModelId(configId, true);
  actorName = std::to_string(configId);
  return true;
}

Ref<CustomActor> PlotManager::CreateActor(uint16_t id, int32_t relateCharId) {
  Ref<CustomActor> actor;
  // Id 10 still makes a PlotPlayer, 11 a PlotActor.
  if (id <= 10) actor = MakeRef<PlotPlayer>();
  else actor = MakeRef<PlotActor>();
  // Inverting the bits puts small character ids at the top of the range: 5 becomes 4294967290.
  actor->Init(ActorType::ePlot, ~static_cast<uint32_t>(relateCharId), id, 0);
  actor->Speed(7);
  return actor;
}

}  // namespace OvyraExtend
