/*
 * Twelve button pointers and twelve positions share one 0-based index, while UpdateSkillIcon alone
 * is documented as counting from 1. The bar owns its buttons through unique_ptr, so a raw pointer
 * taken from it is valid only while the slot keeps that button. Everything from owner to bChange
 * is public state that other code can alter directly; only the inited flag is read through an
 * accessor.
 */
#pragma once
// The twelve skill buttons of the battle HUD: slot icons and tips, locked previews, the
// normal and transformation sets, and the cool-down poll.
#include <array>
#include <cstdint>
#include <memory>

#include "control/SkillButton.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraExtend {

class CustomActor;
class SkillModule;

class ActorSkill {
 public:
  static constexpr int MAX_SKILL_BUTTON = 12;
  static constexpr int MAX_ALWAYSSHOW_BUTTON = 4;
  static constexpr int ESOTERICISM_SKILL_INDEX = 10;

  void Init(CustomActor* actor, OvyraEngine::Transform* parent);
  void SetSkill(uint32_t index, uint32_t skillId);
  void SetPreOpenSkill(uint32_t index, uint32_t skillId);
  // 1-based: clears the cool-down display first.
  void UpdateSkillIcon(uint32_t index, uint32_t skillId);
  void UpdateFightReadyInfo(uint32_t index, uint32_t skillId);
  void updateSkillCDState(float time, SkillModule* skillModule);
  void SetShowState(bool bChange);
  OvyraEngine::Vector3 GetBtnOrgPos(int index) const;
  bool CheckSkillBtIsOpenByIndex(int index) const;
  bool Inited() const { return inited_; }
  // Null has two meanings here: an index outside 0 to 11, or a slot not yet filled. The range test
  // comes before the cast, so -1 never becomes a huge size_t.
  SkillButton* Button(int index) const {
    return index >= 0 && index < MAX_SKILL_BUTTON ? buttons[static_cast<size_t>(index)].get() : nullptr;
  }

  CustomActor* owner = nullptr;
  std::array<std::unique_ptr<SkillButton>, MAX_SKILL_BUTTON> buttons;
  std::array<OvyraEngine::Vector3, MAX_SKILL_BUTTON> buttonPos{};
  OvyraEngine::Ref<OvyraEngine::GameObject> oEsoSkillTitle;
  OvyraEngine::Vector3 oEsoSkillTitlePos;
  bool bShowEsotericism = false;
  bool bChange = false;

 private:
  void SetBtnVisible(int index, OvyraEngine::Transform* t, bool visible);
  void ClearCdDisplay(int index);
  bool inited_ = false;
};

}  // namespace OvyraExtend
