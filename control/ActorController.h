#pragma once
// The battle HUD on the local player's object, in the part the map panel meets: the
// mini-map slot and the binding of a panel to the scene's map picture.
#include <array>

#include "engine/Component.h"
#include "scene/MapComponent.h"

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

  // The owner's controls: counters of holders that disabled them (0 = enabled, negative =
  // disabled by that many) and the keys held.
  void Init(CustomActor* owner) { owner_ = owner; }
  CustomActor* Owner() const { return owner_; }
  void UpdateController(float) {}
  int32_t EnableControlRefer = 0;
  int32_t EnableAttackControlRefer = 0;
  static constexpr int32_t kKeyCount = 22;
  std::array<bool, kKeyCount> keysDown{};
  bool IsKeyDown(int32_t key) const { return key >= 0 && key < kKeyCount && keysDown[static_cast<size_t>(key)]; }
  // Releases the move stick.
  void StopJoyStick() { keysDown[2] = false; }
  void OnMateReady() {}
  // Closes an open transfer panel through "CloseTransfer".
  void CheckTranfer(bool stopPath);
  bool transferPanelOpen = false;
  void Destroy() {}

 private:
  CustomActor* owner_ = nullptr;
};

}  // namespace OvyraExtend
