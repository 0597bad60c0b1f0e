#pragma once
// The interface's timed pools of head titles, speech bubbles and floating tips. Each pooled
// object owns one hidden scene object; the per-frame handler ages the pools and the
// start-up preload sets their reserves and keep times.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "actors/FloatTipTypes.h"
#include "ui/NumText.h"
#include "framework/PoolEx.h"
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "ui/TextMeshEffects.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

namespace OvyraExtend {

class ResourceManager;

// One pooled interface object: a scene object kept at the hiding position while idle.
class PooledUIObject : public OvyraEngine::Object, public IPoolExObject {
 public:
  // Null once the scene object is gone (a reset destroys everything).
  OvyraEngine::GameObject* gameObject() const { return OvyraEngine::Alive(go_) ? go_.Get() : nullptr; }
  void OnCreateFromPool() override;
  void OnDestroyFromPool() override;
  // Copies of the game manager's cached UI templates ("UI/Builds/Common"); unset, or without
  // the template, an object has no copy and keeps its shown state as plain state only.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string& bundle,
                                                                        const std::string& name)>
      getPrefabObject;
  static constexpr const char* kTemplateBundle = "UI/Builds/Common";
  // The game manager's sprite cache; unset, every sprite is missing.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Sprite>(const std::string& bundle,
                                                                    const std::string& name)>
      getSprite;

 protected:
  virtual const char* ObjectName() const = 0;
  // A copy of the named template under parent (local zero, scale one, parent's layer), or
  // null with an error when the cache has none.
  static OvyraEngine::Ref<OvyraEngine::GameObject> CopyTemplate(const char* name, OvyraEngine::Transform* parent);
  // Takes a copy made by the subclass as the pooled scene object.
  void Adopt(OvyraEngine::Ref<OvyraEngine::GameObject> go) { go_ = std::move(go); }

 private:
  OvyraEngine::Ref<OvyraEngine::GameObject> go_;
};

class CustomActor;

enum class HpBarType : int32_t { eGreen = 1, eRed = 2, ePurple = 3, eYellow = 4 };

// Bound to its actor while the actor holds it (HeadTitleController.cpp). Everything the
// title shows is kept as state, laid out in UI units; the title's scene object stands for
// its placed parts and is moved each late frame.
class HeadTitleController final : public PooledUIObject {
 public:
  using TopChange = std::function<void(HeadTitleController*)>;
  using TextureDone = std::function<void(OvyraEngine::Ref<OvyraEngine::Texture2D> texture)>;
  // Seam for tests: unset, the resource manager taken by Load loads the icon files.
  static inline std::function<void(const std::string& path, TextureDone done)> loadIcon;
  // Out of line: the resource manager is only declared here.
  HeadTitleController();
  ~HeadTitleController() override;
  // Show bits: 1 name, 2 hit-point bar, 4 shield bar; 256 and up are custom elements.
  static constexpr uint32_t kShowName = 1, kShowHp = 2, kShowHuDun = 4;
  static constexpr float kMinBar = 0.035f;
  static constexpr float kShowDistance = 30.0f;
  // Line and bar heights of the title template, in UI units.
  static constexpr uint32_t kHpBarHeight = 12, kLineHeight = 25;
  // Title icons wider than this count as 75 units.
  static constexpr float kTouxianMaxWidth = 75;
  static inline const std::string kHpBarAtlas = "UI/Textures/Shared2";

  static constexpr const char* kTemplateName = "HeadTitleComp";
  // The copy of the template under the head-title root, its images, labels and effects
  // moved under the three shared layer roots, all four out of sight; without the root or
  // the template, a bare object that keeps the title as state only.
  void OnCreateFromPool() override;
  // Destroys the copy and its three moved parts.
  void OnDestroyFromPool() override;
  void Init(CustomActor* actor, uint32_t showType, bool initVisible);
  void OnDestroy();
  // Head offset = up × body height (+ "fPlayNameAddHeight" for players).
  void RefreshPos();
  void adjustPosition(OvyraEngine::Vector3 offset);
  // Only on a change; tells TopChangeHandle.
  void SetVisible(bool show);
  // Shown: the copy exists and the title is not hidden.
  bool Visible() const { return gameObject() != nullptr && visible; }
  void UpdateName(const std::string& name, const std::string& unionName, const std::string& celebrityName);
  void UpdateNameColor(const std::string& color);
  void ShowName(bool show);
  void ShowHp(bool show);
  void initHpInfo(HpBarType type, float nHp, float nMaxHp);
  void updateHp(float current, float maximum);
  void updateHuDun(float current, float maximum);
  void SetHpBarColor(HpBarType type);
  // A sequence fills the cast bar linearly to value over time and hides it 0.05 s after; a
  // new call stops it and starts again at 0. Nothing without a cast bar in the copy.
  void ShowCastProgress(float time, float value);
  // Loads "icons/other/{name}.png"; the icon shows on top of the stack once it arrives.
  void ShowOtherImage(const std::string& iconName);
  void HideOtherImg();
  void refreshOtherImgY();
  // Custom element n from 1 (show bit 256 << (n - 1), the shift taken modulo 32).
  void ShowCustom(int32_t idxFrom1, bool show);
  bool IsLoaded() const { return loaded; }
  // Brings the shown state up to date with the stored values.
  void Load();
  OvyraEngine::Vector3 GetOffset() const { return visible ? offsetPos : OvyraEngine::Vector3(); }
  // Hexadecimal colour texts of the name's gradient; an empty top colour applies nothing.
  void SetGradientColor(const std::string& topColor, const std::string& bottomColor);
  // Shows the icon and loads "icons/touxian/{id}.png" once Load has taken the resource
  // manager; until then only the id is kept, and Load loads it.
  void SetTouxianIconId(uint32_t id);
  // The icon's texture has arrived: its width (capped at 75) places icon and name line.
  void OnTouxianIconLoaded(float textureWidth, float nameWidth);
  // The effect of the title table's row; the same id again does nothing, 0 removes it.
  void SetTitleEffect(uint32_t id);
  void RemoveTitleUIEffect();
  // -1 hides the anger value.
  void ShowAnger(int8_t value);
  void ShowMilitaryName(const std::string& name);
  // The title's UI transform; it then counts as used by others and follows the actor.
  OvyraEngine::Transform* GetUITransform();
  // Where the title's UI effect goes (without taking the root as GetUITransform does).
  OvyraEngine::Transform* GetEffectParent() const {
    if (HasCopy() && OvyraEngine::Alive(titleEftGrpTrans)) return titleEftGrpTrans.Get();
    return gameObject() ? gameObject()->transform() : nullptr;
  }
  // Names the copy's root object.
  void SetObjName(const std::string& name);
  // The UI camera's screen point of the highest shown element (as GetHeight picks it) and
  // half its height; zero and 0 while the copy is hidden or missing.
  OvyraEngine::Vector3 GetHeadScreenPos(float& HalfHeight) const;
  // Height of the stacked lines from the last layout.
  uint32_t Height() const { return height_; }
  // Top of the highest shown element in UI units (0 while the copy is hidden); a title
  // without a copy answers its layout height.
  float GetHeight() const;
  void FireTopChangeHandle() {
    if (TopChangeHandle) TopChangeHandle(this);
  }
  void onUpdate();

  // Names as the title stores them: valid UTF-8, '<' escaped so no markup gets through.
  static std::string PlainText(const std::string& text);
  static float TouxianWidth(float textureWidth) { return textureWidth < 76 ? textureWidth : kTouxianMaxWidth; }

  CustomActor* actor = nullptr;
  uint32_t showType = 0;
  bool visible = false;  // shown at all (hidden titles keep their state)
  float curHp = -1, maxHp = -1;
  float curHuDun = -1, maxHuDun = -1;
  std::string nameColor;
  std::string sMilitaryName;  // table text, shown after the name
  std::string nameText, unionName, sCelebrityName;
  bool nameVisible = false, unionVisible = false, celebrityVisible = false;
  // Added to the celebrity line: down one line while the union line is empty.
  OvyraEngine::Vector2 celebrityOffPos;
  OvyraEngine::Vector2 namePos, unionPos, celebrityPos;
  OvyraEngine::Vector2 titleEftPos{0, 30};
  OvyraEngine::Vector2 castPos{0, -17};
  OvyraEngine::Vector2 imgTouxianPos;
  float hpBarValue = 0, huDunBarValue = 0;
  bool hpBarVisible = false, huDunBarVisible = false;
  HpBarType hpBarType = HpBarType::eRed;
  std::string hpBarSprite;
  bool castVisible = false;
  float castFill = 0, castValue = 0, castTime = 0, castStart = 0;
  std::string otherImagePath;  // the file last asked for
  std::string otherImgName;
  bool otherImageVisible = false;
  bool otherImageLoaded = false;  // its texture has arrived on the copy
  float otherImgX = 0;            // the template's x of the other icon
  std::string charName;  // the name as UpdateName stored it, before the military name
  std::string gradientTop, gradientBottom;
  bool gradientApplied = false;
  uint32_t nTouxianIconId = 0;
  bool touxianVisible = false;
  uint32_t nTitleId = 0;
  uint32_t titleEffectPlayId = 0;  // the table's effect now shown; 0 = none
  OvyraEngine::Ref<OvyraEngine::Object> titleEffect;  // the UI effect manager's instance
  bool titleEffectVisible = false;
  int8_t angerValue = -1;
  bool angerVisible = false;
  bool bUseRectTrans = false;
  bool bUseImage = false, bUselbl = false, bUseEffect = false;
  bool isUpdateSetInvalidPos = true;  // the placed parts sit at the hiding position
  bool loaded = false;
  OvyraEngine::Ref<ResourceManager> resMgr;  // taken by the first Load; loads the icons
  OvyraEngine::Ref<OvyraEngine::Sequence> mTween;  // the running cast-bar sequence
  bool inView = false;  // near the local player and inside the main camera's view
  OvyraEngine::Vector3 screenPoint;
  OvyraEngine::Vector2 uiPos;  // anchored position of the placed parts, whole units
  OvyraEngine::Vector3 offsetPos;
  TopChange TopChangeHandle;
  int32_t refreshCount = 0;  // how often the offset was recomputed

  // The copy's parts; all null on a title without a copy.
  OvyraEngine::Ref<OvyraEngine::RectTransform> rectTrans, imageTrans, labelTrans, effectTrans;
  OvyraEngine::Ref<OvyraEngine::Slider> hpSlider;
  OvyraEngine::Ref<OvyraEngine::Image> hpBar;
  OvyraEngine::Ref<OvyraEngine::RectTransform> hpSliderTrans, huDunSliderTrans;
  OvyraEngine::Ref<OvyraEngine::Slider> huDunSlider;
  OvyraEngine::Ref<OvyraEngine::Image> huDunBar;
  OvyraEngine::Ref<OvyraEngine::GameObject> lblName, lblUnion;
  OvyraEngine::Ref<OvyraEngine::Text> txtName, txtUnion, txtCelebrityName;
  OvyraEngine::Ref<OvyraEngine::RectTransform> lblNameTrans, lblUnionTrans, rectTxtCelebrityTrans;
  OvyraEngine::Ref<UIGradient> oGradient;
  OvyraEngine::Ref<OvyraEngine::GameObject> oTextAnger, oImgAnger;
  OvyraEngine::Ref<OvyraEngine::Text> txtAnger;
  OvyraEngine::Ref<OvyraEngine::GameObject> imgTouxianIcon, imgOtherIcon;
  OvyraEngine::Ref<OvyraEngine::Image> imgTouxian, imgOtherIconComponent;
  OvyraEngine::Ref<OvyraEngine::RectTransform> imgTouxianTrans, imgOtherIconTf;
  OvyraEngine::Ref<OvyraEngine::RectTransform> titleEftGrpTrans;
  OvyraEngine::Ref<OvyraEngine::Slider> castSlider;
  OvyraEngine::Ref<OvyraEngine::Image> castBar;
  OvyraEngine::Ref<OvyraEngine::RectTransform> castSliderTrans;
  bool HasCopy() const { return OvyraEngine::Alive(rectTrans); }

 private:
  // Writes the title's state into its copy.
  void applyView();
  void applyCast();
  void updateView();
  void setVisible(bool show);
  void setPartsValid(bool valid);
  void refreshBars();
  void stopCastTween();
  // The highest shown element (effect group, union, name, HP bar) and the y it stands on.
  OvyraEngine::RectTransform* highestShown(float* base) const;
  void loadTouxianIcon();
  // Starts a load of the file; done runs with the texture, or not at all without a loader.
  void loadIconFile(const std::string& path, TextureDone done);
  const char* ObjectName() const override { return "HeadTitle"; }
  uint32_t height_ = 0;
  bool _updatingView = false;
  bool resTaken_ = false;  // Load has taken the resource manager: icons may load
};

// A speech bubble over an actor's head: a line shown for a time, repeated after pauses.
class TalkController final : public PooledUIObject {
 public:
  static constexpr uint32_t kEndlessCount = 99999;
  // The bubble's panel sits this far right of the head title's top.
  static constexpr float kTitleRight = 53, kTitleDown = 20;

  static constexpr const char* kTemplateName = "TalkComponent";
  // The text box the line is measured in, and the background's margin around the text.
  static constexpr float kSayWidth = 130, kSayHeight = 27, kSayMarginX = 30, kSayMarginY = 18;
  // The copy of the template under the talk root, hidden and out of sight; without the root
  // or the template, a bare object.
  void OnCreateFromPool() override;
  void Init(CustomActor* actor);
  void OnDestroy();
  // count 0: 100,000 displays; a new saying replaces one in progress.
  void Say(const std::string& content, float time, float interval, uint8_t count, uint16_t soundId);
  void SetSayContent(const std::string& content);
  // Only on a change.
  void ShowSayPanel(bool show);
  void PlaySound(uint16_t soundId);
  void RefreshPos(HeadTitleController* title);
  void HeadTopChange(HeadTitleController* title) { RefreshPos(title); }
  void onUpdate();
  bool Saying() const { return saying_; }

  CustomActor* actor = nullptr;
  OvyraEngine::Vector3 offsetPos;
  OvyraEngine::Vector2 anchoredPosition;  // of the centre panel
  bool attachedToTitle = false;
  bool visible = false;
  std::string content;
  float sayStartTime = 0;
  float sayTime = 0;
  float sayInterval = 0;
  float sayCount = 0;  // displays still to come after the current one
  uint16_t saySoundId = 0;
  OvyraEngine::Vector3 screenPoint;
  OvyraEngine::Vector2 uiPos;  // anchored position of the bubble, whole units
  // The copy's parts; null on a bubble without a copy.
  OvyraEngine::Ref<OvyraEngine::Transform> tfCenter;
  OvyraEngine::Ref<OvyraEngine::RectTransform> rectCenter;
  OvyraEngine::Ref<OvyraEngine::Image> imgSay;
  OvyraEngine::Ref<OvyraEngine::RectTransform> lblSay;  // the text's box
  OvyraEngine::Ref<OvyraEngine::Text> txtSay;

 private:
  const char* ObjectName() const override { return "TalkBubble"; }
  bool saying_ = false;  // sayStartTime may be 0 at game time 0
};
// A floating combat tip: its start, path and end time are kept here (PanelFloatTip.cpp);
// drawing is the UI layer's.
class PanelFloatTip final : public PooledUIObject {
  OVYRA_TYPE(PanelFloatTip)

 public:
  struct _FloatUpdateCtx {
    float vDistance = 2, beginTime = 0, length = 0, endTime = 0;
  };
  // Icon kinds live in the icon pool; bits of the kinds 0, 1, 2, 5, 8, 9, 11.
  static constexpr uint32_t kIconMask = 0xB27;
  static bool IsIconType(FloatTipType t);
  static OvyraEngine::Ref<PanelFloatTip> Show(FloatTipType eType, OvyraEngine::Vector3 vWorldPos,
                                              OvyraEngine::Vector3 vDir, int64_t num, NumTextType numTextType);
  static OvyraEngine::Ref<PanelFloatTip> Show(FloatTipType eType, OvyraEngine::Vector3 vWorldPos,
                                              OvyraEngine::Vector3 vDir, int64_t num, NumTextType numTextType,
                                              bool showSign, float scale);
  // A direction with a NaN or infinite part counts as none (the tip stays where it starts).
  void init(FloatTipType eType, OvyraEngine::Vector3 vWorldPos, OvyraEngine::Vector3 vDir, int64_t num,
            NumTextType numTextType, bool showSign, float scale);
  // Lost when called before Show: init clears it.
  void SetOffset(float x, float y) { mOffset = OvyraEngine::Vector2(x, y); }
  // time 0: the engine's time now.
  void onUpdate(float time);
  // Ends the show and returns the tip to its pool; nothing when it is not registered.
  void onDestroy();
  // Releases the tip for good (its number and its scene object).
  void Destroy();
  void OnDestroyFromPool() override { Destroy(); }
  // The tip template's animator state of a kind ("shanghai" for unknown kinds).
  static const char* StateName(FloatTipType t);
  // How long a state lasts on a tip without a copy (or a copy without an animator).
  static constexpr float kStateLength = 1.0f;
  static constexpr const char* kTemplateName = "PanelFloatTip";
  // Makes "FloatParent" under the float panel, with the template's copy below it; a tip
  // that has them keeps them.
  void OnCreateFromPool() override;
  // "FloatTipAll", made on the first call and kept across scene loads.
  static OvyraEngine::Transform* GetRootTransform();

  // Loads the shared sprites and their sizes from kSpriteBundle; a second call renews them.
  static void InitFloatTipInfo();
  // Drops the shared sprites (restarts, tests).
  static void ForgetFloatTipInfo();
  static constexpr const char* kSpriteBundle = "UI/Textures/Text";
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
  OvyraEngine::Ref<NumText> mNumText;
  // Content of the current show.
  std::string mState;
  OvyraEngine::Ref<OvyraEngine::Sprite> mIconSprite;
  OvyraEngine::Vector2 mIconSize, mSize;
  bool mIconActive = false, mTextActive = false;
  std::string mText;  // the passive skill's name
  std::string mTextTop, mTextBottom;  // its gradient colours
  OvyraEngine::Vector2 mUIPos;  // anchored position of the last placement
  // The template's copy and its parts; all null on a tip without a copy.
  OvyraEngine::Ref<OvyraEngine::GameObject> mGo;
  OvyraEngine::Ref<OvyraEngine::Animator> anima;
  OvyraEngine::Ref<OvyraEngine::CanvasGroup> canvasGroup;
  OvyraEngine::Ref<OvyraEngine::GameObject> mImgIcon, mTextDesc;
  OvyraEngine::Ref<OvyraEngine::RectTransform> mImgRectTrans, mTextRectTrans;
  OvyraEngine::Ref<OvyraEngine::Image> mImgIconImage;
  OvyraEngine::Ref<UIGradient> mTextGradient;
  OvyraEngine::Ref<OvyraEngine::Text> mTextLabel;

 private:
  // Writes the show's content into the copy.
  void applyContent();
  // Plays the state and answers its length.
  float playState();
  // The kind's content; false when a passive-skill tip names no skill (no float starts).
  bool layoutContent();
  void place();

 private:
  const char* ObjectName() const override { return "FloatParent"; }
};

// The timed pools of the interface objects over PoolEx.
template <class T>
class UITimedPool {
 public:
  UITimedPool() : pool(true) {}
  // Releases objects idle for too long (time: game seconds).
  void FrameUpdate(float time) { pool.Update(time); }
  int32_t minReserveCount() const { return pool.minReserveCount(); }
  void set_minReserveCount(int32_t n) { pool.set_minReserveCount(n); }
  int32_t& latten() { return pool.latten; }
  // Frees every idle object above the reserve at once, whatever its keep time.
  void ReleaseSurplus() {
    const int32_t reserve = pool.minReserveCount();
    if (pool.Count() <= reserve) return;
    try {
      pool.set_minReserveCount(pool.Count());
      pool.set_minReserveCount(reserve);
    } catch (const std::exception& e) {
      OvyraEngine::Debug::LogError(e.what());
    }
  }
  PoolEx<T> pool;
};

class HeadTitleControllerPool final : public UITimedPool<HeadTitleController> {
 public:
  static HeadTitleControllerPool& instance();
  static HeadTitleControllerPool& singleton() { return instance(); }
  // The memory release of the system's clean-up (Util::AddClearMemoryAction).
  static void ClearMemoryProc() { instance().ReleaseSurplus(); }
};
class TalkControllerPool final : public UITimedPool<TalkController> {
 public:
  static TalkControllerPool& instance();
  static TalkControllerPool& singleton() { return instance(); }
};
class PanelFloatTipPool final : public UITimedPool<PanelFloatTip> {
 public:
  static PanelFloatTipPool& noIcon();
  static PanelFloatTipPool& withIcon();
  static void ClearMemoryProc() {
    noIcon().ReleaseSurplus();
    withIcon().ReleaseSurplus();
  }
};

// Empties all four pools and gives back their reserves (restarts, tests).
void ResetUIPools();

}  // namespace OvyraExtend
