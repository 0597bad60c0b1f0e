#pragma once
// The listener the scene's sounds are heard by. Nothing is played.
#include "engine/Component.h"

namespace OvyraEngine {

class AudioListener final : public Behaviour {
  OVYRA_TYPE(AudioListener)

 protected:
  Ref<Component> Clone() const override { return Ref<Component>(new AudioListener()); }
};

}  // namespace OvyraEngine
