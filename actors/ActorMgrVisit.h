#pragma once
// The registry walk as a template: the same choice of actors as ForEachActor.
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"

namespace OvyraExtend {

template <class F>
void ActorMgr::VisitActors(CheckOption option, F&& fn) {
  const int32_t o = static_cast<int32_t>(option);
  if ((o & 1) && localPlayer && fn(static_cast<CustomActor*>(localPlayer.Get()))) return;
  auto visit = [&](auto&& pick) {
    for (auto& [id, a] : _dictActors)
      if (pick(a->actorType) && fn(a.Get())) return;
  };
  if (option == CheckOption::eAll)
    visit([](ActorType) { return true; });
  else if (o & 2)
    visit([](ActorType t) { return t == ActorType::ePlayer || t == ActorType::eMonster; });
  else if (o & 4)
    visit([](ActorType t) { return t == ActorType::ePlayer || t == ActorType::eMonster || t == ActorType::eEscort; });
  else if (o & 8)
    visit([](ActorType t) { return t == ActorType::ePlayer; });
}

}  // namespace OvyraExtend
