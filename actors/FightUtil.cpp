/*
 * Picks the actors a skill time point hits, with the geometry and filter tests behind that choice.
 * GetSkillTarget works out the centre, tries the named target and then the caster, and hands the
 * remaining count to a circle, sector or rectangle search. Those share searchArea, which scans
 * positions first and passes the actors inside to AreaTake for CheckTarget and checkHpLimit. The
 * box, the running flag and the skipped caster are static, so one GetSkillTarget has to end before
 * the next begins.
 */
#include "actors/FightUtil.h"

#include <algorithm>
#include <cmath>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"
#include "actors/CustomActor.h"
#include "app/framework/DataManager.h"
#include "app/framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/Log.h"
#include "skills/SkillTimePoint.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Quaternion;
using OvyraEngine::Vector3;

FightUtil::LogicOrientedBox FightUtil::obb;
// Set while GetSkillTarget runs; a nested call is refused because it would overwrite obb and
// skipSelf_.
bool FightUtil::searching_ = false;
// The caster once GetSkillTarget has put it in the result, otherwise null; searchArea passes over
// it.
CustomActor* FightUtil::skipSelf_ = nullptr;

namespace {
float FlatSqr(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}
bool IsPlayerOrMonster(const CustomActor* a) {
  return a->GetActorType() == ActorType::ePlayer || a->GetActorType() == ActorType::eMonster;
}
}  // namespace

// ----------------------------------------------------------------- box

void FightUtil::LogicOrientedBox::Set(Vector3 center, Vector3 extent, Vector3 axis) {
  Center = center;
  Extent = extent;
  Vector3 first = axis.normalized();
  Vector3 second = first;
  // Axis[1] is Axis[0] turned a quarter circle in the ground plane: (0, 0, 1) gives (1, 0, 0)
  // here, and (1, 0, 0) gives (0, 0, 1) in the other branch. The branches turn opposite ways,
  // which changes the corner order but not the area.
  if (std::fabs(first.x) <= 0.0001f) {
    second.x = first.z;
    second.z = -first.x;
  } else {
    second.x = -first.z;
    second.z = first.x;
  }
  Axis = {first, second};
}

std::array<Vector3, 4> FightUtil::LogicOrientedBox::GetVertices() const {
  std::array<Vector3, 4> v;
  // Corners come out row by row, not round the outline; TestRectangle needs the last two swapped.
  const float s[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    const float a = s[k][0] * Extent.x, b = s[k][1] * Extent.z;
    v[k] = Vector3(Center.x + Axis[0].x * a + Axis[1].x * b, Axis[0].y * a + Axis[1].y * b,
                   Center.z + Axis[0].z * a + Axis[1].z * b);
  }
  return v;
}

// ----------------------------------------------------------------- tests

bool FightUtil::TestSector(Vector3 dir, Vector3 center, Vector3 point, float radius, double cosTheta) {
  Vector3 c(center.x, point.y, center.z);
  Vector3 d = point - c;
  const double distance = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                    static_cast<double>(d.z) * d.z);
  if (distance > radius) return false;
  const double dot = static_cast<double>(dir.x) * d.x + static_cast<double>(dir.y) * d.y + static_cast<double>(dir.z) * d.z;
  // cosTheta is the cosine of half the opening, and dir is taken to have length 1. With a 90
  // degree opening, a point 3 ahead and 4 aside has distance 5 and dot 3, below 5 * 0.707, so it
  // is outside. At the centre both sides are 0 and the point is inside.
  return dot >= distance * cosTheta;
}

bool FightUtil::TestTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p) {
  const Vector3 e = c - a, f = b - a, g = p - a;
  const float ee = Vector3::Dot(e, e), ef = Vector3::Dot(e, f), eg = Vector3::Dot(e, g), ff = Vector3::Dot(f, f),
              fg = Vector3::Dot(f, g);
  // Solves p = a + u * e + w * f, so u is the weight of c and w that of b. A point off the
  // triangle's plane is judged by its projection onto it.
  const float den = ee * ff - ef * ef;
  if (den == 0) return false;  // a degenerate triangle holds nothing
  const float u = (ff * eg - ef * fg) / den, w = (ee * fg - ef * eg) / den;
  return u >= 0 && u <= 1 && w >= 0 && w <= 1 && u + w <= 1;
}

bool FightUtil::TestRectangle(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 p) {
  // Each edge asks that p does not lie behind its starting corner. The limits close a rectangle
  // only when the corners run round the outline; points on the border count.
  return Vector3::Dot(b - a, p - a) >= 0 && Vector3::Dot(c - b, p - b) >= 0 && Vector3::Dot(d - c, p - c) >= 0 &&
         Vector3::Dot(a - d, p - d) >= 0;
}

bool FightUtil::CheckInRange(const CustomActor* caster, const CustomActor* target, float distance) {
  return caster && target && CheckInRange(caster, target->GetPositon(), distance);
}

bool FightUtil::CheckInRange(const CustomActor* caster, Vector3 position, float distance) {
  return caster && FlatSqr(caster->GetPositon(), position) <= distance * distance;
}

Vector3 FightUtil::GetTargetCenter(const CustomActor* caster, const CustomActor*, const SkillTimePoint* point) {
  return Vector3(point ? point->RangeValue1 : 0, caster ? caster->GetPositon().y : 0, point ? point->RangeValue2 : 0);
}

// ----------------------------------------------------------------- filters

uint32_t FightUtil::GetTargetFilter(const SkillTimePoint* point) {
  uint32_t f = point ? point->Filter : 0;
  // A filter that names no camp means enemies, so a null point also gives Enemy.
  if ((f & FightFilterType::CampMask) == 0) f |= FightFilterType::Enemy;
  return f;
}

CampInfo FightUtil::GetCampInfo(const CustomActor* a, const CustomActor* b) {
  if (!a || !b) return CampInfo::Peace;
  return GetCampRelation(static_cast<uint8_t>(a->GetCampId()), static_cast<uint8_t>(b->GetCampId()));
}

CampInfo FightUtil::CampRelationOfTable(uint8_t a, uint8_t b) {
  const AttrDataProvider* provider = DataManager::attrDataProvider;
  if (!provider) return CampInfo::Peace;
  // Holds the relations of one camp, a, to the others. During a search the caster is a, so one row
  // serves the whole scan; another camp, provider or table stamp empties it, so no answer of an
  // older table is used.
  CampRow& row = campRow_;
  if (row.provider != provider || row.stamp != provider->campInfo.Stamp() || row.own != a) {
    row.provider = provider;
    row.stamp = provider->campInfo.Stamp();
    row.own = a;
    row.relation.fill(CampRow::kUnknown);
  }
  uint8_t& r = row.relation[b];
  // The table's own lookup, which logs a missing pair, runs once per pair.
  if (r == CampRow::kUnknown) r = static_cast<uint8_t>(provider->GetCampInfo(a, b));
  return static_cast<CampInfo>(r);
}

bool FightUtil::CheckTarget(uint32_t filter, CustomActor* caster, CustomActor* target) {
  using F = FightFilterType;
  if (filter == 0 || !caster || !target) return false;
  BattleModule* tb = target->battleModule.Get();
  // The module's row read once; none of its states changes while the test runs.
  const BattleModule::HitStates hit = tb ? tb->GetHitStates(!(filter & F::SuperBody), !(filter & F::RigidBody))
                                       : BattleModule::HitStates{};
  // Tested before the rest, and no filter bit lifts it, not even for the caster itself.
  if (hit.invincible) return false;
  if (target->IsDie() && !(filter & F::Death)) return false;
  const bool self = target == caster;
  if (self && !(filter & F::Self)) return false;
  auto last = [&] {
    if (hit.superBody && !(filter & F::SuperBody)) return false;
    if (hit.rigidBody && !(filter & F::RigidBody)) return false;
    return true;
  };
  if (self) return last();
  // The caster's owner is decided by the Owner bit, without asking camp or CanAttack. The zero
  // test keeps a caster without an owner out of this case.
  if (caster->ownGlobalId != 0 && caster->ownGlobalId == target->globalId()) return (filter & F::Owner) ? last() : false;
  auto enemy = [&] {
    if (!(filter & F::Enemy) || !caster->CanAttack(target, true)) return false;
    return last();
  };
  if (filter & F::Friend) {
    auto campFriend = [&] { return GetCampInfo(caster, target) == CampInfo::Friend && !caster->CanAttack(target, true); };
    CustomActor* owner = target->ownGlobalId ? ActorMgr::GetActor(target->ownGlobalId) : nullptr;
    // Without an owner at hand the camp decides; a target that is no friend can still pass as an
    // enemy if the filter has both bits.
    if (!owner) return campFriend() ? last() : enemy();
    if (caster->ownGlobalId == target->ownGlobalId || owner == caster) return last();
    // Between a player and another player's owned actor the team decides. A different team, or
    // none (id 0), is refused outright; the Enemy bit is not tried.
    if (caster->GetActorType() == ActorType::ePlayer && owner->GetActorType() == ActorType::ePlayer) {
      auto* cp = dynamic_cast<Player*>(caster);
      auto* op = dynamic_cast<Player*>(owner);
      return cp && op && cp->GetTeamId() != 0 && cp->GetTeamId() == op->GetTeamId() ? last() : false;
    }
    return campFriend() ? last() : enemy();
  }
  return enemy();
}

// Keeps one best actor at the front of result instead of a growing list. True tells AreaTake the
// actor is dealt with, so it is neither appended nor counted and the search covers the whole area.
// A target already put in front by GetSkillTarget competes too and can be replaced.
bool FightUtil::checkHpLimit(uint32_t filter, Targets& result, CustomActor* actor) {
  using F = FightFilterType;
  if (!(filter & F::HpLimit)) return false;
  if (result.empty()) {
    result.push_back(actor);
    return true;
  }
  // No battle module counts as 0 percent. With HpPercentMin a front at 60 gives way to an actor at
  // 40; equal values keep the earlier one.
  auto pct = [](CustomActor* a) { return a->battleModule ? a->battleModule->GetHpPercent() : 0; };
  const int mine = pct(actor), first = pct(result.front());
  if (((filter & F::HpPercentMin) && mine < first) || ((filter & F::HpPercentMax) && mine > first)) result.front() = actor;
  return true;
}

// ----------------------------------------------------------------- searches

template <class Inside, class Take>
void FightUtil::searchArea(CustomActor* skip, uint8_t& count, Inside&& inside, Take&& take) {
  // Players and monsters in the registry's order, the local player first, each tested by
  // inside on its position; take decides on the ones inside and counts them down. The
  // positions come off the flat list in one tight scan: only the actors inside are reached.
  if (count == 0) return;
  CustomActor* local = ActorMgr::localPlayer.Get();
  CustomActor* const self = skipSelf_;
  if (local && local != skip && local != self && IsPlayerOrMonster(local) && inside(local->GetPositon())) {
    take(local);
    if (count == 0) return;
  }
  // In blocks, so that a search whose count runs out early stops about where the walk would.
  // A block's scan makes no call and writes only to a local array; the filter runs after it.
  constexpr size_t kBlock = 64;
  ActorPositions at;
  at.Begin();
  CustomActor* found[kBlock];
  for (size_t from = 0; count != 0; from += kBlock) {
    // Fetched again for each block, so no pointer into the list is used after take has called out.
    // With 150 actors the blocks are 64, 64 and 22.
    const std::vector<ActorMgr::LiveActor>& list = ActorMgr::LiveActors();
    if (from >= list.size()) break;
    const ActorMgr::LiveActor* e = list.data() + from;
    const ActorMgr::LiveActor* const end = e + std::min(kBlock, list.size() - from);
    size_t n = 0;
    for (; e < end; ++e)
      if ((e->type == ActorType::ePlayer || e->type == ActorType::eMonster) && inside(at.Of(*e))) found[n++] = e->actor;
    for (size_t k = 0; k < n; ++k) {
      CustomActor* a = found[k];
      if (a == local || a == skip || a == self) continue;
      take(a);
      if (count == 0) break;
    }
  }
}

namespace {
// The filter, the hit-point pick, then the count, for an actor inside the area.
struct AreaTake {
  uint32_t filter;
  CustomActor* caster;
  FightUtil::Targets& result;
  // The same variable searchArea watches: lowering it here is what ends the search.
  uint8_t& count;
  void operator()(CustomActor* a) const {
    if (!FightUtil::CheckTarget(filter, caster, a)) return;
    if (FightUtil::checkHpLimit(filter, result, a)) return;
    result.push_back(a);
    --count;
  }
};

Vector3 CasterForward(const CustomActor* caster) { return caster->GetRotation() * Vector3::forward(); }
}  // namespace

void FightUtil::GetCircularTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                   const SkillTimePoint* point, Targets& result) {
  const float r2 = point->RangeValue3 * point->RangeValue3;
  searchArea(skip, count, [center, r2](Vector3 p) { return TestCircular(center, p, r2); },
             AreaTake{GetTargetFilter(point), caster, result, count});
}

void FightUtil::GetSectorTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                 const SkillTimePoint* point, Targets& result) {
  const Vector3 dir = CasterForward(caster);
  // RangeValue4 is the whole opening in degrees: 120 gives the cosine of 60, 0.5.
  const double cosTheta = std::cos(static_cast<double>(point->RangeValue4) / 2.0 * M_PI / 180.0);
  const float radius = point->RangeValue3;
  // Cheap answers before the exact test: points plainly beyond the radius (the margin leaves
  // every point the exact test could take to it); for an opening of at most 180 degrees,
  // points behind the facing, which the exact test refuses whatever the distance; and points
  // well inside the radius and well off the edge of the opening, decided on squares. Only
  // the points near an edge pay for the square root.
  const float outside = radius * radius * 1.001f;
  const bool frontOnly = cosTheta >= 0;
  const double wellInside = static_cast<double>(radius) * radius * (1 - 1e-12), cos2 = cosTheta * cosTheta;
  auto inside = [=](Vector3 p) {
    if (FlatSqr(center, p) > outside) return false;
    const double dx = p.x - center.x, dz = p.z - center.z;
    const double dot = static_cast<double>(dir.x) * dx + static_cast<double>(dir.z) * dz;
    // Squares lose the sign, so they replace the exact test only where neither dot nor cosTheta is
    // negative. At 90 degrees, a point 3 ahead and 4 aside, well within the radius, gives q 9
    // against w 12.5 and is refused. The centre gives 0 for both, so neither line decides and
    // TestSector accepts it.
    if (frontOnly) {
      if (dot < 0) return false;
      const double d2 = dx * dx + dz * dz;
      if (d2 < wellInside) {
        const double q = dot * dot, w = d2 * cos2;
        if (q > w * (1 + 1e-12)) return true;
        if (q < w * (1 - 1e-12)) return false;
      }
    }
    return TestSector(dir, center, p, radius, cosTheta);
  };
  searchArea(skip, count, inside, AreaTake{GetTargetFilter(point), caster, result, count});
}

void FightUtil::GetRectangleTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                    const SkillTimePoint* point, Targets& result) {
  obb.Set(center, Vector3(point->RangeValue4, 0, point->RangeValue3), CasterForward(caster));
  const LogicOrientedBox box = obb;
  searchArea(skip, count, [box](Vector3 p) { return box.InContainer(p); },
             AreaTake{GetTargetFilter(point), caster, result, count});
}

// Geometry only, with the same range values as the area searches, so a named target is held to the
// same shape. The box is local and leaves obb alone.
bool FightUtil::CheckTargetInRange(CustomActor* caster, CustomActor* target, Vector3 center, const SkillTimePoint* point) {
  if (!caster || !target || !point) return false;
  const Vector3 p = target->GetPositon();
  switch (static_cast<SkillRangeType>(point->RangeType)) {
    case SkillRangeType::CIRCULAR: return TestCircular(center, p, point->RangeValue3 * point->RangeValue3);
    case SkillRangeType::SECTOR:
      return TestSector(CasterForward(caster), center, p, point->RangeValue3,
                        std::cos(static_cast<double>(point->RangeValue4) / 2.0 * M_PI / 180.0));
    case SkillRangeType::RECTANGLE: {
      LogicOrientedBox box(center, Vector3(point->RangeValue4, 0, point->RangeValue3), CasterForward(caster));
      return box.InContainer(p);
    }
    default: return false;
  }
}

void FightUtil::GetSkillTarget(Game::Skill::SkillContext* context, CustomActor* caster, const SkillTimePoint* point,
                               Targets& result, uint8_t count, uint32_t targetId, Vector3 targetPos) {
  result.clear();
  if (!caster || !point) return;
  if (searching_) {
    Debug::LogError("GetSkillTarget: a search cannot start inside another");
    return;
  }
  // A return between here and the end would leave the flag set and have later calls refused.
  searching_ = true;
  const uint32_t filter = GetTargetFilter(point);
  Vector3 center;
  // 1 centres on the given position and 2 on the shared context's start; a 2 without a shared
  // context falls back to the caster.
  if (point->TargetCenter == 1)
    center = targetPos;
  else if (point->TargetCenter == 2 && context && context->ShareContext())
    center = context->ShareContext()->StartPos;
  else
    center = caster->GetPositon();
  if (!(Util::IsZero(point->RangeValue1) && Util::IsZero(point->RangeValue2)))
    center = center + caster->GetRotation() * Vector3(point->RangeValue1, 0, point->RangeValue2);
  // A count of 0 stands for the most this byte can hold, 255.
  uint8_t remaining = count == 0 ? 255 : count;
  CustomActor* skip = nullptr;
  if (CustomActor* t = targetId ? ActorMgr::GetActor(targetId) : nullptr) {
    // The named target must pass the same filter and shape as the rest; it then comes first, and
    // skip keeps the area from adding it again.
    if (CheckTarget(filter, caster, t) && CheckTargetInRange(caster, t, center, point)) {
      result.push_back(t);
      --remaining;
      skip = t;
    }
  }
  bool selfTaken = false;
  // Only when Self is the sole camp bit is the caster taken here, whatever the shape or centre.
  // Mixed with other bits, it has to lie in the area.
  if ((filter & FightFilterType::CampMask) == FightFilterType::Self && remaining != 0 &&
      CheckTarget(filter, caster, caster)) {
    result.push_back(caster);
    --remaining;
    selfTaken = true;
  }
  // The caster taken above is not found a second time by the area.
  skipSelf_ = selfTaken ? caster : nullptr;
  if (remaining != 0) {
    switch (static_cast<SkillRangeType>(point->RangeType)) {
      case SkillRangeType::SECTOR: GetSectorTargets(caster, skip, center, remaining, point, result); break;
      case SkillRangeType::CIRCULAR: GetCircularTargets(caster, skip, center, remaining, point, result); break;
      case SkillRangeType::RECTANGLE: GetRectangleTargets(caster, skip, center, remaining, point, result); break;
      default: break;
    }
  }
  skipSelf_ = nullptr;
  searching_ = false;
}

}  // namespace OvyraExtend
