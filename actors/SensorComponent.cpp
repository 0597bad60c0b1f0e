#include "actors/SensorComponent.h"

#include "actors/ActorMgrVisit.h"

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
  entering_.clear();
  actor = nullptr;
}

bool SensorComponent::CheckDistance(CustomActor* a) const {
  if (!actor || !a) return false;
  return Vector3::Distance(a->GetPositon(), actor->GetPositon()) <= 2 * distance;
}

bool SensorComponent::IsInside(const CustomActor* a) const {
  return std::any_of(customActor.begin(), customActor.end(), [a](const Ref<CustomActor>& c) { return c.Get() == a; });
}

namespace {
// Actors hang under one root; when no transform above them scales, distances measured in
// that root's space are the world's, and local positions need no matrix walk.
bool Rigid(const Transform* t) {
  for (; t; t = t->parent())
    if (t->localScale() != Vector3(1, 1, 1)) return false;
  return true;
}
}  // namespace

void SensorComponent::Check() {
  if (!actor || !actor->TF || actor->IsDestroyed()) return;
  Transform* common = actor->TF->parent();
  const bool rigid = common && Rigid(common);
  const Vector3 centreLocal = actor->TF->localPosition();
  const Vector3 centreWorld = rigid ? Vector3() : actor->GetPositon();
  const float range2 = distance * distance;
  auto inside = [&](CustomActor* a) {
    Vector3 d;
    if (rigid && a->TF && a->TF->parent() == common)
      d = a->TF->localPosition() - centreLocal;
    else
      d = a->GetPositon() - (rigid ? actor->GetPositon() : centreWorld);
    return d.x * d.x + d.y * d.y + d.z * d.z <= range2;
  };
  // The same test on a list entry, whose plain root is read without reaching the actor.
  auto entryInside = [&](const ActorMgr::LiveActor& e) {
    if (!rigid || !e.tf || e.tf->parent() != common) return inside(e.actor);
    const Vector3 d = e.tf->Transform::localPosition() - centreLocal;
    return d.x * d.x + d.y * d.y + d.z * d.z <= range2;
  };
  if (eCheckOption == CheckOption::eLocalPlayer) {
    if (ActorMgr::localPlayer) {
      Ref<CustomActor> lp(ActorMgr::localPlayer.Get());
      Test(lp.Get(), inside(lp.Get()));
    }
    return;
  }
  // Only the actors inside are kept from the walk, so most of a crowd costs one distance.
  // The handlers run scripts that may create or remove actors: they run after the walk, on
  // what it found, each actor checked to be still registered first.
  entering_.clear();
  // The walk of ForEachActor with this option: the local player, then the flat list in one
  // tight loop over the entries.
  const int32_t o = static_cast<int32_t>(eCheckOption);
  if ((o & 1) && ActorMgr::localPlayer && inside(ActorMgr::localPlayer.Get()))
    entering_.push_back({ActorMgr::localPlayer.Get(), ActorMgr::localPlayer->globalId()});
  const CheckOption option = eCheckOption;
  for (const ActorMgr::LiveActor& e : ActorMgr::LiveActors())
    if (detail::OptionPicks(option, e.type) && entryInside(e)) entering_.push_back({e.actor, e.actor->globalId()});
  auto live = [](CustomActor* a, uint32_t id) { return ActorMgr::GetActor(id) == a; };
  // Listed actors that were walked and are no longer inside leave.
  for (size_t i = customActor.size(); i-- > 0 && actor;) {
    if (i >= customActor.size()) continue;
    Ref<CustomActor> a = customActor[i];
    if (!live(a.Get(), a->globalId())) continue;  // not walked: left as it is
    bool in = std::any_of(entering_.begin(), entering_.end(), [&](const auto& e) { return e.first == a.Get(); });
    if (!in) Test(a.Get(), false);
  }
  for (auto [a, id] : entering_) {
    if (!actor) break;  // a handler took the owner down
    if (live(a, id)) Test(a, true);
  }
  entering_.clear();
}

void SensorComponent::Test(CustomActor* a, bool inside) {
  auto it = customActor.end();
  for (auto i = customActor.begin(); i != customActor.end(); ++i)
    if (i->Get() == a) {
      it = i;
      break;
    }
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
