#pragma once
// The skill panel's buttons as an input control: pointer-down and pointer-up on each of
// seventeen elements become skill-fire events (control value, pressed).
#include <array>
#include <functional>
#include <string>

#include "control/Control.h"
#include "engine/Transform.h"

namespace OvyraExtend {

class SkillControl final : public Control {
  OVYRA_TYPE(SkillControl)
 public:
  using SkillFire = std::function<void(EControl index, bool fire)>;
  SkillFire OnSkillFire;
  OvyraEngine::Ref<OvyraEngine::Transform> _skillTransform;
  // Allocated, not consulted.
  std::array<bool, eControlCount> controlState{};

  void InitWithObject(OvyraEngine::Transform* skillPanel);
  void AddSkillEvent(const std::string& name, EControl controlIndex);
};

}  // namespace OvyraExtend
