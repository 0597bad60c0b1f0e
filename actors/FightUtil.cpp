#include "actors/FightUtil.h"

#include "actors/CustomActor.h"
#include "app/framework/DataManager.h"

namespace OvyraExtend {

CampInfo FightUtil::GetCampInfo(const CustomActor* a, const CustomActor* b) {
  auto* provider = DataManager::attrDataProvider;
  if (!provider || !a || !b) return CampInfo::Peace;
  return provider->GetCampInfo(static_cast<uint8_t>(a->GetCampId()), static_cast<uint8_t>(b->GetCampId()));
}

}  // namespace OvyraExtend
