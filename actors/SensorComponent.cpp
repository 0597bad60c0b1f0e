#include "actors/SensorComponent.h"

#include <algorithm>

#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SensorComponent, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

void SensorComponent::Update() {
  if (!manaulUpdate) Check();
}

void SensorComponent::OnDestroy() {
  customActor.clear();
  candidates_.clear();
  actor = nullptr;
}

bool SensorComponent::CheckDistance(CustomActor* a) const {
  if (!actor || !a) return false;
  return Vector3::Distance(a->GetPositon(), actor->GetPositon()) <= 2 * distance;
}

bool SensorComponent::IsInside(const CustomActor* a) const {
  return std::any_of(customActor.begin(), customActor.end(), [a](const Ref<CustomActor>& c) { return c.Get() == a; });
}

void SensorComponent::Check() {
  if (!actor) return;
  if (eCheckOption == CheckOption::eLocalPlayer) {
    if (ActorMgr::localPlayer) {
      Ref<CustomActor> lp(ActorMgr::localPlayer.Get());
      Test(lp.Get());
    }
    return;
  }
  // The enter and leave handlers run scripts that may create or remove actors: the walk
  // goes over the actors chosen before the first handler ran.
  candidates_.clear();
  ActorMgr::ForEachActor(
      [this](CustomActor* a) {
        candidates_.emplace_back(a);
        return false;
      },
      eCheckOption);
  const uint64_t version = ActorMgr::registryVersion;
  for (auto& a : candidates_) {
    if (!actor) break;  // a handler took the owner down
    if (ActorMgr::registryVersion != version && ActorMgr::GetActor(a->globalId()) != a.Get()) continue;
    Test(a.Get());
  }
  candidates_.clear();
}

void SensorComponent::Test(CustomActor* a) {
  const bool inside = Vector3::Distance(a->GetPositon(), actor->GetPositon()) <= distance;
  auto it = std::find_if(customActor.begin(), customActor.end(), [a](const Ref<CustomActor>& c) { return c.Get() == a; });
  const bool listed = it != customActor.end();
  if (inside && !listed) {
    customActor.emplace_back(a);
    a->bInSensorList = true;
    if (OnActorEnter) OnActorEnter(a);
  } else if (!inside && listed) {
    Ref<CustomActor> keep = *it;
    customActor.erase(it);
    a->bInSensorList = false;
    if (OnActorLeave) OnActorLeave(a);
  }
}

}  // namespace OvyraExtend
