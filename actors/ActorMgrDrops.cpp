// The registry's view of the drops: counting, choosing one to pick up, and passing changes
// of the pick-up radius and of the bag on to every drop.
#include <cmath>
#include <utility>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"
#include "actors/DropObj.h"
#include "control/LocalPlayer.h"
#include "skills/SkillModule.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// A snapshot: a drop's pick-up may call scripts that add or remove actors.
std::vector<Ref<DropObj>> Drops() {
  std::vector<Ref<DropObj>> out;
  out.reserve(ActorMgr::_dictDrops.size());
  for (auto& [id, d] : ActorMgr::_dictDrops) out.emplace_back(d);
  return out;
}

// The nearest-drop search's list, kept between searches; one started from a script that
// the search itself asked takes its own.
std::vector<std::pair<uint32_t, DropObj*>> nearestDrops;
bool nearestDropsBusy = false;

bool QualityFits(DropObj* d, const std::set<int32_t>& qualities) {
  return d->ConfigType() != 1 || qualities.count(d->Quality) != 0;
}

float PlaneDistance(CustomActor* a, CustomActor* b) {
  return Vector2::Distance(a->GetPlanePositon(), b->GetPlanePositon());
}
}  // namespace

int32_t ActorMgr::GetAllDropsCount() {
  if (!localPlayer) return 0;
  return static_cast<int32_t>(_dictDrops.size());
}

DropObj* ActorMgr::GetNearestDrop(uint32_t preferredId, const std::set<int32_t>& qualities, float) {
  LocalPlayer* lp = localPlayer.Get();
  if (!lp) return nullptr;
  if (_dictDrops.empty()) return nullptr;
  // The drop being walked to keeps its range exemption, but one already taken or not ours
  // would be chased for nothing.
  if (preferredId != 0)
    if (auto* preferred = dynamic_cast<DropObj*>(GetActor(preferredId));
        preferred && QualityFits(preferred, qualities) && lp->CanPickUp(preferred))
      return preferred;
  // Over the drops filed when the search began, as plain pointers with their ids: holding
  // each drop would cost more than the rest of the search. The server time a drop is judged
  // by may come from a script, which can file or remove actors; after that an entry counts
  // only while its id still finds the same drop. Every drop still answers HasPicked, which
  // keeps its own timer.
  std::vector<std::pair<uint32_t, DropObj*>> own;
  const bool shared = !nearestDropsBusy;
  std::vector<std::pair<uint32_t, DropObj*>>& drops = shared ? nearestDrops : own;
  nearestDropsBusy = true;
  drops.assign(_dictDrops.begin(), _dictDrops.end());
  const uint64_t version = registryVersion;
  auto stillFiled = [version](uint32_t id, DropObj* d) {
    if (registryVersion == version) return true;
    auto it = _dictDrops.find(id);
    return it != _dictDrops.end() && it->second == d;
  };
  ActorPositions at;
  at.Begin();
  DropObj* best = nullptr;
  uint32_t bestId = 0;
  float bestDist = 2147483648.0f;
  uint32_t bestTurns = 2147483647u;
  const Vector3 me = at.Of(lp);
  const Vector2 from(me.x, me.z);
  // Drops far off are ruled out by the squared distance, with a bound a little above the
  // reach squared so that the root still decides at the edge.
  const float reach = SkillModule::MAX_SEARCH_TARGET_DISTANCE;
  const float bound = reach * reach * 1.001f;
  for (const auto& [id, d] : drops) {
    const uint64_t serverTime = lp->GetServerTimeValue();
    if (!stillFiled(id, d) || d->HasPicked(serverTime)) continue;
    const Vector3 p = at.Of(d);
    const Vector2 off(p.x - from.x, p.z - from.y);
    const float sq = off.x * off.x + off.y * off.y;
    if (sq > bound) continue;
    const float dist = std::sqrt(sq);
    if (dist > reach || dist >= bestDist || d->SelectTargetTurns > bestTurns) continue;
    // Qualities here are those of the automatic pick-up set, items or not.
    if (!qualities.count(d->Quality)) continue;
    const Ref<DropObj> held(d);  // the pick-up test reads the server time too
    if (!lp->CanPickUp(d) || !stillFiled(id, d)) continue;
    best = d;
    bestId = id;
    bestDist = dist;
    bestTurns = d->SelectTargetTurns;
  }
  // One removed by a later script call is not handed out.
  if (best && !stillFiled(bestId, best)) best = nullptr;
  drops.clear();
  if (shared) nearestDropsBusy = false;
  return best;
}

void ActorMgr::GetDrops(const std::set<int32_t>& qualities, std::vector<DropObj*>& out, float distance) {
  LocalPlayer* lp = localPlayer.Get();
  if (!lp) return;
  for (auto& d : Drops())
    if (PlaneDistance(lp, d.Get()) <= distance && qualities.count(d->Quality) && lp->CanPickUp(d.Get()))
      out.push_back(d.Get());
}

void ActorMgr::ChangeDropsDistance() {
  const float r = DropObj::dropDistance();
  for (auto& d : Drops()) d->ChangeDropDistance(r);
}

void ActorMgr::ChangePickUpState(bool bCanPick) {
  for (auto& d : Drops()) {
    if (GetActor(d->globalId()) != d.Get()) continue;
    d->ResetPickedState();
    d->ChangePickUpState(bCanPick);
  }
}

}  // namespace OvyraExtend
