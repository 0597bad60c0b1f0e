#include "skills/FightUtil.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"
#include "actors/CustomActor.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Log.h"
#include "skills/SkillTimePoint.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Quaternion;
using OvyraEngine::Transform;
using OvyraEngine::Vector3;

FightUtil::LogicOrientedBox FightUtil::obb;
bool FightUtil::searching_ = false;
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
  return dot >= distance * cosTheta;
}

bool FightUtil::TestTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p) {
  const Vector3 e = c - a, f = b - a, g = p - a;
  const float ee = Vector3::Dot(e, e), ef = Vector3::Dot(e, f), eg = Vector3::Dot(e, g), ff = Vector3::Dot(f, f),
              fg = Vector3::Dot(f, g);
  const float den = ee * ff - ef * ef;
  if (den == 0) return false;  // a degenerate triangle holds nothing
  const float u = (ff * eg - ef * fg) / den, w = (ee * fg - ef * eg) / den;
  return u >= 0 && u <= 1 && w >= 0 && w <= 1 && u + w <= 1;
}

bool FightUtil::TestRectangle(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 p) {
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

namespace {
// CheckTarget's rule with what the filter and the caster decide worked out once, for the
// searches that ask it of every actor in an area. Every answer but false needs the hit
// states to let the target through, so they come first, read with the target's death off
// its battle module; the caster's own attack rule, a virtual call, comes last.
class TargetRule {
 public:
  using F = FightFilterType;
  TargetRule(uint32_t filter, CustomActor* caster)
      : caster_(caster),
        casterOwner_(caster->ownGlobalId),
        filter_(filter),
        deadRefused_(!(filter & F::Death)),
        superBodyRefused_(!(filter & F::SuperBody)),
        rigidRefused_(!(filter & F::RigidBody)) {}

  [[gnu::always_inline]] bool Accepts(CustomActor* target) const {
    if (const BattleModule* tb = target->battleModule.Get()) {
      if ((tb->IsDie && deadRefused_) || tb->RefusesHit(superBodyRefused_, rigidRefused_)) return false;
    }
    if (target == caster_) return (filter_ & F::Self) != 0;
    if (casterOwner_ != 0 && casterOwner_ == target->globalId()) return (filter_ & F::Owner) != 0;
    if (filter_ & F::Friend) return friendly(target);
    return (filter_ & F::Enemy) && caster_->CanAttack(target, true);
  }

 private:
  [[gnu::noinline]] bool friendly(CustomActor* target) const {
    auto campOrEnemy = [&] {
      if (FightUtil::GetCampInfo(caster_, target) == CampInfo::Friend && !caster_->CanAttack(target, true)) return true;
      return (filter_ & F::Enemy) && caster_->CanAttack(target, true);
    };
    CustomActor* owner = target->ownGlobalId ? ActorMgr::GetActor(target->ownGlobalId) : nullptr;
    if (!owner) return campOrEnemy();
    if (casterOwner_ == target->ownGlobalId || owner == caster_) return true;
    if (caster_->GetActorType() == ActorType::ePlayer && owner->GetActorType() == ActorType::ePlayer) {
      auto* cp = dynamic_cast<Player*>(caster_);
      auto* op = dynamic_cast<Player*>(owner);
      return cp && op && cp->GetTeamId() != 0 && cp->GetTeamId() == op->GetTeamId();
    }
    return campOrEnemy();
  }

  CustomActor* caster_;
  uint32_t casterOwner_;
  uint32_t filter_;
  bool deadRefused_, superBodyRefused_, rigidRefused_;
};
}  // namespace

bool FightUtil::CheckTarget(uint32_t filter, CustomActor* caster, CustomActor* target) {
  if (filter == 0 || !caster || !target) return false;
  return TargetRule(filter, caster).Accepts(target);
}

bool FightUtil::checkHpLimit(uint32_t filter, Targets& result, CustomActor* actor) {
  using F = FightFilterType;
  if (!(filter & F::HpLimit)) return false;
  if (result.empty()) {
    result.push_back(actor);
    return true;
  }
  auto pct = [](CustomActor* a) { return a->battleModule ? a->battleModule->GetHpPercent() : 0; };
  const int mine = pct(actor), first = pct(result.front());
  if (((filter & F::HpPercentMin) && mine < first) || ((filter & F::HpPercentMax) && mine > first)) result.front() = actor;
  return true;
}

// ----------------------------------------------------------------- searches

namespace {
// The players and monsters of the registry's flat list with their roots, in its order: what
// an area search scans. Made again when the flat list is.
struct Fighter {
  const Transform* tf;  // as in the flat list: null when the root is no plain transform
  CustomActor* actor;
  size_t at;  // its place in the flat list and in the list's ground copies
};

// The rectangle's bound: the box test, and the same test on four ground points at once
// (the same single-precision steps, so the answers agree).
struct BoxBound {
  FightUtil::LogicOrientedBox box;
  bool operator()(Vector3 p) const { return box.InContainer(p); }
#if defined(__SSE2__)
  static constexpr bool kFour = true;
  int Four(__m128 x, __m128 z) const {
    const __m128 dx = _mm_sub_ps(x, _mm_set1_ps(box.Center.x)), dz = _mm_sub_ps(z, _mm_set1_ps(box.Center.z));
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 along = _mm_andnot_ps(
        sign, _mm_add_ps(_mm_mul_ps(dx, _mm_set1_ps(box.Axis[0].x)), _mm_mul_ps(dz, _mm_set1_ps(box.Axis[0].z))));
    const __m128 across = _mm_andnot_ps(
        sign, _mm_add_ps(_mm_mul_ps(dx, _mm_set1_ps(box.Axis[1].x)), _mm_mul_ps(dz, _mm_set1_ps(box.Axis[1].z))));
    return _mm_movemask_ps(
        _mm_and_ps(_mm_cmpngt_ps(along, _mm_set1_ps(box.Extent.x)), _mm_cmpngt_ps(across, _mm_set1_ps(box.Extent.z))));
  }
#else
  static constexpr bool kFour = false;
#endif
};

// The circle's test (at most r2 from the centre on the ground; `within` false: beyond
// `limit`, for the sector's bound) and the same steps on four points at once.
struct DiscBound {
  float cx, cz, limit;
  bool within;
  bool operator()(Vector3 p) const {
    const Vector3 c(cx, 0, cz);
    return within ? FightUtil::TestCircular(c, p, limit) : !(FlatSqr(c, p) > limit);
  }
#if defined(__SSE2__)
  static constexpr bool kFour = true;
  int Four(__m128 x, __m128 z) const {
    const __m128 dx = _mm_sub_ps(_mm_set1_ps(cx), x), dz = _mm_sub_ps(_mm_set1_ps(cz), z);
    const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
    // Not greater takes what is equal or unordered, as the one-point test does.
    return _mm_movemask_ps(within ? _mm_cmple_ps(d2, _mm_set1_ps(limit)) : _mm_cmpngt_ps(d2, _mm_set1_ps(limit)));
  }
#else
  static constexpr bool kFour = false;
#endif
};

template <class B, class = void>
struct HasFour : std::false_type {};
template <class B>
struct HasFour<B, std::void_t<decltype(B::kFour)>> : std::bool_constant<B::kFour> {};

const std::vector<Fighter>& Fighters() {
  static std::vector<Fighter> list;
  static bool made = false;
  static uint64_t version = 0;
  static const CustomActor* local = nullptr;
  if (made && version == ActorMgr::registryVersion && local == ActorMgr::localPlayer.Get()) return list;
  list.clear();
  const std::vector<ActorMgr::LiveActor>& live = ActorMgr::LiveActors();
  for (size_t k = 0; k < live.size(); ++k)
    if (live[k].type == ActorType::ePlayer || live[k].type == ActorType::eMonster)
      list.push_back({live[k].tf, live[k].actor, k});
  made = true;
  version = ActorMgr::registryVersion;
  local = ActorMgr::localPlayer.Get();
  return list;
}
}  // namespace

template <class Bound, class Exact, class Take>
void FightUtil::searchArea(CustomActor* skip, uint8_t& count, Bound&& bound, Exact&& exact, Take&& take) {
  // Players and monsters in the registry's order, the local player first. bound holds every
  // point of the area and is cheap: a block of the list is scanned against it with no call
  // and no branch on its answer. exact (none when bound is the area itself) then decides on
  // the few inside, and take on those, counting down. In blocks, so that a search whose count
  // runs out early stops about where the walk would.
  constexpr bool kRefine = !std::is_same_v<std::decay_t<Exact>, std::nullptr_t>;
  auto within = [&](Vector3 p) {
    if constexpr (kRefine)
      return bound(p) && exact(p);
    else
      return bound(p);
  };
  const std::vector<uint32_t>* const candidates = std::exchange(nextCandidates, nullptr);
  if (count == 0) return;
  CustomActor* local = ActorMgr::localPlayer.Get();
  CustomActor* const self = skipSelf_;
  if (local && local != skip && local != self && IsPlayerOrMonster(local) && within(local->GetPositon())) {
    take(local);
    if (count == 0) return;
  }
  constexpr size_t kBlock = 64;
  ActorPositions at;
  at.Begin();
  // A root under this parent has its local position for its world position.
  const Transform* const direct = at.DirectParent();
  auto positionOf = [direct](const Fighter& f) {
    return f.tf && f.tf->parent() == direct ? f.tf->Transform::localPosition() : f.actor->GetPositon();
  };
  // A copy of its own, so that the scan keeps the shape in registers.
  const std::decay_t<Bound> inBound = bound;
  if (candidates) {
    // The entries the caller could not rule out, looked up in the list by their place: the
    // same steps as the scan below on each.
    const std::vector<Fighter>& list = Fighters();
    const OvyraEngine::TransformMirror* const ground = ActorMgr::LiveMirrors().data();
    auto from = list.begin();
    for (uint32_t place : *candidates) {
      from = std::lower_bound(from, list.end(), place, [](const Fighter& f, uint32_t k) { return f.at < k; });
      if (from == list.end()) break;
      if (from->at != place) continue;
      const Fighter& f = *from;
      const OvyraEngine::TransformMirror& m = ground[f.at];
      if (!inBound(f.tf && m.parent == direct ? Vector3(m.x, 0, m.z) : f.actor->GetPositon())) continue;
      CustomActor* a = f.actor;
      if (a == skip || a == self) continue;
      if constexpr (kRefine)
        if (!exact(positionOf(f))) continue;
      take(a);
      if (count == 0) break;
    }
    return;
  }
  const Fighter* found[kBlock];
  for (size_t from = 0; count != 0; from += kBlock) {
    const std::vector<Fighter>& list = Fighters();
    if (from >= list.size()) break;
    // The bounds read only the ground position, which the registry's array of the roots'
    // ground copies holds for each entry.
    const OvyraEngine::TransformMirror* const ground = ActorMgr::LiveMirrors().data();
    const Fighter* e = list.data() + from;
    const Fighter* const end = e + std::min(kBlock, list.size() - from);
    size_t n = 0;
    while (e < end) {
#if defined(__SSE2__)
      // Four roots at a step where the bound has a four-wide form and all four stand
      // directly under the registry root.
      if constexpr (HasFour<std::decay_t<Bound>>::value) {
        // A list entry without a plain root has a copy whose parent is none.
        for (; direct && end - e >= 4; e += 4) {
          const OvyraEngine::TransformMirror &m0 = ground[e[0].at], &m1 = ground[e[1].at], &m2 = ground[e[2].at],
                                             &m3 = ground[e[3].at];
          if ((m0.parent != direct) | (m1.parent != direct) | (m2.parent != direct) | (m3.parent != direct)) break;
          const __m128 a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&m0.x)),
                                        reinterpret_cast<const __m64*>(&m1.x));  // x0 z0 x1 z1
          const __m128 b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&m2.x)),
                                        reinterpret_cast<const __m64*>(&m3.x));  // x2 z2 x3 z3
          const int in = inBound.Four(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)),
                                      _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
          found[n] = e;
          n += in & 1;
          found[n] = e + 1;
          n += (in >> 1) & 1;
          found[n] = e + 2;
          n += (in >> 2) & 1;
          found[n] = e + 3;
          n += (in >> 3) & 1;
        }
      }
#endif
      // Roots read in place; any other leaves the tight loop for the full position read.
      for (; e < end; ++e) {
        const OvyraEngine::TransformMirror& m = ground[e->at];
        if (!e->tf || m.parent != direct) break;
        found[n] = e;
        n += inBound(Vector3(m.x, 0, m.z)) ? 1 : 0;
      }
      if (e == end) break;
      found[n] = e;
      n += inBound(e->actor->GetPositon()) ? 1 : 0;
      ++e;
    }
    for (size_t k = 0; k < n; ++k) {
      CustomActor* a = found[k]->actor;
      if (a == skip || a == self) continue;
      if constexpr (kRefine)
        if (!exact(positionOf(*found[k]))) continue;
      take(a);
      if (count == 0) break;
    }
  }
}

namespace {
// The filter, the hit-point pick, then the count, for an actor inside the area.
class AreaTake {
 public:
  AreaTake(uint32_t filter, CustomActor* caster, FightUtil::Targets& result, uint8_t& count)
      : rule_(filter, caster), filter_(filter), hpPick_(filter & FightFilterType::HpLimit), result_(result), count_(count) {}
  [[gnu::always_inline]] void operator()(CustomActor* a) const {
    if (!rule_.Accepts(a)) return;
    if (hpPick_) {
      FightUtil::checkHpLimit(filter_, result_, a);
      return;
    }
    result_.push_back(a);
    --count_;
  }

 private:
  TargetRule rule_;
  uint32_t filter_;
  bool hpPick_;
  FightUtil::Targets& result_;
  uint8_t& count_;
};

Vector3 CasterForward(const CustomActor* caster) { return caster->GetRotation() * Vector3::forward(); }
}  // namespace

void FightUtil::GetCircularTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                   const SkillTimePoint* point, Targets& result) {
  if (!caster) return;
  const float r2 = point->RangeValue3 * point->RangeValue3;
  searchArea(skip, count, DiscBound{center.x, center.z, r2, true}, nullptr,
             AreaTake(GetTargetFilter(point), caster, result, count));
}

void FightUtil::GetSectorTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                 const SkillTimePoint* point, Targets& result) {
  if (!caster) return;
  const Vector3 dir = CasterForward(caster);
  const double cosTheta = std::cos(static_cast<double>(point->RangeValue4) / 2.0 * M_PI / 180.0);
  const float radius = point->RangeValue3;
  // The bound refuses points plainly beyond the radius (the margin leaves every point the
  // exact test could take to it). Then, for an opening of at most 180 degrees, points behind
  // the facing, which the exact test refuses whatever the distance; and points well inside
  // the radius and well off the edge of the opening, decided on squares. Only the points
  // near an edge pay for the square root.
  const float outside = radius * radius * 1.001f;
  const bool frontOnly = cosTheta >= 0;
  const double wellInside = static_cast<double>(radius) * radius * (1 - 1e-12), cos2 = cosTheta * cosTheta;
  const DiscBound bound{center.x, center.z, outside, false};
  auto exact = [=](Vector3 p) {
    if (frontOnly) {
      // The answers on squares are joined without branches; only the undecided points
      // branch off to the exact test.
      const double dx = p.x - center.x, dz = p.z - center.z;
      const double dot = static_cast<double>(dir.x) * dx + static_cast<double>(dir.z) * dz;
      const double d2 = dx * dx + dz * dz, q = dot * dot, w = d2 * cos2;
      const bool front = !(dot < 0), near = d2 < wellInside;
      const bool surelyIn = near & (q > w * (1 + 1e-12)), surelyOut = near & (q < w * (1 - 1e-12));
      if (!front | surelyIn | surelyOut) return static_cast<bool>(front & surelyIn);
    }
    return TestSector(dir, center, p, radius, cosTheta);
  };
  searchArea(skip, count, bound, exact, AreaTake(GetTargetFilter(point), caster, result, count));
}

void FightUtil::GetRectangleTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                    const SkillTimePoint* point, Targets& result) {
  if (!caster) return;
  obb.Set(center, Vector3(point->RangeValue4, 0, point->RangeValue3), CasterForward(caster));
  const LogicOrientedBox box = obb;
  searchArea(skip, count, BoxBound{box}, nullptr, AreaTake(GetTargetFilter(point), caster, result, count));
}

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

Vector3 FightUtil::SearchCenter(const Game::Skill::SkillContext* context, const CustomActor* caster,
                                const SkillTimePoint* point, Vector3 targetPos) {
  Vector3 center;
  if (point->TargetCenter == 1)
    center = targetPos;
  else if (point->TargetCenter == 2 && context && context->ShareContext())
    center = context->ShareContext()->StartPos;
  else
    center = caster->GetPositon();
  if (!(Util::IsZero(point->RangeValue1) && Util::IsZero(point->RangeValue2)))
    center = center + caster->GetRotation() * Vector3(point->RangeValue1, 0, point->RangeValue2);
  return center;
}

void FightUtil::GetSkillTarget(Game::Skill::SkillContext* context, CustomActor* caster, const SkillTimePoint* point,
                               Targets& result, uint8_t count, uint32_t targetId, Vector3 targetPos) {
  result.clear();
  if (!caster || !point) return;
  if (searching_) {
    Debug::LogError("GetSkillTarget: a search cannot start inside another");
    return;
  }
  searching_ = true;
  const uint32_t filter = GetTargetFilter(point);
  const Vector3 center = SearchCenter(context, caster, point, targetPos);
  uint8_t remaining = count == 0 ? 255 : count;
  CustomActor* skip = nullptr;
  if (CustomActor* t = targetId ? ActorMgr::GetActor(targetId) : nullptr) {
    if (CheckTarget(filter, caster, t) && CheckTargetInRange(caster, t, center, point)) {
      result.push_back(t);
      --remaining;
      skip = t;
    }
  }
  bool selfTaken = false;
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

const bool FightUtil::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "fight search", OvyraEngine::ProcessState::Layer::World, FightUtil::nextCandidates, FightUtil::obb,
    FightUtil::campRow_, FightUtil::searching_, FightUtil::skipSelf_);
}  // namespace OvyraExtend
