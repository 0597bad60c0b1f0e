#pragma once
// The selected target's panel in the battle HUD ("oTargetHeadPane"): icon, name, level with
// its peak mark, HP and shield bars for ordinary targets, and for bosses a bar display whose
// bars drain one after another, with a bar count and an anger value. Owned by the local
// player's controller; fed by the actor registry, the battle module and the scripts.
#include <cstdint>
#include <functional>
#include <string>

#include "actors/ActorTypes.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "platform/PhotoControl.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

class NumText;
class ResourceManager;
class EventTriggerListener;

class TargetHead final : public OvyraEngine::Object {
  OVYRA_TYPE(TargetHead)
 public:
  using SpriteSource = std::function<OvyraEngine::Ref<OvyraEngine::Sprite>(const std::string& bundle,
                                                                           const std::string& name)>;
  using SpritesDone = std::function<void(const ResHelper::SpriteTable* sprites)>;
  using TextureDone = std::function<void(OvyraEngine::Ref<OvyraEngine::Texture2D> texture)>;
  // The game manager's sprite cache (bar sprites, job icons); unset, every sprite is missing.
  static inline SpriteSource getSprite;
  // Seams for tests: unset, the panel's resource helper loads the atlas and the resource
  // manager the icon file.
  static inline std::function<void(const std::string& bundle, const std::string& name, SpritesDone done)>
      loadSprites;
  static inline std::function<void(const std::string& path, TextureDone done)> loadIcon;

  static constexpr const char* kBossBarBundle = "UI/Textures/Bosshpbar";
  static constexpr const char* kBattleBundle = "UI/Textures/Battle";
  static constexpr const char* kJobIconBundle = "UI/Textures/Shared2";
  static constexpr float kMinBar = 0.03f;
  static constexpr float kBarTime = 0.3f;
  static constexpr float kDrainTime = 0.05f;

  TargetHead();
  ~TargetHead() override;
  // Binds the panel, hidden.
  void Init(OvyraEngine::GameObject* go);
  // isCommonMonster has no effect.
  void SetTargetInfo(uint32_t globalId, ActorType actorType, const std::string& taretName, int32_t targetLv,
                     const std::string& assetPath, const std::string& assetName, int32_t nJob, bool isCommonMonster,
                     uint32_t actorId);
  void SetTargetHp(int64_t nCurHp, int64_t nMaxHp);
  void SetTargetHuDun(int64_t nCurHuDun, int64_t nMaxHuDun);
  // Hides an active panel and tells the scripts.
  void ClearTargetInfo();
  // A dying boss drains to 0 first, which then closes the panel.
  void ClearTargetInfoEx(bool boDie);
  bool IsTargetHeadVisible() const;
  // A player target's photo as its icon: asked of the photo service, shown when it comes.
  // Only while the panel shows a player; a photo still awaited for this panel is withdrawn.
  void UpdateTargetHeadIcon(const std::string& charId, int32_t picIndex);
  // The photo service's answer: the whole photo, centred, on the icon.
  void SetSprite(OvyraEngine::Ref<OvyraEngine::Texture2D> pic);
  void CalcAndShowBossHp(int64_t nCurHp, int64_t nMaxHp);
  void SetBossHpImg(int32_t nHpCount);
  void Dispose();

  // The panel's objects and widgets; null where the layout lacks them.
  OvyraEngine::Ref<OvyraEngine::GameObject> _oTargetHeadPanel, oOldGrp, oBossGrp, oBtnClose;
  OvyraEngine::Ref<OvyraEngine::Slider> _targetHpProgress, _targetHuDunProgress, _BossHpProgress;
  OvyraEngine::Ref<OvyraEngine::Text> _targetHpProgressText, _targetHuDunProgressText, _targetName, _targetLevel;
  OvyraEngine::Ref<OvyraEngine::Image> _oImgPeak, _targetIcon, _bossHpBack, _bossHpFill;
  OvyraEngine::Ref<OvyraEngine::GameObject> _bossHpBackObj, _oNumGrp, oPanelAnger;
  OvyraEngine::Ref<OvyraEngine::Text> _targetBossName, _oBossHpValue, oTextAnger;
  OvyraEngine::Ref<NumText> _HpCountNumText;

  int64_t perHpMaxValue = 0;
  bool isBossTarget = false;
  bool bHideHpVal = false;
  std::string sName;
  int32_t nLevel = 0;
  int32_t nJob = 0;
  uint32_t globalId = 0;
  ActorType actorType = ActorType::ePlayer;
  uint32_t nSetIconIdx = 0;
  int64_t lastHpValue = 0;
  int64_t lastMaxHpValue = 0;
  bool isSameTarget = false;
  int32_t lastHpCount = 0;
  uint32_t nDefaultHpCount = 1;
  int32_t peakLevel = 0;
  OvyraEngine::Ref<ResourceManager> resMgr;
  OvyraEngine::Ref<OvyraEngine::Sequence> mTween;
  OvyraEngine::Ref<ResHelper> resHelper;
  OvyraEngine::Rect rect;
  std::string monsterHead;
  // The photo awaited for the icon; empty when none.
  std::string fileName;

 private:
  void SetUpBoss(uint32_t barCount, bool hideHpVal, uint32_t anger);
  void SetLevel(int32_t lv);
  void SetIcon(OvyraEngine::Ref<OvyraEngine::Sprite> sprite, float scale);
  void LoadMonsterIcon(const std::string& assetPath, const std::string& assetName);
  void ShowBossValue(int64_t cur, int64_t max);
  void DrainOneBar();
  void StopTween();
  void WithdrawPhoto();
  void OnClickPanel();
  void DropListeners();
  OvyraEngine::Sprite* BarSprite(int32_t index);
  static void SetText(OvyraEngine::Text* t, const std::string& text);
  static void SetPair(OvyraEngine::Text* t, int64_t a, int64_t b);
  static void ShowText(OvyraEngine::Text* t, bool on);
  OvyraEngine::Ref<PhotoControl::DownPicSuccess> PhotoCallback();

  OvyraEngine::Ref<EventTriggerListener> closeListener_, panelListener_;
  // The four bar sprites, asked of the sprite cache once each.
  OvyraEngine::Ref<OvyraEngine::Sprite> barSprites_[4];
  // The HP number's animation: from, to, and the maximum shown beside it.
  int64_t numberFrom_ = 0, numberTo_ = 0, numberMax_ = 0;
};

}  // namespace OvyraExtend
