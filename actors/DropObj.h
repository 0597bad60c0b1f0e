#pragma once
// A reward lying on the ground. It shows a model, its name and a ground effect unless too
// many drops already do, plays a short drop animation when it has just fallen, and only
// then becomes pickable; a removal asked for earlier waits until it has appeared.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorProviders.h"
#include "actors/SensorComponent.h"

namespace OvyraEngine {
class AnimationClip;
}

namespace OvyraExtend {

class DropObj : public SceneObj {
 public:
  using DestroyHandle = std::function<void(uint32_t)>;
  // Loads the drop clip: arrived answers whether the drop keeps the clip; failed runs when
  // none comes. Replaceable so that a load can be driven by hand.
  using AnimaLoader = std::function<void(DropObj& drop, std::function<bool(OvyraEngine::AnimationClip*)> arrived,
                                         std::function<void()> failed)>;

  // ----- class-wide values -----
  static inline float _dropDistance = 0;
  static inline uint32_t nCanShowModelNum = 100;
  static inline uint32_t nModelDrop = 0;
  static inline const std::string dropAnimaPath = "Props/Art/Other/Drop";
  // A clip that has not arrived by then counts as played.
  static constexpr float kAnimaWaitLimit = 3.0f;
  static inline AnimaLoader loadAnima;
  // The pick-up radius, taken from "fDropDistance" while the stored one is 0.
  static float dropDistance();
  static void SetDropDistance(float fDistance) { _dropDistance = fDistance; }
  static float GetDropDistance() { return _dropDistance; }
  static void SetShowDropModelNum(uint32_t n) { nCanShowModelNum = n; }
  static bool IsCanShowDropModel();

  // ----- overrides, in slot order -----
  float GetBodyHeight() override { return GetOriBodyHeight(); }
  float GetOriBodyHeight() override { return modelInfo ? modelInfo->nHeight : 2.2f; }
  void InitEnd() override;
  CommonModelType getModelType() override { return CommonModelType::Other; }
  bool loadDefaultModel() override { return false; }
  void setModelId(uint16_t id, bool bUpdate) override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  void Reset() override;
  bool BeforeDestroy() override;
  void OnUpdate(float time) override;
  void ResetCacheData() override;

  // ----- operations -----
  void SetDropExt(uint32_t teamId, uint32_t dropProtectTime, uint64_t charId, uint64_t teamCharId, uint8_t create,
                  uint8_t nbTeamPersonal);
  uint64_t GetCharId() const { return nCharId; }
  uint32_t GetTeamId() const { return nTeamId; }
  uint64_t GetTeamCharId() const { return nTeamCharId; }
  bool GetTeamPersonal() const { return bTeamPersonal; }
  uint64_t GetDropProtectTime() const { return nDropProtectTime; }
  uint8_t ConfigType() const { return configType; }
  bool CanPick() const { return _canPick; }
  // From false to true the ready time starts: now + "nDropWaitTime" ms.
  void CanPick(bool value);
  void PickUp(CustomActor* actor);
  void OnActorEnter(CustomActor* actor) { PickUp(actor); }
  bool HasPicked(uint64_t nServerTime);
  void ResetPickedState() { _picked = false; }
  void ChangePickUpState(bool bCanPick);
  void ChangeDropDistance(float fDistance);
  void AddDestroyHandle(DestroyHandle h) { destroyHandle.push_back(std::move(h)); }
  void playDropAnimation();
  bool IsPicked() const { return _picked; }
  bool IsWaitingForClip() const { return animaWaiting; }

  // ----- fields -----
  OvyraEngine::Ref<SensorComponent> sensorComponent;
  OvyraEngine::Ref<EffectInstance> m_oInstance;
  bool _picked = false;
  bool _canPick = false;
  std::vector<DestroyHandle> destroyHandle;
  bool _destroyWhenReady = false;
  float _readyTime = 0;
  uint8_t configType = 0;
  int32_t Quality = 0;
  uint32_t ConfigBigId = 0;
  uint32_t nTeamId = 0;
  uint32_t nDropProtectTime = 0;
  uint64_t nCharId = 0;
  uint64_t nTeamCharId = 0;
  uint8_t flagCreate = 0;
  bool bTeamPersonal = false;
  bool initEnd = false;
  float animaEndTime = 0;
  std::optional<std::string> dropClipName;
  bool bShowModel = true;
  std::optional<ItemTypeModelInfo> modelInfo;
  float nHasPickTick = 0;

 private:
  void ShowEffectAndName();
  void ready();
  void RunDestroyHandles();
  // A clip that failed or is late: the drop appears as if the clip had played.
  void ClipMissing(const char* why);
  void DiscardEffect();
  bool animaWaiting = false;
  float animaWaitStart = 0;
  uint32_t animaSerial = 0;
};

}  // namespace OvyraExtend
