#pragma once
// The battle HUD on the local player's object, in the part the map panel meets: the
// mini-map slot and the binding of a panel to the scene's map picture.
#include <array>

#include "control/AttachCamera.h"
#include "control/Control.h"
#include "engine/Component.h"
#include "scene/MapComponent.h"
#include "ui/TargetHead.h"

namespace OvyraExtend {

class CustomActor;

class ActorController final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ActorController)
 public:
  // The mini-map panel; empty unless bound.
  OvyraEngine::Ref<MapComponent> _mapComponent;
  MapComponent* GetBaseMapComponet() const { return _mapComponent.Get(); }
  // With a scene object "LittleMap": the scene's "MapInfo" (when there is one) and the
  // picture of "LittleMap" go to the panel.
  void SetLittleMap(MapComponent* mapComp);
  // The mini-map takes the current scene when the player is ready to run, and redraws its
  // safe areas on the first render.
  void OnReadyForRun();
  void OnRenderForRun();

  // The key table the input controls feed and the local player reads.
  bool IsKeyDown(Control::EControl key) const;
  // Holds or releases a key.
  void SkillFire(Control::EControl key, bool fire);
  // The stick direction as (x, 0, y) while eJoyMove is held.
  OvyraEngine::Vector3 JoyDesMovePos{0, 0, 0};
  void JoyStickMove(int32_t fingerId, OvyraEngine::Vector2 pos);
  void JoyStickStop();
  void StopJoyStick();
  std::array<float, Control::eControlCount> keyDownTime{};

  // The owner and its control counters (0 = enabled, negative = disabled by that many holders).
  void Init(CustomActor* actor) { owner_ = actor; }
  void UpdateController(float) {}
  void Destroy() {}
  void OnMateReady() {}
  // Closes an open transfer panel through "CloseTransfer".
  void CheckTranfer(bool stopPathing);
  bool transferPanelOpen = false;
  int32_t EnableControlRefer = 0;
  int32_t EnableAttackControlRefer = 0;
  OvyraEngine::Ref<TargetHead> targetHead;
  // The follow camera; its forced logical follow is on from its creation.
  AttachCamera* MainCamera() const { return _camera.Get(); }
  void SetCameraLogicForceFollow(bool force);
  OvyraEngine::Ref<AttachCamera> _camera;
  bool bShowTargetHead = true;

 private:
  CustomActor* owner_ = nullptr;
};

}  // namespace OvyraExtend
