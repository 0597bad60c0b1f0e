#pragma once
// One button of the battle HUD's skill bar and its two special kinds: the transformation
// button with its pre-open, duration and wait countdowns, and the general's special skill.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "fx/UIEffectManager.h"
#include "skills/SkillModule.h"

namespace OvyraExtend {

// What the HUD's buttons and bars load and play; unset, the facade's resource manager and
// UI effect manager (tests fill them to deliver icons and record effects by hand).
struct HudServices {
  using IconDone = std::function<void(const OvyraEngine::Ref<OvyraEngine::EngineObject>&)>;
  static inline std::function<void(const std::string& path, IconDone done)> loadIcon;
  static inline std::function<void(const std::string& path, bool thorough)> unloadIcon;
  // Plays a UI effect under parent; the callback runs once it has loaded.
  static inline std::function<OvyraEngine::Ref<UIEffectInstance>(uint32_t id, OvyraEngine::Transform* parent,
                                                                 std::function<void(UIEffectInstance*)> loaded)>
      playEffect;
  static inline std::function<void(UIEffectInstance*)> destroyEffect;

  static void LoadIcon(const std::string& path, IconDone done);
  static void UnloadIcon(const std::string& path, bool thorough);
  static OvyraEngine::Ref<UIEffectInstance> PlayEffect(uint32_t id, OvyraEngine::Transform* parent,
                                                       std::function<void(UIEffectInstance*)> loaded);
  static void DestroyEffect(UIEffectInstance* e);
  // A language text, empty when the file or entry is missing.
  static std::string LangText(uint32_t file, uint32_t entry);
  static OvyraEngine::Material* GrayMaterial();
};

// Numbered placeholders "{0}".."{n}" filled from args; anything else, a malformed or
// out-of-range placeholder included, is printed as it stands ("{{" and "}}" are braces).
std::string FormatNumberedLenient(std::string_view text, const std::vector<std::string>& args);
// The same into out, which is cleared first and keeps its storage (the per-frame texts);
// text and args must not view out.
void FormatNumberedLenientInto(std::string& out, std::string_view text, std::span<const std::string_view> args);

class SkillButton {
 public:
  virtual ~SkillButton() = default;
  static constexpr uint32_t kDefaultEffectId = 685;

  virtual void InitUI(OvyraEngine::GameObject* obuttonObject, const std::string& index);
  void SetGray(bool bGray);
  // Cool-down display of a skill slot from the module's end time and total length.
  void UpdateCD(SkillModule::SkillInfo* skillInfo, float nAllCd);
  void SetEffectType();
  void UpdateEndTime(float nEndTimeCD, float nTotalCD);
  void UpdateWaitEndTime(float nEndTimeCD, float nTotalCD) { UpdateEndTime(nEndTimeCD, nTotalCD); }
  void UpdateLockTime(float nEndTimeCD, float nTotalCD);
  void UpdateLockTimeShow(float nEndTimeCD, float nTotalCD);
  void PlaySKillCdEffect(uint32_t nEffectId, OvyraEngine::Transform* parent);
  void PlaySKillChangeEffect(uint32_t nEffectId);
  // The transform the countdown text hangs under: where finished-cool-down effects play.
  OvyraEngine::Transform* CdTextParent() const;

  uint32_t nEffectId = kDefaultEffectId;
  uint32_t SkillId = 0;
  OvyraEngine::Ref<OvyraEngine::Image> Icon;
  OvyraEngine::Ref<OvyraEngine::GameObject> GO;
  std::string IconPath;
  OvyraEngine::Ref<OvyraEngine::Sprite> OldSprite;
  OvyraEngine::Ref<OvyraEngine::Text> txtOpenLv, txtTips;
  OvyraEngine::Ref<OvyraEngine::GameObject> oLock;
  OvyraEngine::Ref<OvyraEngine::GameObject> buttonObject;
  bool bHasOpen = false;
  bool bPreOpen = false;
  OvyraEngine::Ref<OvyraEngine::Image> _skillMasks;
  OvyraEngine::Ref<OvyraEngine::GameObject> _skillMaskBgs;
  OvyraEngine::Ref<OvyraEngine::Text> _skillTextCds;
  OvyraEngine::Ref<OvyraEngine::Image> oSkillCircle;
  std::string sUnLock;
  bool bGray = false;  // the last SetGray
  float nUpdateLockTime = 0, nUpdateEndTime = 0;
  OvyraEngine::Ref<UIEffectInstance> uiChangeEffect;
  // Recorded positions of shown elements: hiding moves them away, showing brings them back.
  OvyraEngine::Vector3 lockPos, maskBgPos, iconPos;

 protected:
  static void ShowAt(OvyraEngine::GameObject* go, OvyraEngine::Vector3 pos);
  static void Hide(OvyraEngine::GameObject* go);
  static bool Shown(OvyraEngine::GameObject* go);
  void ShowLock(bool show) { show ? ShowAt(oLock.Get(), lockPos) : Hide(oLock.Get()); }
  void ShowMaskBg(bool show) { show ? ShowAt(_skillMaskBgs.Get(), maskBgPos) : Hide(_skillMaskBgs.Get()); }
  void SetCdText(std::string s) {
    if (_skillTextCds) _skillTextCds->text = std::move(s);
  }
  void SetFill(float v) {
    if (_skillMasks) _skillMasks->SetFillAmount(v);
  }

 public:
  void ShowIcon() { ShowAt(GO.Get(), iconPos); }
  bool LockShown() const { return Shown(oLock.Get()); }
  bool MaskBgShown() const { return Shown(_skillMaskBgs.Get()); }
};

class SkillChangeButton final : public SkillButton {
 public:
  void InitUI(OvyraEngine::GameObject* obuttonObject, const std::string& index) override;
  void SetSortLayer();
  void SetSkill5Pos(OvyraEngine::Vector3 pos) { skill5Pos = pos; }
  void UpdateChangeShowCD(float time);
  void UpdateChangePreCD(bool bOpen, uint32_t nPreCD, uint32_t nTotalPreCD, OvyraEngine::RectTransform* rect);
  void SetShowState(bool bChange);
  void SetChangeShowOpenState(bool bOpen, OvyraEngine::RectTransform* rect);
  void ResetButtonPos();
  // Whether skill button 5 is open; answered by the HUD.
  std::function<bool()> skill5IsOpen;

  float nChangeShowPreCD = 0;
  float nTotalPreCD = 0.01f;
  bool bPreOpen = false;  // the feature is announced; hides the base's flag of the same name
  bool bActionOpen = false;
  OvyraEngine::Vector3 tInitPos, skill5Pos;
  OvyraEngine::Ref<OvyraEngine::RectTransform> buttonRect;

 private:
  void SetCheckVisible(OvyraEngine::RectTransform* rect);
  void CheckLockVisible();
  bool BeShowButton() const { return bActionOpen || bPreOpen; }
  bool BeLockButton() const;
  bool BeShowEffect() const;
  bool Skill5IsOpen() const { return skill5IsOpen && skill5IsOpen(); }
};

class SkillSpecialButton final : public SkillButton {
 public:
  void InitUI(OvyraEngine::GameObject* obuttonObject, const std::string& index) override;
  void SetSkill6Pos(OvyraEngine::Vector3 pos) { skill6Pos = pos; }
  void updateSkillState(OvyraEngine::RectTransform* rect) { SetCheckVisible(rect); }
  void UpdateSpecialCD();
  void ResetButtonPos();
  // Skill button 6's transform: the special button takes its place while it is hidden.
  std::function<OvyraEngine::Transform*()> skill6Transform;

  OvyraEngine::Vector3 tInitPos, skill6Pos;
  OvyraEngine::Ref<OvyraEngine::RectTransform> buttonRect;
  bool bInit = false;

 private:
  void SetCheckVisible(OvyraEngine::RectTransform* rect);
  void BeShowButton(bool show);
  void UpdateSkillIcon();
};

}  // namespace OvyraExtend
