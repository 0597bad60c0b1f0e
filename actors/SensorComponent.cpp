#include "actors/SensorComponent.h"

#include <algorithm>

#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SensorComponent, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

namespace {
float PlaneDistance(CustomActor* a, CustomActor* b) {
  return Vector2::Distance(a->GetPlanePositon(), b->GetPlanePositon());
}
// Still the same live actor that the snapshot took.
bool StillThere(const Ref<CustomActor>& a) {
  if (!a || a->IsDestroyed()) return false;
  if (a.Get() == ActorMgr::localPlayer.Get()) return true;
  return ActorMgr::GetActor(a->globalId()) == a.Get();
}
}  // namespace

void SensorComponent::SetSensorInfo(CustomActor* o, float r) {
  owner = o;
  radius = r;
}

bool SensorComponent::CheckDistance(CustomActor* actor) const {
  return owner && actor && PlaneDistance(owner, actor) <= radius * 2;
}

bool SensorComponent::Contains(uint32_t globalId) const {
  return std::find(inList.begin(), inList.end(), globalId) != inList.end();
}

void SensorComponent::CheckActors() {
  if (!owner) return;
  Ref<CustomActor> self(owner);
  std::vector<Ref<CustomActor>> watched;
  if (checkOption == ActorMgr::CheckOption::eLocalPlayer) {
    if (ActorMgr::localPlayer) watched.emplace_back(ActorMgr::localPlayer.Get());
  } else {
    ActorMgr::ForEachActor(
        [&](CustomActor* a) {
          watched.emplace_back(a);
          return false;  // true would end the walk
        },
        checkOption);
  }
  for (const Ref<CustomActor>& a : watched) {
    // A handler may have removed the owner or switched this sensor off.
    if (!StillThere(self) || !enabled() || owner != self.Get()) return;
    if (!StillThere(a) || a.Get() == owner) continue;
    const uint32_t id = a->globalId();
    const bool near = PlaneDistance(owner, a.Get()) <= radius;
    const bool listed = Contains(id);
    if (near && !listed) {
      inList.push_back(id);
      a->bInSensorList = true;
      if (OnActorEnter) OnActorEnter(a.Get());
    } else if (!near && listed) {
      std::erase(inList, id);
      a->bInSensorList = false;
      if (OnActorLeave) OnActorLeave(a.Get());
    }
  }
}

void SensorComponent::OnDisable() { inList.clear(); }

}  // namespace OvyraExtend
