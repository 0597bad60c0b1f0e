#pragma once
// The local player as the registry holds it.
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "actors/ActorKinds.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

class ActorController;
class DropObj;

// A team mate's last reported position: scene x in nPosX, scene z in nPosY.
struct TeamMemPos {
  int32_t nGlobalId = 0;  // 0: empty
  float nPosX = 0, nPosY = 0;
  bool bSet = false;  // seen this frame
};

class LocalPlayer : public Player {
 public:
  // During auto-fight, at this distance from the start point or beyond, walk back to it.
  static inline float MaxAutoFighDist = 10;
  // The local player's job; monsters pick their change-model row by it.
  static inline uint16_t nPlayerJob = 0;

  bool UseLocalPlayerShow() override { return true; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(10); }
  void _SetPosition(OvyraEngine::Vector3 p) override;
  using CustomActor::_SetPosition;

  // The locked target's id while it exists and lives, else 0.
  uint32_t GetLockTargetId() const;
  void SetLockTargetId(uint32_t id) { lockTargetId = id; }
  // An escort being robbed is never a target.
  bool CanAttack(CustomActor* target, bool bCheckState) override;
  // A new target takes the lock flag given.
  void SetSkillTarget(uint32_t targetId, int32_t skillId, bool lock);
  void CheckTargetSelectNotify(CustomActor*) {}
  void ForEachTeamMemPoint(const std::function<void(uint32_t, float, float)>& fn);
  void SetTeamId(uint32_t id) override;
  void SetFamilyId(uint32_t id) override;
  // The server's word that the local player's data is complete.
  void OnReadyForRun();
  void OnRenderForRun();
  // A map change: the new map's id; its walk grid is there once OnMateReady comes.
  void OnSwitchScene(int32_t, int32_t newId) {
    switchedTo = newId;
    mateReady = false;
  }
  void OnMateReady() { mateReady = true; }
  void StopAutoFight() { autoFight = false; }
  bool IsOnAutoFight() const { return autoFight; }
  void StartAutoFight(const std::optional<std::string>&) { autoFight = true; }
  // Plots take control away and give it back.
  void SetControlEnabled(bool on) override { controlEnabled = on; }
  void StopPathing() { pathRequest.reset(); }
  bool controlEnabled = true;
  // In the equip state the camera comes 1.5 units closer.
  void RefreshMiddleCameraDistance(bool equipState) { LogicManager::SetMiddleCameraDistanceDiff(equipState ? -1.5f : 0); }
  bool readyForRun = false;
  bool renderForRun = false;
  bool mateReady = false;
  bool autoFight = false;
  int32_t switchedTo = 0;

  // The settings' targeting mode and pick-up types ('0'/'1' per drop type from type 1).
  void SetTargetType(int32_t type) { targetType = type; }
  void SetPickUpTypes(const std::string& types) { pickUpTypes = types; }
  // The local player keeps its high materials at every quality level.
  void ApplyQuality(uint32_t, OvyraEngine::GameObject*) override {}
  // Lets the player's scene object go; the registry forgets the player separately.
  void Dispose() { DestroyGameObject(); }

  int32_t targetType = 1;
  std::string pickUpTypes = "111111";
  // ----- drops -----
  bool CanPickUp(DropObj* drop);
  bool InPickUpType(uint8_t configType, int32_t quality) override;
  // Qualities picked up automatically: position i of the text is '1' for quality i.
  void SetAutoPickUpDropIdTypes(const std::string& flags);
  // The cached server time in seconds, fetched first when unset.
  uint64_t GetServerTimeValue();
  // From "GetServerTime2CS" when the last sync is over 30 s old, else counted on from it.
  uint64_t GetServerTime();
  void SetBagFull(bool full);
  bool IsBagFull() const { return bagFull; }
  static constexpr float kServerTimeSync = 30;

  // ----- waiting actions and paths -----
  enum class PathToResult : int32_t { eSucess = 0, eFail = 1, eActorLimit = 2 };
  enum class PathReasonValue : int32_t { eCommon = 0, eKillMon = 1, eFollowRide = 2 };
  struct PathRequest {
    int32_t sceneId = 0;
    float x = 0, z = 0, tolerance = 0;
    std::function<void()> arrived;
    bool cancelSkillTarget = false, allowMount = false, showPathEffect = false, stopAutoFight = false,
         checkAloneArea = false;
    int32_t reason = 0;
    PathReasonValue reasonValue = PathReasonValue::eCommon;
  };
  // Answers a path request; without it every request starts. The path finder fills it.
  static inline std::function<PathToResult(const PathRequest&)> pathDriver;
  // Taken, cleared and run once the next time the local player handles its waits.
  std::function<bool()> InputWaitAction;
  PathToResult PathTo(int32_t sceneId, float x, float z, float tolerance, std::function<void()> arrived,
                      bool cancelSkillTarget, bool allowMount, bool showPathEffect, bool stopAutoFight,
                      bool checkAloneArea, int32_t reason, PathReasonValue reasonValue);
  // The pending path has arrived: its completion runs once.
  void ArrivePath();
  // Turns like SetDirection; the facing report to the server belongs to the turn handlers.
  virtual void SetRemoteDirection(OvyraEngine::Vector3 dir, bool immediately) { SetDirection(dir, immediately); }
  // Sits down unless already seated or a plot plays: stops pathing and starts SitDown.
  void Sitdown();
  bool seated = false;
  void SetAutoDoActionWait(int32_t reason) {
    autoDoActionWaitReason = reason;
    ++autoDoActionWaits;
  }
  void OnUpdate(float time) override;

  std::optional<PathRequest> pathRequest;

  // ----- the walk path and team positions the map panel draws
  // The way points of the current walk, in order; the last one is the end.
  std::vector<OvyraEngine::Vector2> wayPoints;
  // The point the player is walking to; zero when none.
  OvyraEngine::Vector3 nextWayPoint;
  std::vector<TeamMemPos> tTeamPosData;
  void ForEachWayPoint(const std::function<void(OvyraEngine::Vector2, bool)>& fn) const {
    for (size_t i = 0; i < wayPoints.size(); ++i) fn(wayPoints[i], i + 1 == wayPoints.size());
  }
  size_t GetWayPointsCount() const { return wayPoints.size(); }
  // The HUD controller on the player's object, null without one.
  ActorController* GetActorController() const;
  int32_t autoDoActionWaitReason = -1;
  int32_t autoDoActionWaits = 0;
  std::set<int32_t> autoPickUpDropIdTypes;
  uint64_t serverTimeValue = 0;
  uint64_t syncedServerTime = 0;
  float serverTimeSyncedAt = -1;
  bool bagFull = false;
  uint32_t lockTargetId = 0;
  uint32_t skillTargetId = 0;
  int32_t skillTargetSkillId = 0;
  bool skillTargetLocked = false;
};

}  // namespace OvyraExtend
