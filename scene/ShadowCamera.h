#pragma once
// The shadow camera's once-per-frame step, driven by the global per-frame handler.
#include "engine/Component.h"

namespace OvyraExtend {

class ShadowCamera final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ShadowCamera)
 public:
  static ShadowCamera* instance() { return instance_; }
  // Processes a pending update, then updates the camera while its object is active.
  void UpdateOnce();
  void RequestUpdate() { pending_ = true; }
  int updateCount() const { return updates_; }

 protected:
  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline ShadowCamera* instance_ = nullptr;
  bool pending_ = false;
  int updates_ = 0;
};

}  // namespace OvyraExtend
