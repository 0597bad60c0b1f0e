#pragma once
// The questions every skill hit asks: which actors a time point reaches, whether a caster
// may affect an actor, the camp relation of two actors, and how far a straight move may go
// before the walk grid blocks it.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/DataManager.h"
#include "engine/Math.h"
#include "skills/AttrDataProvider.h"

namespace OvyraExtend {

class CustomActor;
struct SkillTimePoint;
namespace Game::Skill {
class SkillContext;
}

enum class SkillRangeType : uint8_t { RECTANGLE = 1, CIRCULAR = 2, SECTOR = 3 };

struct FightFilterType {
  static constexpr uint32_t Enemy = 1;
  static constexpr uint32_t Friend = 2;
  static constexpr uint32_t Death = 4;
  static constexpr uint32_t Self = 8;
  static constexpr uint32_t SuperBody = 16;
  static constexpr uint32_t RigidBody = 32;
  static constexpr uint32_t Owner = 64;
  static constexpr uint32_t HpPercentMin = 128;
  static constexpr uint32_t HpPercentMax = 256;
  static constexpr uint32_t HpLimit = 384;
  static constexpr uint32_t CampMask = 11;
};

struct FightUtil {
  using Vector3 = OvyraEngine::Vector3;
  using Targets = std::vector<CustomActor*>;

  // An oriented rectangle on the ground.
  struct LogicOrientedBox {
    Vector3 Center;
    Vector3 Extent;  // x: half-length along the first axis, z: half-width along the second
    std::array<Vector3, 2> Axis{};
    LogicOrientedBox() = default;
    LogicOrientedBox(Vector3 center, Vector3 extent, Vector3 axis) { Set(center, extent, axis); }
    void Set(Vector3 center, Vector3 extent, Vector3 axis);
    // Both sides worked out and joined without a branch: a search asks it of every actor.
    bool InContainer(Vector3 point) const {
      const float dx = point.x - Center.x, dz = point.z - Center.z;
      const bool along = !(std::fabs(dx * Axis[0].x + dz * Axis[0].z) > Extent.x);
      const bool across = !(std::fabs(dx * Axis[1].x + dz * Axis[1].z) > Extent.z);
      return static_cast<bool>(along & across);
    }
    std::array<Vector3, 4> GetVertices() const;
  };

  // Fills result with the actors the time point reaches. Refused (nothing found, logged)
  // when called from inside a search's own per-actor step.
  static void GetSkillTarget(Game::Skill::SkillContext* context, CustomActor* caster, const SkillTimePoint* point,
                             Targets& result, uint8_t count, uint32_t targetId, Vector3 targetPos);
  static bool CheckTarget(uint32_t filter, CustomActor* caster, CustomActor* target);
  static bool CheckTargetInRange(CustomActor* caster, CustomActor* target, Vector3 center, const SkillTimePoint* point);
  static uint32_t GetTargetFilter(const SkillTimePoint* point);
  // Where a time point's area lies: the target position, the shared start or the caster,
  // moved by the point's offset turned with the caster.
  static Vector3 SearchCenter(const Game::Skill::SkillContext* context, const CustomActor* caster,
                              const SkillTimePoint* point, Vector3 targetPos);
  static void GetRectangleTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                  const SkillTimePoint* point, Targets& result);
  static void GetCircularTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                                 const SkillTimePoint* point, Targets& result);
  static void GetSectorTargets(CustomActor* caster, CustomActor* skip, Vector3 center, uint8_t& count,
                               const SkillTimePoint* point, Targets& result);
  static bool checkHpLimit(uint32_t filter, Targets& result, CustomActor* actor);
  // For the next circle or sector search only: the entries of the registry's flat list that
  // may lie in its area, in list order, every other entry being known to lie outside (a caller
  // that has just checked the reach, as a bullet does). The search then looks at those alone.
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline const std::vector<uint32_t>* nextCandidates = nullptr;

  // The camp table's relation of a's camp to b's; Peace without a table or an actor.
  static CampInfo GetCampInfo(const CustomActor* a, const CustomActor* b);
  // The same by camp ids. Every target test asks it with one own camp, so that camp's row is
  // kept, each relation read from the table once, until the table or the provider changes.
  // A kept relation is answered here, inline in the attack tests; the rest goes to the table.
  static CampInfo GetCampRelation(uint8_t a, uint8_t b) {
    const AttrDataProvider* provider = DataManager::attrDataProvider;
    const CampRow& row = campRow_;
    if (provider && row.provider == provider && row.own == a && row.stamp == provider->campInfo.Stamp()) {
      const uint8_t r = row.relation[b];
      if (r != CampRow::kUnknown) return static_cast<CampInfo>(r);
    }
    return CampRelationOfTable(a, b);
  }

  // Walks the current walk grid from start's cell toward target's. At the first blocked cell
  // target becomes the centre of the last free cell (height kept) and the answer is false;
  // a free line (or no grid) answers true and leaves target as it is.
  static bool FixLineMovePoint(Vector3 start, Vector3& target);

  static bool TestSector(Vector3 dir, Vector3 center, Vector3 point, float radius, double cosTheta);
  static bool TestCircular(Vector3 center, Vector3 point, float sqrLength) {
    const float dx = center.x - point.x, dz = center.z - point.z;
    return dx * dx + dz * dz <= sqrLength;
  }
  static bool TestTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
  static bool TestRectangle(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 p);
  static bool CheckInRange(const CustomActor* caster, const CustomActor* target, float distance);
  static bool CheckInRange(const CustomActor* caster, Vector3 position, float distance);
  static Vector3 GetTargetCenter(const CustomActor* caster, const CustomActor* selected, const SkillTimePoint* point);

  // The shared box of the rectangle search.
  static LogicOrientedBox obb;

 private:
  struct CampRow {
    static constexpr uint8_t kUnknown = 0xFF;
    const AttrDataProvider* provider = nullptr;
    uint64_t stamp = 0;
    uint8_t own = 0;
    std::array<uint8_t, 256> relation{};
  };
  static CampInfo CampRelationOfTable(uint8_t a, uint8_t b);
  static CampRow campRow_;

  template <class Bound, class Exact, class Take>
  static void searchArea(CustomActor* skip, uint8_t& count, Bound&& bound, Exact&& exact, Take&& take);
  static bool searching_;
  static CustomActor* skipSelf_;
};

inline FightUtil::CampRow FightUtil::campRow_;

}  // namespace OvyraExtend
