/*
 * Connects touch input on the skill panel to a single OnSkillFire callback. InitWithObject stores
 * the panel and has AddSkillEvent attach a press and a release listener to each named element,
 * each passing its own control value. The callback is looked up when the event arrives, so it can
 * be assigned or replaced after the listeners exist.
 */
#include "control/SkillButtonControl.h"

#include <fmt/format.h>

#include "framework/Util.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SkillControl, Control, "", kGameModule, kTypeNone)

void SkillControl::InitWithObject(Transform* skillPanel) {
  _skillTransform = Ref<Transform>(skillPanel);
  // Element 1 maps to eSkill1 and element 10 to eSkill1 + 9, so those ten enumerators must stay
  // consecutive.
  for (int i = 1; i <= 10; ++i) AddSkillEvent(fmt::format("oSkillMain/oImgSill{}", i), static_cast<EControl>(eSkill1 + i - 1));
  AddSkillEvent("oEsotericismSkill/oImgSill11", eSkillEsptericism1);
  AddSkillEvent("oEsotericismSkill/oImgSill12", eSkillEsptericism2);
  AddSkillEvent("oSkillMain/oImgSitBg", eSkillSit);
  AddSkillEvent("oSkillMain/oImgJumpBg", eSkillJump);
  AddSkillEvent("oSkillMain/oImgNormalHit", eSkillNormal);
  AddSkillEvent("oSkillMain/oImgChangeNormal", eSkillChangeShow);
  AddSkillEvent("oSkillMain/oImgSillSpecial", eSkillSpecial);
}

void SkillControl::AddSkillEvent(const std::string& name, EControl value) {
  // Without a panel (reported by the HUD) there is nothing to listen on.
  if (!Alive(_skillTransform)) return;
  GameObject* go = Util::Child(_skillTransform.Get(), name);
  if (!go) {
    // A missing element costs only its own button; the remaining ones are still connected.
    Util::LogError("SkillControl: the skill panel has no " + name);
    return;
  }
  // Each listener keeps its own value; the panel may outlive the control.
  Ref<SkillControl> self(this);
  if (auto down = EventTriggerListener::Get(go, EventTriggerType::PointerDown))
    down->AddEventListener([self, value](const Ref<Object>&) {
      if (Alive(self) && self->OnSkillFire) self->OnSkillFire(value, true);
    });
  if (auto up = EventTriggerListener::Get(go, EventTriggerType::PointerUp))
    up->AddEventListener([self, value](const Ref<Object>&) {
      if (Alive(self) && self->OnSkillFire) self->OnSkillFire(value, false);
    });
}

}  // namespace OvyraExtend
