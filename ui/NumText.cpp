/*
 * Draws an integer as a row of sprite images, one per character, and recycles the scene objects it
 * uses. A number owns a panel and a list of character objects; setNumber turns the value into
 * characters, finds a sprite name for each in prebuilt tables and places the images from left to
 * right. init sets the style and marks the layout stale when it changed, so it belongs before
 * setNumber. onDestory hands the panel and the characters to shared pools, after which the number
 * draws nothing. The pools and the character buffer are shared by all numbers.
 */
#include "ui/NumText.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "framework/Util.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(NumText, Object, "", kGameModule, kTypeNone)

namespace {

constexpr int kStyles = static_cast<int>(NumTextType::Count);
constexpr int kUILayer = 5;

struct NumStatics {
  std::array<std::string, kStyles * 10> TypedNumStringTable;
  std::array<std::string, kStyles> TypedPositiveSignStringTable;
  std::array<std::string, kStyles> TypedNagativeSignStringTable;
  // Scratch space for one layout at a time: the next BuildCharBuffer call overwrites it.
  std::array<char, NumText::kBufferSize> _CharBuffer{};
  std::deque<Ref<GameObject>> poolPanelNum, poolGameObj;
  Ref<GameObject> _panelNumRoot, _gameObjRoot;
  Game::ObjectPool::TUSObjectPool<NumText> numbers{true};
  NumStatics() {
    for (int s = 0; s < kStyles; ++s) {
      // Names are built once so that drawing needs no formatting: style 1 with digit 7 goes to
      // index 1 * 10 + 7 = 17 as "1_7".
      for (int d = 0; d < 10; ++d) TypedNumStringTable[s * 10 + d] = Format("{0}_{1}", s, d);
      TypedPositiveSignStringTable[s] = Format("{0}_+", s);
      TypedNagativeSignStringTable[s] = Format("{0}_-", s);
    }
  }
};
NumStatics& S() {
  // Created on first use and never deleted, so it can still be used while other static objects are
  // being destroyed.
  static NumStatics* s = new NumStatics();
  return *s;
}

// Pooled scene objects stay alive under their parking roots; a reset or a stray destroy
// can still kill one, and such an object is skipped.
Ref<GameObject> Take(std::deque<Ref<GameObject>>& pool, const char* freshName) {
  while (!pool.empty()) {
    Ref<GameObject> g = std::move(pool.back());
    pool.pop_back();
    if (Alive(g)) return g;
  }
  return GameObject::Create(freshName);
}

Ref<GameObject> Root(Ref<GameObject>& root, const char* name) {
  // A root that was destroyed is made again on the next request; keeping it across scene loads
  // protects the objects parked under it.
  if (!Alive(root)) {
    root = GameObject::Create(name);
    EngineObject::DontDestroyOnLoad(root.Get());
  }
  return root;
}

// Both anchors and the pivot share one point, so the position is the offset between that point of
// the panel and the same point of its parent: (0, 1) ties the top left corners together.
void Layout(RectTransform* r, Vector2 anchor, Vector2 pos) {
  r->SetAnchorMin(anchor);
  r->SetAnchorMax(anchor);
  r->SetPivot(anchor);
  r->SetAnchoredPosition(pos);
}

// The constant exists for its initialiser, which hooks ResetPools into the world reset.
const bool kNumTextResetRegistered = ProcessState::OnReset("number sprites", ProcessState::Layer::World, &NumText::ResetPools);

}  // namespace

void NumText::ResetPools() {
  NumStatics& s = S();
  // Only the references held by the pools are dropped here; a number in use keeps its own panel
  // and characters.
  s.poolPanelNum.clear();
  s.poolGameObj.clear();
  s._panelNumRoot = nullptr;
  s._gameObjRoot = nullptr;
  s.numbers.Clear();
}

GameObject* NumText::PanelNumRoot() { return Root(S()._panelNumRoot, "NumTextPoolPanelNum").Get(); }
GameObject* NumText::GameObjRoot() { return Root(S()._gameObjRoot, "NumTextGameObjRoot").Get(); }

NumText::NumText() {
  (void)kNumTextResetRegistered;
  PanelNums = Take(S().poolPanelNum, "NumText");
  if (PanelNums->name() != "NumText") PanelNums->SetName("NumText");
  PanelNums->SetLayer(kUILayer);
  rectTrans = PanelNums->AddComponent<RectTransform>();
}

void NumText::SetParent(Transform* parent, bool bStayWorldPos) {
  if (Alive(rectTrans)) rectTrans->SetParent(parent, bStayWorldPos);
}

void NumText::init(NumTextType type, Transform* parent, Vector2 vPos) {
  // Another style means other sprites and widths, so the next setNumber must lay out again even
  // for an unchanged value.
  refreshSize = type != mType;
  mType = type;
  if (!Alive(rectTrans)) return;
  rectTrans->SetParent(parent, true);
  Layout(rectTrans.Get(), Vector2(0, 1), vPos);
  // Parenting that keeps the world pose can alter the local scale, so the scale is set after it.
  rectTrans->SetLocalScale(Vector3::one());
}

void NumText::SetPivot(Vector2 vPivot) {
  if (Alive(rectTrans)) rectTrans->SetPivot(vPivot);
}

void NumText::layoutToLeftCenter(int32_t nToLeft) {
  if (Alive(rectTrans)) Layout(rectTrans.Get(), Vector2(0, 0.5f), Vector2(static_cast<float>(nToLeft), 0));
}
void NumText::layoutToCenter(int32_t posX, int32_t posY) {
  if (Alive(rectTrans)) Layout(rectTrans.Get(), Vector2(0.5f, 0.5f), Vector2(static_cast<float>(posX), static_cast<float>(posY)));
}
void NumText::layoutToRightCenter(int32_t nRight) {
  if (Alive(rectTrans)) Layout(rectTrans.Get(), Vector2(1, 0.5f), Vector2(static_cast<float>(nRight), 0));
}

void NumText::setScale(float scale) {
  if (Alive(rectTrans)) rectTrans->SetLocalScale(Vector3(scale, scale, scale));
}

Vector2 NumText::getSize() const { return Alive(rectTrans) ? rectTrans->sizeDelta() : Vector2(); }

void NumText::setVisible(bool bVisible) {
  // Hiding moves the panel away and leaves it active; a repeated call with the same value does not
  // touch the position.
  if (!Alive(rectTrans) || bVisible == mbVisible) return;
  mbVisible = bVisible;
  if (bVisible)
    rectTrans->SetLocalPosition(Vector3());
  else
    Util::SetInvalidLocalPos(rectTrans.Get());
}

void NumText::DOFade(Sequence* tween, float nAphlaFrom, float nAphlaTo, float nTime) {
  if (!Alive(rectTrans)) return;
  for (auto& img : mtNumImgs) {
    if (!Alive(img)) continue;
    // The starting alpha applies at once. A later layout in setNumber sets the colour back to
    // opaque white.
    img->color = Color(1, 1, 1, nAphlaFrom);
    Ref<FloatTween> t = Tweens::Fade(img.Get(), nAphlaTo, nTime);
    if (tween) tween->Join(t);
  }
}

// Fills the buffer from its end backwards and returns the index of the first character: -42 writes
// '2', '4' and '-' and returns kBufferSize - 3. Zero returns early and gets no sign, even when one
// is asked for.
int32_t NumText::BuildCharBuffer(int64_t number, bool showSign) {
  auto& buf = S()._CharBuffer;
  int32_t i = kBufferSize;
  if (number == 0) {
    buf[--i] = '0';
    return i;
  }
  // The magnitude as unsigned: the lowest 64-bit value has no positive counterpart.
  uint64_t m = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  while (m != 0) {
    buf[--i] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  if (number < 0)
    buf[--i] = '-';
  else if (showSign)
    buf[--i] = '+';
  return i;
}

// Expects a style within range, which setNumber checks beforehand, and a character made by
// BuildCharBuffer; any other character would give a wrong table index.
const std::string& NumText::SpriteName(NumTextType type, char c) {
  const int s = static_cast<int>(type);
  if (c == '+') return S().TypedPositiveSignStringTable[s];
  if (c == '-') return S().TypedNagativeSignStringTable[s];
  return S().TypedNumStringTable[s * 10 + (c - '0')];
}

void NumText::addCharObject() {
  Ref<GameObject> g = Take(S().poolGameObj, "initNum");
  Ref<RectTransform> rt;
  Ref<Image> img;
  // A new object already bears this name, so the two component lookups are what tell it from a
  // recycled one. They also fill rt and img for the steps below.
  if (g->name() == "initNum" && (rt = g->GetComponent<RectTransform>()) && (img = g->GetComponent<Image>())) {
    // used by a number before
  } else {
    rt = g->AddComponent<RectTransform>();
    img = g->AddComponent<Image>();
    img->raycastTarget = false;
    g->SetName("initNum");
    rt->SetAnchorMin(Vector2(0, 1));
    rt->SetAnchorMax(Vector2(0, 1));
    rt->SetPivot(Vector2(0, 1));
  }
  g->SetLayer(kUILayer);
  rt->SetParent(rectTrans.Get(), true);
  rt->SetLocalScale(Vector3::one());
  // The three lists grow together: one index must mean the same character in each, as setNumber
  // relies on it.
  mtNumObjs.push_back(std::move(g));
  mtNumRTObjs.push_back(std::move(rt));
  mtNumImgs.push_back(std::move(img));
}

int32_t NumText::setNumber(int64_t number, bool showSign) {
  if (!Alive(rectTrans)) return 0;
  if (number == mNumber && showSign == mShowSign && !refreshSize) return mWidth;
  const int type = static_cast<int>(mType);
  mNumber = number;
  mShowSign = showSign;
  if (type < 0 || type >= kStyles) {
    Debug::LogError(Format("NumText: style {0} has no sprites; nothing drawn", type));
    for (auto& rt : mtNumRTObjs) Util::SetInvalidPos(static_cast<Transform*>(rt.Get()));
    // Cleared here too, so repeating the same call returns 0 early without logging the error
    // again.
    refreshSize = false;
    rectTrans->SetSizeDelta(Vector2());
    mWidth = 0;
    return 0;
  }
  const int32_t first = BuildCharBuffer(number, showSign);
  // The count includes the sign: -42 needs three objects.
  const size_t n = static_cast<size_t>(kBufferSize - first);
  while (mtNumObjs.size() < n) addCharObject();
  int32_t x = 0, h = 0;
  for (size_t i = 0; i < mtNumObjs.size(); ++i) {
    RectTransform* rt = mtNumRTObjs[i].Get();
    Image* img = mtNumImgs[i].Get();
    if (!Alive(rt) || !Alive(img)) continue;
    // Characters left over from a longer number are moved away and kept for reuse: going from 100
    // to 99 parks the third one.
    if (i >= n) {
      Util::SetInvalidPos(static_cast<Transform*>(rt));
      continue;
    }
    ++spriteSets;
    img->sprite = getSprite ? getSprite(kSpriteBundle, SpriteName(mType, S()._CharBuffer[first + i])) : nullptr;
    img->color = Color::white();
    img->SetVerticesDirty();
    rt->SetAnchoredPosition(Vector2(static_cast<float>(x), 0));
    // A character without a sprite takes no room, so the next one is placed at the same x.
    if (img->sprite) {
      // Native size: the sprite's own rectangle.
      Rect r = img->sprite->rect();
      rt->SetSizeDelta(Vector2(r.width, r.height));
      h = static_cast<int32_t>(std::ceil(r.height));
      // Widths are rounded up before the gap is added: 20.4 with a spacing of 2 advances x by 23.
      // The last character adds its gap as well, so the returned width includes it.
      x += static_cast<int32_t>(std::ceil(r.width)) + nSpacing;
    }
  }
  refreshSize = false;
  rectTrans->SetSizeDelta(Vector2(static_cast<float>(x), static_cast<float>(h)));
  mWidth = x;
  return x;
}

void NumText::onDestory() {
  GameObject* objRoot = GameObjRoot();
  for (auto& g : mtNumObjs) {
    if (!Alive(g)) continue;
    // The characters leave the panel before it is pooled; otherwise they would remain its children
    // and show up under the panel's next owner.
    g->transform()->SetParent(objRoot->transform(), true);
    S().poolGameObj.push_back(g);
  }
  mtNumObjs.clear();
  mtNumRTObjs.clear();
  mtNumImgs.clear();
  if (Alive(PanelNums)) {
    PanelNums->transform()->SetParent(PanelNumRoot()->transform(), true);
    S().poolPanelNum.push_back(PanelNums);
  }
  // With both references empty, the other methods return early and a second call has nothing left
  // to hand back.
  PanelNums = nullptr;
  // Another number may own the panel from now on.
  rectTrans = nullptr;
}

Ref<NumText> NumText::Show(NumTextType type, Transform* parent, Vector2 vPos, int32_t number) {
  Ref<NumText> t = NumTextPool::Get();
  // A recycled number may already hold this value; init comes first so that a changed style still
  // forces a new layout.
  t->init(type, parent, vPos);
  t->setNumber(number, false);
  t->nSpacing = 0;
  return t;
}

// The gap is stored after the first layout: it applies from the next change of number.
Ref<NumText> NumText::ShowWithSpace(NumTextType type, Transform* parent, Vector2 vPos, int32_t number,
                                    int32_t spacing) {
  Ref<NumText> t = Show(type, parent, vPos, number);
  t->nSpacing = spacing;
  return t;
}

Ref<NumText> NumTextPool::Get() { return S().numbers.Get(); }
// The panel and characters are not detached here, whereas onDestory gives them away; a number
// handed back through this call must therefore not have gone through onDestory.
void NumTextPool::Put(Ref<NumText> numText) {
  // A released number has no panel and would draw nothing for its next user.
  if (numText && Alive(numText->rectTrans)) S().numbers.Put(std::move(numText));
}
int NumTextPool::Count() { return S().numbers.Count(); }
void NumTextPool::Clear() { S().numbers.Clear(); }

}  // namespace OvyraExtend
