/*
 * Polls the direction axes and the skill keys once per update and reports only what matters: a
 * move while a direction is held, one stop when it ends, and a skill call when a key changes
 * state. Init must run first, since it fills the key tables and fetches the event system used to
 * detect typing. While a text field has the focus the whole poll is skipped.
 */
#include "control/KeyboardControl.h"

#include "actors/ActorMgr.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(KeyboardControl, Control, "", kGameModule, kTypeNone)
OVYRA_DELEGATE_IMPL_AS(KeyboardControl::KeyboardMove, "KeyboardMove", "KeyboardControl")
OVYRA_DELEGATE_IMPL_AS(KeyboardControl::KeyboardStop, "KeyboardStop", "KeyboardControl")

KeyboardControl::KeyboardControl() : isStop(true), distanceVec(0, 0) {}

void KeyboardControl::Init() {
  static constexpr std::pair<EControl, KeyCode> kTable[] = {
      {eSkillNormal, KeyCode::Alpha1}, {eSkill1, KeyCode::Alpha2}, {eSkill2, KeyCode::Alpha3},
      {eSkill3, KeyCode::Alpha4},      {eSkill4, KeyCode::Alpha5}, {eSkill5, KeyCode::Alpha6},
      {eSkill6, KeyCode::Alpha7},      {eSkillJump, KeyCode::J},
  };
  keyStats.clear();
  keyMap.clear();
  for (const auto& [key, code] : kTable) {
    keyStats[key] = false;
    keyMap[key] = code;
  }
  currentEvent = Ref<EventSystem>(EventSystem::current());
}

bool KeyboardControl::CheckIsInput() {
  if (!Alive(currentEvent)) return false;
  GameObject* selected = currentEvent->currentSelectedGameObject();
  if (!selected) return false;
  const int32_t hash = selected->GetInstanceID();
  // The component lookup is done once per newly selected object; later frames reuse the stored
  // answer.
  if (hash == nOldHashCode) return bLastFocuseInput;
  nOldHashCode = hash;
  bLastFocuseInput = static_cast<bool>(selected->GetComponent<InputField>());
  return false;
}

void KeyboardControl::UpdateKeyMove() {
  if (CheckIsInput()) return;
  const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
  // Normalising makes a diagonal as strong as a straight push: (1, 1) becomes about (0.71, 0.71).
  distanceVec = Vector2(h, v).normalized();
  // isStop limits the stop event to the first frame without input.
  if (h == 0 && v == 0 && !isStop) {
    isStop = true;
    if (OnKeyboardStop) OnKeyboardStop->Invoke();
  } else if (distanceVec.magnitude() > 0.2f) {
    isStop = false;
    if (OnKeyboardMove) OnKeyboardMove->Invoke(Vector3(distanceVec.x, distanceVec.y, 0));
  }
  changeKeys.clear();
  LocalPlayer* player = ActorMgr::localPlayer.Get();
  ActorController* hud = player ? player->GetActorController() : nullptr;
  for (auto& [key, pressed] : keyStats) {
    if (Input::GetKey(keyMap[key]) == pressed) continue;
    // pressed is the state of the last poll, so its opposite is the state to report.
    if (hud) hud->SkillFire(key, !pressed);
    changeKeys.push_back(key);
  }
  // The stored states flip even without a HUD, so a key held before the HUD appears is not
  // reported as a new press.
  for (EControl key : changeKeys) keyStats[key] = !keyStats[key];
}

}  // namespace OvyraExtend
