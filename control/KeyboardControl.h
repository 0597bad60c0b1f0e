#pragma once
// The keyboard: the direction axes as a stick, and the skill keys pressed and released.
#include <cstdint>
#include <map>
#include <vector>

#include "control/Control.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/core/Delegate.h"

namespace OvyraEngine {
class EventSystem;
}

namespace OvyraExtend {

class KeyboardControl : public Control {
  OVYRA_TYPE(KeyboardControl)
 public:
  OVYRA_DELEGATE(KeyboardMove, void(OvyraEngine::Vector3 pos))
  OVYRA_DELEGATE(KeyboardStop, void())

  KeyboardControl();

  // (x, y, 0) of the normalised direction while direction keys are held.
  OvyraEngine::Ref<KeyboardMove> OnKeyboardMove;
  OvyraEngine::Ref<KeyboardStop> OnKeyboardStop;
  OvyraEngine::Ref<OvyraEngine::EventSystem> currentEvent;
  bool bLastFocuseInput = false;
  int32_t nOldHashCode = 0;
  bool isStop = true;
  OvyraEngine::Vector2 distanceVec{0, 0};
  std::map<EControl, bool> keyStats;
  std::map<EControl, OvyraEngine::KeyCode> keyMap;
  std::vector<EControl> changeKeys;

  void Init() override;
  void UpdateControl() override { UpdateKeyMove(); }
  // Whether the user types into a text field; the first frame after the selection changed
  // still answers false.
  bool CheckIsInput();
  void UpdateKeyMove();
};

}  // namespace OvyraExtend
