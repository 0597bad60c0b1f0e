#include "actors/ActorItor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"
#include "control/LocalPlayer.h"
#include "control/LocalPlayerAttack.h"
#include "skills/SkillModule.h"

namespace OvyraExtend {

using OvyraEngine::Transform;
using OvyraEngine::TransformMirror;
using OvyraEngine::Vector3;

namespace {
using Opt = ActorMgr::CheckOption;

// Where the actors stand, for one query.
ActorPositions positions;

// The sort key, read once per actor: kept actors (granted a slot at creation, within the
// keep distance) first, then by distance. A key order is the strict weak ordering std::sort
// needs, which comparing "kept" pairs both ways is not. Packed into one integer, top down:
// the away bit, the distance's bits (a non-negative float's bits order as its value does)
// and the actor's place in the list, so that equal keys keep their listed order.
uint64_t SortKey(bool away, float sqrDist, size_t at) {
  uint64_t dist = std::bit_cast<uint32_t>(sqrDist) & 0x7fffffffu;  // squares are never below zero
  return (static_cast<uint64_t>(away) << 63) | (dist << 32) | static_cast<uint32_t>(at);
}
std::vector<uint64_t> keyed;
std::vector<CustomActor*> keyedActors;

bool DistLess(CustomActor* a, CustomActor* b) { return a->SelectTargetDist < b->SelectTargetDist; }

bool TurnsLess(CustomActor* a, CustomActor* b) {
  if (a->SelectTargetTurns != b->SelectTargetTurns) return a->SelectTargetTurns < b->SelectTargetTurns;
  return a->SelectTargetDist < b->SelectTargetDist;
}

// Most actors are far off: their squared distance rules them out before the root is taken.
// The bound sits a little above the reach squared, so the root still decides at the edge.
// Read once per walk: nothing a walk calls changes the reach.
// In reach is decided on the square away from the edge, so the test does not wait for the
// root; only a square next to the edge takes the root to decide.
struct Reach {
  float reach = SkillModule::MAX_SEARCH_TARGET_DISTANCE;
  float bound = reach * reach * 1.001f;
  float inner = reach * reach * 0.999f;
  bool At(Vector3 p, Vector3 c, float* sqr) const {
    const float sq = (p - c).sqrMagnitude();
    *sqr = sq;
    if (sq > bound) return false;
    return sq < inner || std::sqrt(sq) <= reach;
  }
};

// The visibility walk runs every few frames and goes over the registry's flat list directly,
// in the order ForEachActor gives (eAll), without a call through std::function per actor.
void VisibilityVisit(CustomActor* a, ActorType type, LocalPlayer* local) {
  if (a == local) return;
  if (type == ActorType::ePlayer) {
    uint32_t team = local->GetTeamId();
    if (team != 0 && static_cast<Player*>(a)->GetTeamId() == team) {
      if (!a->IsVisible()) a->SetVisible(true);
    } else {
      ActorItor::actorsForEach.push_back(a);
    }
  } else if ((type == ActorType::ePet || type == ActorType::eWujiang) && !a->IsLocalPlayerGroup()) {
    ActorItor::actorsForEach2.push_back(a);
  }
}

// The players and monsters near enough, in list order: the squared distance and the place
// in the flat list, or ask set when the position must be asked of the actor. Made once and
// reused.
struct InReach {
  float sq;
  uint32_t at;
  bool ask;
};
std::vector<InReach> inReach;

// Players and monsters (ePlayerMon) off the flat list. The first pass reads kind and position
// there and makes no call, so it keeps its state in registers and never reaches an actor out
// of reach; the second runs the exact reach and the attack test, which only reads, on the
// ones left, in list order. Only the first of the order is answered, the first least one, as
// a partial sort of one would put in front: it is kept while testing instead of collecting
// the list.
CustomActor* NextTargetOf(LocalPlayer* local, bool useNearest) {
  const int32_t kind = ActorItor::forEachTargetType;
  const Vector3 centre = ActorItor::forEachPos;
  const ActorPositions at = positions;
  const Reach reach;
  if (!local) return nullptr;
  const uint32_t kinds = (kind != 1 ? 1u << static_cast<uint32_t>(ActorType::ePlayer) : 0u) |
                         (kind != 2 ? 1u << static_cast<uint32_t>(ActorType::eMonster) : 0u);
  const std::vector<ActorMgr::LiveActor>& list = ActorMgr::LiveActors();
  const ActorMgr::LiveActor* entries = list.data();
  const uint32_t count = static_cast<uint32_t>(list.size());
  if (inReach.size() < count) inReach.resize(count);
  InReach* out = inReach.data();
  uint32_t found = 0;
  const TransformMirror* const ground = ActorMgr::LiveMirrors().data();
  const Transform* const direct = at.DirectParent();
  for (uint32_t i = 0; i < count; ++i) {
    const ActorMgr::LiveActor& e = entries[i];
    const uint32_t type = static_cast<uint32_t>(e.type);
    if (type >= 32 || !((kinds >> type) & 1u)) continue;
    // The ground distance never exceeds the full one: a root's ground copy, read beside
    // the others, refuses the far ones without a visit to the root.
    if (const TransformMirror& m = ground[i]; e.tf && m.parent == direct) {
      const float dx = m.x - centre.x, dz = m.z - centre.z;
      if (dx * dx + dz * dz > reach.bound) continue;
    }
    Vector3 p;
    if (!at.Direct(e, &p)) {
      out[found++] = {0, i, true};
      continue;
    }
    const float sq = (p - centre).sqrMagnitude();
    out[found] = {sq, i, false};
    found += sq <= reach.bound;
  }
  // The local player's own class has its test inline; a derived one may override it.
  const bool plain = typeid(*local) == typeid(LocalPlayer);
  CustomActor* best = nullptr;
  float nearest = 0;
  for (uint32_t k = 0; k < found; ++k) {
    InReach c = out[k];
    CustomActor* a = entries[c.at].actor;
    if (c.ask) c.sq = (a->GetPositon() - centre).sqrMagnitude();
    const float d = std::sqrt(c.sq);
    if (!(d <= reach.reach) || !(plain ? local->AttackTest(a, true) : local->CanAttack(a, true))) continue;
    a->SelectTargetDist = d;
    if (!best || (useNearest ? d < nearest : TurnsLess(a, best))) {
      best = a;
      nearest = d;
    }
  }
  return best;
}

const ActorMgr::ForEachActorDelegate& NameVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    Player* p = dynamic_cast<Player*>(a);
    if (p && p->GetRealName() == ActorItor::forEachName) {
      ActorItor::_retPlayerOfGetPlayerByName = p;
      return true;
    }
    return false;
  };
  return fn;
}

// The named players and monsters in reach that the local player may attack, off the flat
// list as above; the name is compared before the attack test, which costs more.
void CollectNamedTargets(LocalPlayer* local) {
  const Vector3 centre = ActorItor::forEachPos;
  const std::string& name = ActorItor::forEachName;
  const ActorPositions at = positions;
  const Reach reach;
  for (const ActorMgr::LiveActor& e : ActorMgr::LiveActors()) {
    if (e.type != ActorType::ePlayer && e.type != ActorType::eMonster) continue;
    float sq = 0;
    if (!reach.At(at.Of(e), centre, &sq) || e.actor->actorName != name || !local->CanAttack(e.actor, true)) continue;
    e.actor->SelectTargetDist = std::sqrt(sq);
    ActorItor::actorsForEach.push_back(e.actor);
  }
}

const ActorMgr::ForEachActorDelegate& BarColourVisit() {
  static const ActorMgr::ForEachActorDelegate fn = [](CustomActor* a) {
    a->SetHpBarColor();
    return false;
  };
  return fn;
}
}  // namespace

void ActorItor::SortActorsWithCenterPos(Vector3 center, std::vector<CustomActor*>* list) {
  std::vector<CustomActor*>& l = list ? *list : actorsForEach;
  forEachPos = center;
  const bool keep = static_cast<double>(nSqrMagnitudeDis) > 0.1;
  positions.Begin();
  keyed.clear();
  keyedActors.assign(l.begin(), l.end());
  for (size_t i = 0; i < l.size(); ++i) {
    CustomActor* a = l[i];
    float d = (positions.Of(a) - center).sqrMagnitude();
    keyed.push_back(SortKey(keep && !(a->bInitVisible() && d <= nSqrMagnitudeDis), d, i));
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < l.size(); ++i) l[i] = keyedActors[static_cast<uint32_t>(keyed[i])];
  keyed.clear();
  keyedActors.clear();
}

void ActorItor::SortActorsWithSelectTargetDist(std::vector<CustomActor*>* list) {
  std::vector<CustomActor*>& l = list ? *list : actorsForEach;
  std::sort(l.begin(), l.end(), DistLess);
}

void ActorItor::UpdatePlayerVisibility() {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local) return;
  actorsForEach.clear();
  actorsForEach2.clear();
  const auto& list = ActorMgr::LiveActors();
  for (size_t i = 0; i < list.size(); ++i) VisibilityVisit(list[i].actor, list[i].type, local);
  SortActorsWithCenterPos(local->GetPositon(), nullptr);
  ActorMgr::LeftViewPlayer = ActorMgr::MaxViewPlayer - static_cast<int32_t>(actorsForEach.size());
  for (size_t i = 0; i < actorsForEach.size(); ++i) {
    CustomActor* a = actorsForEach[i];
    if (static_cast<int64_t>(i) >= ActorMgr::MaxViewPlayer)
      a->SetVisible(false);
    else if (!a->IsVisible())
      a->SetVisible(true);
  }
  for (CustomActor* a : actorsForEach2) {
    CustomActor* owner = ActorMgr::GetActor(a->ownGlobalId);
    if (ActorMgr::bHidePet || (owner && !owner->IsVisible()))
      a->SetVisible(false);
    else if (!a->IsVisible())
      a->SetVisible(true);
  }
  actorsForEach.clear();
  actorsForEach2.clear();
}

CustomActor* ActorItor::GetNextTarget(Vector3 pos, bool useNearest, int32_t targetType) {
  forEachPos = pos;
  forEachTargetType = targetType;
  _GetNextTargetUseNearest = useNearest;
  actorsForEach.clear();
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  positions.Begin();
  CustomActor* result = NextTargetOf(local, useNearest);
  if (!result && forEachTargetType != 0) {
    forEachTargetType = 0;
    result = NextTargetOf(local, useNearest);
  }
  if (!result) return nullptr;
  if (!useNearest) result->SelectTargetTurns = ActorMgr::CurrentSelectTurns++;
  return result;
}

Player* ActorItor::GetPlayerByName(const std::string& name) {
  forEachName = name;
  _retPlayerOfGetPlayerByName = nullptr;
  ActorMgr::ForEachActor(NameVisit(), Opt::ePlayerMon);
  Player* r = _retPlayerOfGetPlayerByName;
  _retPlayerOfGetPlayerByName = nullptr;
  return r;
}

CustomActor* ActorItor::GetSkillTargetByName(const std::string& name, int32_t targetType) {
  if (name.empty()) return ActorMgr::GetSkillTarget(targetType);
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local) return nullptr;
  forEachName = name;
  forEachPos = local->GetPositon();
  actorsForEach.clear();
  positions.Begin();
  CollectNamedTargets(local);
  if (actorsForEach.empty()) return nullptr;
  // The nearest, the first met among equals: a partial sort of one would answer it.
  CustomActor* r = *std::min_element(actorsForEach.begin(), actorsForEach.end(), DistLess);
  actorsForEach.clear();
  return r;
}

void ActorItor::ForEachTeamMemPoint(const TeamMemPointFunc& fn) {
  _FETMPFunc = fn;
  VisitTeamMemPoints([](uint32_t id, float x, float z) {
    if (_FETMPFunc) _FETMPFunc(id, x, z);
  });
  _FETMPFunc = nullptr;
}

void ActorItor::UpdateAllActorHPBarColor() { ActorMgr::ForEachActor(BarColourVisit(), Opt::ePlayerMonEcsort); }

void ActorItor::Reset() {
  actorsForEach.clear();
  actorsForEach2.clear();
  forEachPos = Vector3();
  forEachName.clear();
  forEachTargetType = 0;
  nSqrMagnitudeA = nSqrMagnitudeB = nSqrMagnitudeDis = 0;
  _GetNextTargetUseNearest = false;
  _retPlayerOfGetPlayerByName = nullptr;
  _FETMPFunc = nullptr;
}

}  // namespace OvyraExtend
