#pragma once
// The camera UI particle effects are drawn with, shared by all of them.
#include "engine/Camera.h"

namespace OvyraExtend {

class UIParticle {
 public:
  static void SetUICamera(OvyraEngine::Camera* camera) { Slot() = OvyraEngine::Ref<OvyraEngine::Camera>(camera); }
  static OvyraEngine::Camera* uiCamera() { return Slot().Get(); }

 private:
  // Never destroyed: a camera must not be released after the scene is gone at exit.
  static OvyraEngine::Ref<OvyraEngine::Camera>& Slot() {
    static auto* slot = new OvyraEngine::Ref<OvyraEngine::Camera>();
    return *slot;
  }
};

}  // namespace OvyraExtend
