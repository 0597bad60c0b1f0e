#pragma once
// The base of the HUD's components and of the input controls the HUD hosts on the local
// player's scene object. A control only turns raw input into its callbacks; the HUD turns
// the callbacks into its key table.
#include <cstdint>

#include "engine/Component.h"

namespace OvyraExtend {

class CustomActor;

class BaseComponent : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(BaseComponent)
 public:
  // The actor served; written only by Init. The actor outlives the components on its object.
  CustomActor* owner = nullptr;
  virtual void Init(CustomActor* actor) { owner = actor; }
};

class Control : public BaseComponent {
  OVYRA_TYPE(Control)
 public:
  // The HUD's keys; also the index into its key table.
  enum EControl : int32_t {
    eNone = 0,
    eTouchDown = 1,
    eJoyMove = 2,
    eJump = 3,
    eSit = 4,
    eSkillNormal = 5,
    eSkill1 = 6,
    eSkill2 = 7,
    eSkill3 = 8,
    eSkill4 = 9,
    eSkill5 = 10,
    eSkill6 = 11,
    eSkill7 = 12,
    eSkill8 = 13,
    eSkill9 = 14,
    eSkill10 = 15,
    eSkillEsptericism1 = 16,
    eSkillEsptericism2 = 17,
    eSkillChangeShow = 18,
    eSkillSpecial = 19,
    eSkillJump = 20,
    eSkillSit = 21,
    eControlCount = 22,
  };

  using BaseComponent::Init;
  // Once, when the HUD adds the control.
  virtual void Init() {}
  // Every frame, from the HUD's update.
  virtual void UpdateControl() {}
};

}  // namespace OvyraExtend
