#pragma once
// The interface's timed pools of head titles, speech bubbles and floating tips. Each pooled
// object owns one hidden scene object; the per-frame handler ages the pools and the
// start-up preload sets their reserves and keep times.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "actors/FloatTipTypes.h"
#include "framework/PoolEx.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"

namespace OvyraExtend {

// One pooled interface object: a scene object kept at the hiding position while idle.
class PooledUIObject : public OvyraEngine::Object, public IPoolExObject {
 public:
  OvyraEngine::GameObject* gameObject() const { return go_.Get(); }
  void OnCreateFromPool() override;
  void OnDestroyFromPool() override;

 protected:
  virtual const char* ObjectName() const = 0;

 private:
  OvyraEngine::Ref<OvyraEngine::GameObject> go_;
};

class CustomActor;

enum class HpBarType : int32_t { eGreen = 1, eRed = 2, ePurple = 3, eYellow = 4 };

// Bound to its actor while the actor holds it (HeadTitleController.cpp). Everything the
// title shows is kept as state; drawing is the UI layer's.
class HeadTitleController final : public PooledUIObject {
 public:
  // Show bits: 1 name, 2 hit-point bar, 4 shield bar; 256 and up are custom elements.
  static constexpr uint32_t kShowName = 1, kShowHp = 2, kShowHuDun = 4;
  static constexpr float kMinBar = 0.035f;
  static constexpr float kShowDistance = 30.0f;
  static inline const std::string kHpBarAtlas = "UI/Textures/Shared2";
  // Number value of a global-table row (for "fPlayNameAddHeight"); filled by the composition root.
  static inline std::function<std::optional<double>(const std::string&)> globalNumber;

  void Init(CustomActor* actor, uint32_t showBits, bool startVisible);
  void OnDestroy();
  // Head offset = up × body height (+ "fPlayNameAddHeight" for players).
  void RefreshPos();
  void adjustPosition(OvyraEngine::Vector3 offset);
  // Only on a change; tells TopChangeHandle.
  void SetVisible(bool show);
  void UpdateName(const std::string& name, const std::string& unionName, const std::string& celebrityName);
  void UpdateNameColor(const std::string& color);
  void ShowName(bool show);
  void ShowHp(bool show);
  void updateHp(float current, float maximum);
  void updateHuDun(float current, float maximum);
  void SetHpBarColor(HpBarType type);
  void ShowCastProgress(float time, float value);
  void ShowOtherImage(const std::string& iconName);
  void HideOtherImg();
  // Custom elements by slot (show bit 256 << slot).
  void ShowCustom(int32_t slot, bool show);
  bool IsLoaded() const { return gameObject() != nullptr; }
  // Brings the shown state up to date with the stored values.
  void Load();
  OvyraEngine::Vector3 GetOffset() const { return headOffset; }
  // Hexadecimal colour texts of the name's gradient; an empty top colour applies nothing.
  void SetGradientColor(const std::string& topColor, const std::string& bottomColor);
  void SetTouxianIconId(uint32_t id);
  void SetTitleEffect(uint32_t id);
  // 255 means no anger value.
  void ShowAnger(uint8_t value);
  void ShowMilitaryName(const std::string& name);
  // The title's UI transform; it then counts as used by others.
  OvyraEngine::Transform* GetUITransform();
  uint32_t Height() const;
  void onUpdate();

  // Names as the title stores them: valid UTF-8, '<' escaped so no markup gets through.
  static std::string PlainText(const std::string& text);

  CustomActor* actor = nullptr;
  uint32_t showBits = 0;
  bool visible = false;
  float hp = -1, hpMax = 0;
  float huDun = -1, huDunMax = -1;
  std::string nameColor;
  std::string militaryName;  // table text, shown after the name
  std::string nameText, unionText, celebrityText;
  bool unionVisible = false, celebrityVisible = false;
  float celebrityY = 0;  // moved up 25 when the union line is hidden
  float hpBarValue = 0, huDunBarValue = 0;
  bool hpBarVisible = false, huDunBarVisible = false;
  std::string hpBarSprite;
  bool castVisible = false;
  float castFill = 0, castValue = 0, castTime = 0, castStart = 0;
  std::string otherImagePath;
  bool otherImageVisible = false;
  std::string plainName;  // the name as UpdateName stored it, before the military name
  std::string gradientTop, gradientBottom;
  bool gradientApplied = false;
  uint32_t touxianIconId = 0;
  bool touxianVisible = false;
  uint32_t titleEffectId = 0;
  uint8_t angerValue = 255;
  bool angerVisible = false;
  bool usedByOthers = false;
  bool inView = false;  // near the local player and inside the main camera's view
  OvyraEngine::Vector3 screenPoint;
  OvyraEngine::Vector3 headOffset;
  std::function<void(HeadTitleController*)> TopChangeHandle;
  int32_t refreshCount = 0;  // how often the offset was recomputed

 private:
  void refreshBars();
  const char* ObjectName() const override { return "HeadTitle"; }
};

class TalkController final : public PooledUIObject {
 public:
  static constexpr uint32_t kEndlessCount = 99999;

  void Init(CustomActor* actor);
  void OnDestroy();
  void Say(const std::string& content, float time, float interval, uint8_t count, uint16_t soundId);
  void RefreshPos(HeadTitleController* title);
  void HeadTopChange(HeadTitleController* title) { RefreshPos(title); }
  void onUpdate();

  CustomActor* actor = nullptr;
  OvyraEngine::Vector3 offset;
  OvyraEngine::Vector2 anchoredPosition;
  bool attachedToTitle = false;
  bool visible = false;
  std::string content;
  float showTime = 0, interval = 0;
  uint32_t remaining = 0;  // showings still to come, the current one included
  float phaseEnd = 0;
  bool showing = false;
  OvyraEngine::Vector3 screenPoint;

 private:
  const char* ObjectName() const override { return "TalkBubble"; }
};
// A floating combat tip: its start, path and end time are kept here (PanelFloatTip.cpp);
// drawing is the UI layer's.
class PanelFloatTip final : public PooledUIObject {
 public:
  struct _FloatUpdateCtx {
    float vDistance = 2, beginTime = 0, length = 0, endTime = 0;
  };
  // Icon kinds live in the icon pool; bits of the kinds 0, 1, 2, 5, 8, 9, 11.
  static constexpr uint32_t kIconMask = 0xB27;
  static bool IsIconType(FloatTipType t);
  static OvyraEngine::Ref<PanelFloatTip> Show(FloatTipType eType, OvyraEngine::Vector3 vWorldPos,
                                              OvyraEngine::Vector3 vDir, int64_t num, NumTextType numTextType,
                                              bool showSign = false, float scale = 1);
  void init(FloatTipType eType, OvyraEngine::Vector3 vWorldPos, OvyraEngine::Vector3 vDir, int64_t num,
            NumTextType numTextType, bool showSign, float scale);
  void SetOffset(float x, float y) { mOffset = OvyraEngine::Vector2(x, y); }
  // time 0: the engine's time now.
  void onUpdate(float time);
  void onDestroy();

  // Loads the shared sprites and their sizes from kSpriteBundle. The passive-skill keys are
  // added, not replaced: a second call logs an error on the first key already there.
  static void InitFloatTipInfo();
  // Drops the shared sprites (restarts, tests).
  static void ForgetFloatTipInfo();
  static constexpr const char* kSpriteBundle = "UI/Textures/Text";
  // The game manager's sprite cache; unset, every sprite is missing.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Sprite>(const std::string& bundle,
                                                                    const std::string& name)>
      getSprite;
  static inline OvyraEngine::Ref<OvyraEngine::Sprite> jingyanSprite, baojiSprite, baojiSprite1, shanbiSprite,
      shanbiSprite1, wujiangSprite, invincibleSprite;
  static inline OvyraEngine::Vector2 jingyanSpriteSize, baojiSpriteSize, baojiSpriteSize1, shanbiSpriteSize,
      shanbiSpriteSize1, wujiangSpriteSize, invincibleSpriteSize;
  static inline std::map<std::string, OvyraEngine::Ref<OvyraEngine::Sprite>> passiveSkillSprite;
  static inline std::map<std::string, OvyraEngine::Vector2> passiveSkillSize;

  int32_t mIndex = -1;
  OvyraEngine::Vector3 mStartPos, mCurrPos;
  FloatTipType mType = FloatTipType::eNum;
  int64_t mNumber = 0;
  NumTextType mNumTextType = NumTextType::eRed;
  bool mShowSign = false;
  float mScale = 1;
  OvyraEngine::Vector2 mOffset;
  OvyraEngine::Vector3 mDir;
  _FloatUpdateCtx mFloatCtx;

 private:
  const char* ObjectName() const override { return "FloatTip"; }
};

template <class T>
class UIObjectPool {
 public:
  UIObjectPool() : pool(true) {}
  // Releases objects idle for too long (time: game seconds).
  void FrameUpdate(float time) { pool.Update(time); }
  int32_t minReserveCount() const { return pool.minReserveCount(); }
  void set_minReserveCount(int32_t n) { pool.set_minReserveCount(n); }
  int32_t& latten() { return pool.latten; }
  PoolEx<T> pool;
};

class HeadTitleControllerPool final : public UIObjectPool<HeadTitleController> {
 public:
  static HeadTitleControllerPool& instance();
  static HeadTitleControllerPool& singleton() { return instance(); }
};
class TalkControllerPool final : public UIObjectPool<TalkController> {
 public:
  static TalkControllerPool& instance();
  static TalkControllerPool& singleton() { return instance(); }
};
class PanelFloatTipPool final : public UIObjectPool<PanelFloatTip> {
 public:
  static PanelFloatTipPool& noIcon();
  static PanelFloatTipPool& withIcon();
};

// Empties all four pools and gives back their reserves (restarts, tests).
void ResetUIPools();

}  // namespace OvyraExtend
