#pragma once
// Extra display models a player carries (sword aura, hidden weapon), taken from and given
// back to the shared model cache, and the footprint pattern record.
#include <array>
#include <cstdint>
#include <string>

#include "actors/ActorTypes.h"
#include "engine/GameObject.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

class Player;

enum class ActorExtendPartType : int32_t { eNone = 0, eJianQi = 1, eHiddenWeapon = 2 };

class ActorExtendPart : public OvyraEngine::Object {
 public:
  ActorExtendPart(CommonModelType type, bool bNoRideTimeNoFind) : commonModelType(type), bNoFind(bNoRideTimeNoFind) {}
  void Init(Player* player, ResHelper*) { oPlayer = player; }
  void SetParentBone(const std::string& name) { sParentBone = name; }
  void SetInitPos(OvyraEngine::Vector3 p) { initPos = p; }
  void SetShowMountPos(bool v) { bShowMount = v; }
  void SetModelVisible(bool visible);
  // Every request is answered; only the newest id's instance is kept.
  void SetModelId(uint32_t id);
  void UpdateActorExtTransform(bool riding);
  bool IsDestroyed() const { return bDestroy; }
  void Clear();
  void OnDestroy();

  OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
  Player* oPlayer = nullptr;
  uint32_t nModelId = 0;
  uint16_t nUnloadModelId = 0;
  bool bDestroy = false;
  std::string sParentBone;
  bool bShowMount = false;
  CommonModelType commonModelType;
  OvyraEngine::Vector3 initPos;
  bool bNoFind;
};

struct ActorFootPrint {
  static constexpr uint32_t MaxFootCount = 4;
  uint8_t FootCount = 0;
  std::array<float, MaxFootCount> StartTime{};
  std::array<float, MaxFootCount> StartOffsetX{};
  std::array<float, MaxFootCount> StartOffsetY{};
  std::array<uint32_t, MaxFootCount> EffectId{};
  using Steps = std::array<float, MaxFootCount>;
  // Sets the used slots (at most MaxFootCount); the slots after them are 0.
  void SetFootCount(uint8_t n);
  // Each foot's first footfall of a cycle of interval seconds starting now: 0 for a foot
  // without one, the largest float (never due) for the slots past FootCount.
  void ScheduleSteps(Steps& steps, float now, float interval) const;
  // The first foot due by now, moved on past now by whole cycles, or -1. A cycle without
  // length would be due again every frame: such a foot falls once.
  static int32_t TakeDueStep(Steps& steps, float now, float interval);
};

}  // namespace OvyraExtend
