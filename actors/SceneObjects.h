/*
 * Declares the actors behind the announced objects. They share one entry point, Init with type,
 * global id, config id and config type, and differ mainly in where the body height comes from: a
 * table row held by value, a constant, or a separately defined override. SceneObj adds a module id
 * for the classes under it, while Totem derives straight from CustomActor and has none.
 * PathComponent is an engine component, not an actor, and is tied to one through its own Init.
 */
#pragma once
// Small world objects the server announces: bonfires, family roasts, fishing spots, timed
// show objects (a boss's tombstone) and totems, with the tables they read.
#include <cstdint>
#include <string>

#include "actors/CustomActor.h"
#include "actors/MonsterData.h"
#include "actors/SceneObjTables.h"

namespace OvyraExtend {

class SceneObj : public CustomActor {
 public:
  float GetOriBodyHeight() override { return MonsterDataProvider::kDefaultHeight; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  OvyraEngine::Renderer* GetModelRendered() override;
  void SetModuleId(uint16_t id) { moduleId = id; }
  uint16_t GetModuleId() const { return moduleId; }
  // Stays 0 until SetModuleId is called.
  uint16_t moduleId = 0;
};

class BonFire : public SceneObj {
 public:
  float GetOriBodyHeight() override { return _configInfo.nHeight; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  BonfireInfo _configInfo;
};

class FamilyRoast : public SceneObj {
 public:
  float GetOriBodyHeight() override { return _configInfo.nHeight; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  FamilyRoastInfo _configInfo;
};

class FishObj : public SceneObj {
 public:
  static constexpr uint32_t kSpotEffectId = 653;
  // A fixed height: unlike BonFire and FamilyRoast, this class keeps no table row to read one
  // from.
  float GetOriBodyHeight() override { return 2.6f; }
  bool CanClick() override { return true; }
  void onMouseDown() override;
  CommonModelType getModelType() override { return CommonModelType::Other; }
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  OvyraEngine::Ref<EffectInstance> m_oInstance;
};

class SceneShowObj : public SceneObj {
 public:
  float GetOriBodyHeight() override;
  CommonModelType getModelType() override { return CommonModelType::Other; }
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnUpdate(float time) override;
  void SetDiAppearTime(int32_t leftTime);

  // Points at a row instead of copying it, so the row must outlive this object. Null until set, so
  // check it before use.
  const MonsterInfo* _configInfo = nullptr;
  float nLeftTime = 0;
  float nInitStartTime = 0;
  float nUpdateTick = 0;
  // Three positional slots with no padding of their own: 1, 2 and 3 give "1:2:3".
  std::string sTickFormat = "{0}:{1}:{2}";
  float nBossTombStoneHeight = 0;
};

class Totem : public CustomActor {
 public:
  float GetOriBodyHeight() override { return 0; }
  CommonModelType getModelType() override { return CommonModelType::Other; }
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
};

// A path follower's marker component; it carries no state of its own.
class PathComponent final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(PathComponent)
 public:
  // Keeps a plain pointer, which does not hold the actor alive; owner is null before this call.
  virtual void Init(CustomActor* actor) { owner = actor; }
  CustomActor* owner = nullptr;
};

}  // namespace OvyraExtend
