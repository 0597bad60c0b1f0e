#pragma once
// The full-screen fade overlay: one scene object "Fade" under "TopCanvas/TopLayer", made
// early so the first scene switch can fade.
#include "engine/Component.h"

namespace OvyraExtend {

class FadeComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(FadeComponent)
 public:
  static FadeComponent* instance() { return instance_; }
  // Creates the overlay when it does not exist yet.
  static void PreInit();

 protected:
  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline FadeComponent* instance_ = nullptr;
};

}  // namespace OvyraExtend
