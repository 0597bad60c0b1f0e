/*
 * Drives the HUD's skill buttons: which skill each slot shows, whether it is visible or locked,
 * and its cooldown. Init must run first, because it finds the buttons and records the layout
 * positions that the other methods put them back to. Buttons are hidden by moving them to an
 * invalid position, not by deactivating them. SetSkill fills a slot, SetPreOpenSkill builds on it
 * for skills not yet open, and SetShowState switches between the two button pages through bChange.
 */
#include "control/SkillBar.h"

#include <fmt/format.h>

#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/Time.h"
#include "skills/SkillModule.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void ActorSkill::Init(CustomActor* actor, Transform* parent) {
  owner = actor;
  for (int i = 0; i < MAX_SKILL_BUTTON; ++i) {
    // Slots count from 0 but the scene names count from 1, so slot 0 is
    // oSkillPanel/oSkillMain/oImgSill1.
    std::string path = fmt::format("oSkillPanel/{}/oImgSill{}", i < ESOTERICISM_SKILL_INDEX ? "oSkillMain" : "oEsotericismSkill", i + 1);
    GameObject* go = Util::Child(parent, path);
    if (!go && Alive(parent)) Util::LogError("ActorSkill: no skill button at " + path);
    // Created even when the scene object is missing, so that after Init every slot has a button
    // and SetSkill can use it without a null test.
    auto b = std::make_unique<SkillButton>();
    b->InitUI(go, std::to_string(i + 1));
    if (go) {
      // Saved before the button may be moved away, or its layout position would be lost.
      buttonPos[static_cast<size_t>(i)] = go->transform()->localPosition();
      if (!go->activeSelf()) {
        go->SetActive(true);
        Util::SetInvalidLocalPos(go->transform());
      }
    }
    buttons[static_cast<size_t>(i)] = std::move(b);
  }
  oEsoSkillTitle = Ref<GameObject>(Util::Child(parent, "oSkillPanel/oEsotericismSkill/oImgTitle"));
  if (Alive(oEsoSkillTitle)) {
    oEsoSkillTitle->SetActive(true);
    oEsoSkillTitlePos = oEsoSkillTitle->transform()->localPosition();
    Util::SetInvalidLocalPos(oEsoSkillTitle->transform());
  }
  inited_ = true;
}

void ActorSkill::SetBtnVisible(int index, Transform* t, bool visible) {
  if (!Alive(t)) return;
  if (visible)
    t->SetLocalPosition(buttonPos[static_cast<size_t>(index)]);
  else
    Util::SetInvalidLocalPos(t);
}

namespace {
Transform* ButtonTf(const SkillButton& b) { return Alive(b.buttonObject) ? b.buttonObject->transform() : nullptr; }
}  // namespace

void ActorSkill::SetSkill(uint32_t index, uint32_t skillId) {
  if (index >= MAX_SKILL_BUTTON || !inited_) return;
  int i = static_cast<int>(index);
  SkillButton& b = *buttons[index];
  bool eso = i >= ESOTERICISM_SKILL_INDEX;
  if (eso) {
    bShowEsotericism = true;
    if (Alive(oEsoSkillTitle)) oEsoSkillTitle->transform()->SetLocalPosition(oEsoSkillTitlePos);
  }
  b.SkillId = skillId;
  const SkillDataProvider* sp = DataManager::skillDataProvider;
  const Skill* skill = sp ? sp->GetSkillData(skillId) : nullptr;
  if (skill && skill->Icon != 0) {
    // The id is widened before multiplying, since an id of 5000000 times 1000 does not fit in 32
    // bits. Skill 15 gives the icon 15002.
    std::string path = eso ? fmt::format("icons/EsotericismSkill/{}.png", static_cast<uint64_t>(skillId) * 1000 + 2)
                           : fmt::format("icons/skill/{}.png", skill->Icon);
    if (eso) b.nEffectId = static_cast<uint32_t>(2308 - 3 * i);
    b.IconPath = path;
    SkillButton* target = &b;
    Ref<Image> icon = b.Icon;
    // The button outlives no HUD; the id test drops an icon for a slot that changed.
    HudServices::LoadIcon(path, [target, icon, skillId](const Ref<EngineObject>& obj) {
      auto* tex = dynamic_cast<Texture2D*>(obj.Get());
      if (!tex || !Alive(icon) || target->SkillId != skillId) return;
      icon->sprite = MakeRef<Sprite>(tex->name(), Ref<Texture2D>(tex),
                                     Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                                     Vector2{0.5f, 0.5f});
    });
    if (b.txtTips) b.txtTips->text = skill->SkillTip;
    b.bHasOpen = true;
    b.ShowIcon();
  } else {
    if (!b.IconPath.empty()) HudServices::UnloadIcon(b.IconPath, false);
    b.IconPath.clear();
    if (b.Icon) b.Icon->sprite = b.OldSprite;
  }
  b.bPreOpen = false;
  // Slots 6 to 9 form the second page and show only while bChange is true; the others show only
  // while it is false. Slot 7 with bChange false compares true with false and is hidden.
  SetBtnVisible(i, ButtonTf(b), (i >= 6 && i <= 9) == bChange);
  if (b.LockShown() && Alive(b.oLock)) Util::SetInvalidLocalPos(b.oLock->transform());
}

void ActorSkill::SetPreOpenSkill(uint32_t index, uint32_t skillId) {
  if (index >= MAX_SKILL_BUTTON || !inited_) return;
  // Has to come first, because SetSkill clears bPreOpen and moves the lock away, which the lines
  // below then reverse for a slot that is always shown.
  SetSkill(index, skillId);
  SkillButton& b = *buttons[index];
  if (index < MAX_ALWAYSSHOW_BUTTON) {
    const SkillDataProvider* sp = DataManager::skillDataProvider;
    if (const Skill* skill = sp ? sp->GetSkillData(skillId) : nullptr) {
      if (b.txtOpenLv) b.txtOpenLv->text = skill->OpenDesc1;
      if (Alive(b.oLock)) b.oLock->transform()->SetLocalPosition(b.lockPos);
      b.bPreOpen = true;
    }
  } else {
    SetBtnVisible(static_cast<int>(index), ButtonTf(b), false);
    // Keeps SetShowState from bringing a main slot back when the page changes.
    b.bHasOpen = false;
  }
}

void ActorSkill::ClearCdDisplay(int i) {
  SkillButton* b = Button(i);
  if (!b) return;
  // Clears what the previous skill left behind, so a new skill does not start under an old
  // cooldown mask.
  if (b->_skillMasks) b->_skillMasks->SetFillAmount(0);
  if (b->_skillTextCds) b->_skillTextCds->text.clear();
  if (b->MaskBgShown()) Util::SetInvalidLocalPos(b->_skillMaskBgs->transform());
}

void ActorSkill::UpdateSkillIcon(uint32_t index, uint32_t skillId) {
  // The index counts from 1 here and from 0 in SetSkill. Refusing 0 also keeps the unsigned
  // subtraction below from wrapping round.
  if (index < 1 || index > MAX_SKILL_BUTTON) return;
  ClearCdDisplay(static_cast<int>(index) - 1);
  SetSkill(index - 1, skillId);
}

void ActorSkill::UpdateFightReadyInfo(uint32_t index, uint32_t skillId) {
  if (index < 1 || index > MAX_SKILL_BUTTON) return;
  ClearCdDisplay(static_cast<int>(index) - 1);
  SetPreOpenSkill(index - 1, skillId);
}

void ActorSkill::updateSkillCDState(float, SkillModule* skillModule) {
  if (!skillModule) return;
  float now = Time::time();
  for (int i = 0; i < MAX_SKILL_BUTTON; ++i) {
    if (!buttons[static_cast<size_t>(i)]) break;
    SkillModule::SkillInfo* info = skillModule->GetSkillInfo(static_cast<uint32_t>(i + 1));
    float total = 0;
    // The full cooldown is looked up only while one is running: an end time of 12 at time 10
    // leaves 2 seconds, so it is fetched. Otherwise total stays 0.
    if (info && info->cdEndTime != 0 && info->cdEndTime - now > 0)
      total = skillModule->GetSkillCD(static_cast<uint16_t>(info->skillId));
    buttons[static_cast<size_t>(i)]->UpdateCD(info, total);
  }
}

void ActorSkill::SetShowState(bool change) {
  bChange = change;
  for (int i = 0; i < MAX_SKILL_BUTTON; ++i) {
    SkillButton* b = buttons[static_cast<size_t>(i)].get();
    if (!b) break;
    // A main slot needs its page and an open skill. The esotericism slots depend on
    // bShowEsotericism alone, so filling one of them shows the whole row, and only on the first
    // page.
    bool shown = i < ESOTERICISM_SKILL_INDEX ? (((i >= 6 && i <= 9) == change) && b->bHasOpen) : (bShowEsotericism && !change);
    SetBtnVisible(i, ButtonTf(*b), shown);
  }
  if (Alive(oEsoSkillTitle)) {
    if (!change && bShowEsotericism)
      oEsoSkillTitle->transform()->SetLocalPosition(oEsoSkillTitlePos);
    else
      Util::SetInvalidLocalPos(oEsoSkillTitle->transform());
  }
}

// Gives the layout position saved by Init, even while the button is moved away, and a zero vector
// for an index out of range.
Vector3 ActorSkill::GetBtnOrgPos(int index) const {
  return index >= 0 && index < MAX_SKILL_BUTTON ? buttonPos[static_cast<size_t>(index)] : Vector3{};
}

bool ActorSkill::CheckSkillBtIsOpenByIndex(int index) const {
  SkillButton* b = Button(index);
  return b && b->bHasOpen;
}

}  // namespace OvyraExtend
