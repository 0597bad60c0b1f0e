#pragma once
// Function NPCs (fixed, with dialogue, greeting and task marker) and task NPCs (personal,
// seen only by their owner, hidden while the NPC their row names in `nHideNpcId` is near).
#include <cstdint>
#include <string>

#include "actors/CustomActor.h"
#include "actors/SensorComponent.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"

namespace OvyraExtend {

struct NPCInfo;
struct TaskNPCInfo;

class NPC : public CustomActor {
 public:
  static inline float NPC_CHECK_DISTANCE = 2;
  static inline float NPC_SOUND_DISTANCE = 4;
  static constexpr int32_t kLayer = 11;
  // Task marker effects by task state.
  static constexpr uint32_t kTaskEffectCanTake = 607, kTaskEffectCanHandIn = 608;
  static constexpr float kMarkerLift = 25;
  static constexpr float kTraceTolerance = 1.8f;

  // ----- overrides, in slot order -----
  float GetBodyHeight() override;
  float GetOriBodyHeight() override;
  float GetBodyScale() override;
  void onMouseDown() override;
  void OnAddToManager() override;
  void OnRemoveFromManager() override;
  void InitEnd() override;
  CommonModelType getModelType() override { return CommonModelType::NPC; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(kLayer); }
  void updateHeadInfo() override;
  bool HideHeadTitle() override;
  void updateCompoentsLayout() override;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  void OnUpdate(float time) override;
  const std::string& GetIdleActionName() override;

  // The row, looked up once by the table id; null without one.
  const NPCInfo* Info();
  uint32_t GetNpcId() const { return configId; }
  void UpdateNpcState(int32_t state);
  // Turns toward dir, keeping the facing it had for FaceBack.
  void FaceTo(OvyraEngine::Vector3 dir);
  // Turns back to the facing kept by FaceTo; nothing when none is kept.
  void FaceBack();
  bool CheckExistActor(CustomActor* actor) const;
  void OnActorEnter(CustomActor*) {}
  void OnActorLeave(CustomActor* actor);
  void OnSoundEnter(CustomActor* actor);
  void TrackNpc();
  // Opens the NPC's dialogue when the local player is near it.
  static bool fireNpcEvent(uint32_t npcId);
  // Walks the local player to the NPC at its next idle moment; opens the dialogue on arrival.
  static void TraceNpc(uint32_t npcId, bool openDialogue, uint8_t reason);

  OvyraEngine::Vector3 oriDir;
  OvyraEngine::Ref<SensorComponent> sensorComponent;
  OvyraEngine::Ref<SensorComponent> soundCheckComponent;
  OvyraEngine::Ref<UIEffectInstance> taskEffect;
  int32_t taskState = 0;
  OvyraEngine::Ref<AudioSession> _currentNearSound;
  // Set by the script API's first state update that shows or hides the NPC.
  bool bShowNpc = false;
  const NPCInfo* _info = nullptr;
  int32_t NPCTaskStateIdx = 1;

 private:
  void DestroyMarker();
  void ReleaseNearSound();
  bool infoLooked_ = false;
};

class TaskNpc : public CustomActor {
 public:
  static inline float TaskNpc_CHECK_DISTANCE = 6;
  static constexpr float kSpeed = 700;

  float GetOriBodyHeight() override;
  void InitEnd() override;
  void updateHeadInfo() override;
  bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnUpdate(float time) override;
  // Only its owner ever sees it.
  bool SetVisible(bool show) override;
  CommonModelType getModelType() override { return CommonModelType::NPC; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(NPC::kLayer); }
  void OnActorEnter(CustomActor* actor);
  void OnActorLeave(CustomActor* actor);
  const TaskNPCInfo* Info() const;
  bool OwnedByLocalPlayer() const;

  int32_t nHideNpcId = 0;
  OvyraEngine::Ref<SensorComponent> sensorComponent;
};

}  // namespace OvyraExtend
