#pragma once
// The registry walk as a template: the same choice of actors as ForEachActor; and the flat
// walk over the live-actor list with the positions it reads.
#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "actors/Player.h"
#include "control/LocalPlayer.h"
#include "engine/Transform.h"

namespace OvyraExtend {

namespace detail {
// Which kinds a CheckOption walk visits beside the local player.
inline bool OptionPicks(ActorMgr::CheckOption option, ActorType t) {
  using O = ActorMgr::CheckOption;
  const int32_t o = static_cast<int32_t>(option);
  if (option == O::eAll) return true;
  if (o & 2) return t == ActorType::ePlayer || t == ActorType::eMonster;
  if (o & 4) return t == ActorType::ePlayer || t == ActorType::eMonster || t == ActorType::eEscort;
  if (o & 8) return t == ActorType::ePlayer;
  return false;
}
}  // namespace detail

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

// Where live actors stand, for one walk. Actor roots hang under the registry root, which
// normally stays at the origin, unturned and unscaled: then a root's local position is its
// world position, read from the list's transform without the walk up its parents. Anything
// else asks the actor.
class ActorPositions {
 public:
  void Begin() {
    OvyraEngine::GameObject* root = ActorMgr::GetRoot();
    root_ = root ? root->transform() : nullptr;
    direct_ = false;
    if (!root_ || root_->parent()) return;
    const OvyraEngine::Vector3 p = root_->localPosition(), s = root_->localScale();
    const OvyraEngine::Quaternion q = root_->localRotation();
    direct_ = p.x == 0 && p.y == 0 && p.z == 0 && q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 &&
              s.y == 1 && s.z == 1;
  }
  OvyraEngine::Vector3 Of(const ActorMgr::LiveActor& e) const {
    OvyraEngine::Vector3 p;
    return Direct(e, &p) ? p : e.actor->GetPositon();
  }
  // The parent under which a root's local position is its world position: the registry root
  // when it stands at the origin, else none (a root without a parent).
  const OvyraEngine::Transform* DirectParent() const { return direct_ ? root_ : nullptr; }
  // The position read from the list without asking the actor; false when it must be asked.
  bool Direct(const ActorMgr::LiveActor& e, OvyraEngine::Vector3* p) const {
    if (!direct_ || !e.tf || e.tf->parent() != root_) return false;
    *p = e.tf->OvyraEngine::Transform::localPosition();
    return true;
  }
  OvyraEngine::Vector3 Of(const CustomActor* a) const {
    const OvyraEngine::Transform* tf = a->TF;
    if (direct_ && tf && tf->parent() == root_) return tf->localPosition();
    return a->GetPositon();
  }

 private:
  const OvyraEngine::Transform* root_ = nullptr;
  bool direct_ = false;
};

// ActorItor::ForEachTeamMemPoint's walk with fn called directly: the map panel runs it every
// frame. The players of the local player's team, with their ids and ground positions.
template <class F>
void VisitTeamMemPoints(F&& fn) {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local || local->GetTeamId() == 0) return;
  ActorItor::forEachTargetType = static_cast<int32_t>(local->GetTeamId());
  ActorMgr::VisitActors(ActorMgr::CheckOption::ePlayer, [&](CustomActor* a) {
    if (static_cast<Player*>(a)->GetTeamId() == static_cast<uint32_t>(ActorItor::forEachTargetType)) {
      const OvyraEngine::Vector3 pos = a->GetPositon();
      fn(a->globalId(), pos.x, pos.z);
    }
    return false;
  });
}

}  // namespace OvyraExtend
