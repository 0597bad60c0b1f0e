#pragma once
// A gatherable point. Its row gives model, name and effect; a task point asks the scripts
// whether it shows. The scripts hear when the local player comes within reach or leaves,
// and the collection panel opens only within twice that reach.
#include <cstdint>
#include <map>
#include <optional>

#include "actors/ActorKinds.h"
#include "actors/ActorProviders.h"
#include "actors/SensorComponent.h"

namespace OvyraExtend {

class CollectionObj : public SceneObj {
 public:
  // ----- class-wide values -----
  static inline int32_t Collection_CHECK_DISTANCE = 2;
  static inline int32_t CollectionObjIndex = 0;
  // Points the local player is within reach of, by global id; 0 marks one it has left.
  static inline std::map<uint32_t, uint16_t> CanCollectionIds;

  // ----- overrides, in slot order -----
  float GetOriBodyHeight() override { return _configInfo ? _configInfo->nHeight : 1.0f; }
  void onMouseDown() override;
  void InitEnd() override;
  CommonModelType getModelType() override { return CommonModelType::Other; }
  void updateHeadInfo() override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  OvyraEngine::BoxCollider* CreateBoxColldier() override;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  void SetActorDisposeState(bool isDispose) override { bIsDispose = isDispose; }
  // The task effect is not a child of the actor: it is placed again after each move.
  void SetPosition(OvyraEngine::Vector3 p) override;
  using SceneObj::SetPosition;

  void CheckCollectionShow(bool isShow);
  int32_t GetShowTaskId() const { return _configInfo ? _configInfo->nShowTaskId : 0; }
  uint16_t GetConfigId() const { return configId; }
  bool IsDispose() const { return bIsDispose; }
  void OnActorEnter(CustomActor* actor);
  void OnActorLeave(CustomActor* actor);
  bool CheckExistActor(CustomActor* actor) const;
  void Collection(int32_t nCount);
  void TrackCollection(int32_t nCount);
  static void TrackNearestCollection(int32_t collectionId, int32_t nCount);
  void ClearEffect();
  void AddClickHandle() {}
  bool ShowState() const { return showState; }

  OvyraEngine::Ref<SensorComponent> sensorComponent;
  OvyraEngine::Ref<EffectInstance> taskEffect;
  bool showState = true;
  bool bIsDispose = false;
  std::optional<CollectionInfo> _configInfo;

 private:
  void CheckShowEffect();
  void OpenPanel(int32_t nCount);
};

}  // namespace OvyraExtend
