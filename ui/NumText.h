#pragma once
// A pooled integer drawn as a row of digit sprites in one of the number styles: the number
// inside every float tip, the boss HP count and the HUD's fight power and VIP level. The
// panel holds one image per character, laid out left to right from its top-left corner;
// panels, character objects and numbers come from pools, so drawing creates nothing once
// the pools are warm.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actors/FloatTipTypes.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/ObjectPool.h"

namespace OvyraEngine {
class Image;
class Sequence;
class Sprite;
}  // namespace OvyraEngine

namespace OvyraExtend {

class NumText final : public OvyraEngine::Object {
  OVYRA_TYPE(NumText)
 public:
  static constexpr const char* kSpriteBundle = "UI/Textures/Nums";
  static constexpr int32_t kBufferSize = 128;
  // The game manager's sprite cache; unset, every sprite is missing.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Sprite>(const std::string& bundle,
                                                                    const std::string& name)>
      getSprite;

  NumText();
  void SetParent(OvyraEngine::Transform* parent, bool bStayWorldPos);
  void setSpacing(int32_t n) { nSpacing = n; }
  // A style change redraws the next number in full.
  void init(NumTextType type, OvyraEngine::Transform* parent, OvyraEngine::Vector2 vPos);
  void SetPivot(OvyraEngine::Vector2 vPivot);
  int32_t setNumber(int64_t number) { return setNumber(number, false); }
  // Returns the width, the spacing after the last character included.
  int32_t setNumber(int64_t number, bool showSign);
  void layoutToLeftCenter(int32_t nToLeft);
  void layoutToCenter(int32_t posX, int32_t posY);
  void layoutToRightCenter(int32_t nRight);
  void setScale(float scale);
  OvyraEngine::Vector2 getSize() const;
  // Showing puts the panel back at local zero: lay it out after showing.
  void setVisible(bool bVisible);
  // Every character fades from nAphlaFrom to nAphlaTo together with tween.
  void DOFade(OvyraEngine::Sequence* tween, float nAphlaFrom, float nAphlaTo, float nTime);
  // Gives the panel and the characters back to their pools; the number is dead after it.
  void onDestory();

  static OvyraEngine::Ref<NumText> Show(NumTextType type, OvyraEngine::Transform* parent, OvyraEngine::Vector2 vPos,
                                        int32_t number);
  static OvyraEngine::Ref<NumText> ShowWithSpace(NumTextType type, OvyraEngine::Transform* parent,
                                                 OvyraEngine::Vector2 vPos, int32_t number, int32_t nSpacing);
  static OvyraEngine::GameObject* PanelNumRoot();
  static OvyraEngine::GameObject* GameObjRoot();
  // Empties the pools and forgets the roots (restarts, tests).
  static void ResetPools();

  NumTextType mType = NumTextType::eRed;
  bool refreshSize = false;
  int64_t mNumber = -2147483648LL;
  bool mShowSign = false;  // with the number: a sign switched on or off is drawn again
  int32_t mWidth = 0;
  std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> mtNumObjs;
  std::vector<OvyraEngine::Ref<OvyraEngine::RectTransform>> mtNumRTObjs;
  std::vector<OvyraEngine::Ref<OvyraEngine::Image>> mtNumImgs;
  OvyraEngine::Ref<OvyraEngine::GameObject> PanelNums;
  OvyraEngine::Ref<OvyraEngine::RectTransform> rectTrans;
  int32_t nSpacing = 0;
  bool mbVisible = true;

  // Sprite lookups of the drawings so far (tests count them to see that nothing was redrawn).
  int32_t spriteSets = 0;

 private:
  static int32_t BuildCharBuffer(int64_t number, bool showSign);
  static const std::string& SpriteName(NumTextType type, char c);
  void addCharObject();
};

class NumTextPool {
 public:
  // A pooled number, or a new one when the pool is empty.
  static OvyraEngine::Ref<NumText> Get();
  static void Put(OvyraEngine::Ref<NumText> numText);
  static int Count();
  static void Clear();
};

}  // namespace OvyraExtend
