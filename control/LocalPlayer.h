#pragma once
// The local player as the registry holds it.
#include "actors/ActorKinds.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

class LocalPlayer : public Player {
 public:
  // During auto-fight, at this distance from the start point or beyond, walk back to it.
  static inline float MaxAutoFighDist = 10;

  bool UseLocalPlayerShow() override { return true; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(10); }
  void _SetPosition(OvyraEngine::Vector3 p) override;
  using CustomActor::_SetPosition;

  // The locked target's id while it exists and lives, else 0.
  uint32_t GetLockTargetId() const;
  void SetLockTargetId(uint32_t id) { lockTargetId = id; }
  bool CanAttack(CustomActor* target, bool bCheckState) override { return CustomActor::CanAttack(target, bCheckState); }
  // A new target takes the lock flag given.
  void SetSkillTarget(uint32_t targetId, int32_t skillId, bool lock);
  void CheckTargetSelectNotify(CustomActor*) {}
  void ForEachTeamMemPoint(const std::function<void(uint32_t, float, float)>& fn);
  void SetTeamId(uint32_t id) override;
  void SetFamilyId(uint32_t id) override;
  // The server's word that the local player's data is complete.
  void OnReadyForRun() { readyForRun = true; }
  void OnRenderForRun() { renderForRun = true; }
  // A map change: the new map's id; its walk grid is there once OnMateReady comes.
  void OnSwitchScene(int32_t, int32_t newId) {
    switchedTo = newId;
    mateReady = false;
  }
  void OnMateReady() { mateReady = true; }
  void StopAutoFight() { autoFight = false; }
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
  uint32_t lockTargetId = 0;
  uint32_t skillTargetId = 0;
  int32_t skillTargetSkillId = 0;
  bool skillTargetLocked = false;
};

}  // namespace OvyraExtend
