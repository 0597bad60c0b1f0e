#pragma once
// The registry's walks over all actors: player visibility with its show limit, next
// target, lookups by name, team-member points and bar colours. One shared set of working
// state: the queries are not re-entrant.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace OvyraExtend {

class CustomActor;
class Player;

class ActorItor {
 public:
  using TeamMemPointFunc = std::function<void(uint32_t, float, float)>;

  // Stored squared.
  static void SetActorCompareDisCache(float distance) { nSqrMagnitudeDis = distance * distance; }
  static void SortActorsWithCenterPos(OvyraEngine::Vector3 center, std::vector<CustomActor*>* list);
  static void SortActorsWithSelectTargetDist(std::vector<CustomActor*>* list);
  static void UpdatePlayerVisibility();
  static CustomActor* GetNextTarget(OvyraEngine::Vector3 pos, bool useNearest, int32_t targetType);
  static Player* GetPlayerByName(const std::string& name);
  static CustomActor* GetSkillTargetByName(const std::string& name, int32_t targetType);
  static void ForEachTeamMemPoint(const TeamMemPointFunc& fn);
  static void UpdateAllActorHPBarColor();

  static inline std::vector<CustomActor*> actorsForEach;
  static inline std::vector<CustomActor*> actorsForEach2;
  static inline OvyraEngine::Vector3 forEachPos;
  static inline std::string forEachName;
  static inline int32_t forEachTargetType = 0;
  static inline float nSqrMagnitudeA = 0;
  static inline float nSqrMagnitudeB = 0;
  static inline float nSqrMagnitudeDis = 0;
  static inline bool _GetNextTargetUseNearest = false;
  static inline Player* _retPlayerOfGetPlayerByName = nullptr;
  static inline TeamMemPointFunc _FETMPFunc;

  // Back to the start state (tests, restarts).
  static void Reset();
};

}  // namespace OvyraExtend
