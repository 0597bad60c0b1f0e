#include "actors/ActorKinds.h"

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "app/framework/DataManager.h"

namespace OvyraExtend {

bool Monster::Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) {
  if (!CustomActor::Init(type, globalId, configId, configType)) return false;
  monsterInfo = DataManager::monsterDataProvider ? DataManager::monsterDataProvider->GetMonsterInfo(configId) : nullptr;
  return true;
}

float Monster::GetOriBodyHeight() { return monsterInfo && monsterInfo->Height > 0 ? monsterInfo->Height : 2.2f; }

bool Monster::IsBoss() const { return monsterInfo && monsterInfo->IsBoss(); }

bool Monster::IsOfficialArrestMonster() const { return monsterInfo && monsterInfo->nMonsterType == 1; }

OvyraEngine::Renderer* SceneObj::GetModelRendered() {
  if (!OvyraEngine::Alive(gameObject)) return nullptr;
  return gameObject->GetComponentInChildren<OvyraEngine::MeshRenderer>().Get();
}

}  // namespace OvyraExtend
