// The registry's searches over collection points.
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/CollectionObj.h"
#include "control/LocalPlayer.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Undisposed points by shown task, in the table's order.
std::vector<std::vector<CollectionObj*>> PointsByTask() {
  // A task whose points are all disposed leaves an empty list here; Nearest answers null for it
  // and the search goes on to the next task.
  std::vector<std::vector<CollectionObj*>> out;
  for (auto& [task, points] : ActorMgr::_dictCollections) {
    std::vector<CollectionObj*>& list = out.emplace_back();
    for (auto& [id, c] : points)
      if (!c->IsDispose()) list.push_back(c);
  }
  return out;
}

// Reads the local player without a check, so callers test it first. The strict comparison keeps
// the earlier point on a tie: distances 5, 3, 3 pick the second.
template <class Match>
CollectionObj* Nearest(const std::vector<CollectionObj*>& points, Match match) {
  LocalPlayer* lp = ActorMgr::localPlayer.Get();
  CollectionObj* best = nullptr;
  float bestDist = 0;
  for (CollectionObj* c : points) {
    if (!match(c)) continue;
    const float d = Vector2::Distance(lp->GetPlanePositon(), c->GetPlanePositon());
    if (!best || d < bestDist) {
      best = c;
      bestDist = d;
    }
  }
  return best;
}
}  // namespace

// The answer points into the live table, and UnlinkKind erases a task's entry along with its last
// point, so do not keep it across a removal.
const OrderedIdMap<uint32_t, CollectionObj*>* ActorMgr::GetCollectionDic(int32_t taskId) {
  auto it = _dictCollections.find(taskId);
  return it == _dictCollections.end() ? nullptr : &it->second;
}

CollectionObj* ActorMgr::GetNearestCollect(int32_t collectionId) {
  if (!localPlayer) return nullptr;
  // Task order beats distance: a match 40 away under the first task wins over one 5 away under the
  // second.
  for (auto& points : PointsByTask())
    if (CollectionObj* c = Nearest(points, [&](CollectionObj* p) { return p->GetConfigId() == collectionId; })) return c;
  return nullptr;
}

CollectionObj* ActorMgr::GetNearestCollect() {
  if (!localPlayer) return nullptr;
  for (auto& points : PointsByTask())
    if (CollectionObj* c = Nearest(points, [](CollectionObj* p) { return p->IsVisible(); })) return c;
  return nullptr;
}

}  // namespace OvyraExtend
