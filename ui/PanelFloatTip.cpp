/*
 * Shows short-lived tips that float away from a point. Show takes a tip from the icon or the plain
 * pool, and init registers it with CameraRelatedMgr, places it, lays out its content by type,
 * plays its animator state and fixes its end time. The manager's onUpdate then moves the
 * registered tips until each one's end time, when onDestroy empties its slot and puts it back in
 * its pool. The icon sprites are class-wide, so InitFloatTipInfo has to run before tips that need
 * icons are shown. A process reset frees the live tips, the root and the sprites.
 */
#include "ui/PanelFloatTip.h"
#include "ui/UIPlacement.h"

#include <algorithm>
#include <cmath>

#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "engine/Camera.h"
#include "net/LogicManager.h"
#include "skills/SkillProviders.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A direction with a NaN or infinite part becomes zero, so the tip stays at its start point
// instead of moving to a place that cannot be drawn.
Vector3 Finite(Vector3 v) { return IsFinite(v) ? v : Vector3(); }

}  // namespace

// The names must match the states of the template's animator. Types without a case of their own,
// such as eNum, eXiShou, eCostHuDun and eWuJiang, play "shanghai".
const char* PanelFloatTip::StateName(FloatTipType t) {
  switch (t) {
    case FloatTipType::eExp: return "jinyan";
    case FloatTipType::eBaoji: return "baoji";
    case FloatTipType::eShanbi: return "shanbi";
    case FloatTipType::eRecover: return "jiaxue";
    case FloatTipType::eBeiBaoji: return "beibaoji";
    case FloatTipType::eBeiShanghai: return "beishanghai";
    case FloatTipType::eFireSkill: return "skilleffect";
    case FloatTipType::eInvincible: return "invincible";
    default: return "shanghai";
  }
}

bool PanelFloatTip::IsIconType(FloatTipType t) {
  const auto v = static_cast<int32_t>(t);
  // The range is tested before the shift because shifting by a negative count, or by the operand's
  // width or more, is undefined. A type of value 3 is an icon type when bit 3 of kIconMask is set.
  return v >= 0 && v < 32 && ((kIconMask >> v) & 1u) != 0;
}

Ref<PanelFloatTip> PanelFloatTip::Show(FloatTipType eType, Vector3 vWorldPos, Vector3 vDir, int64_t num,
                                       NumTextType numTextType) {
  return Show(eType, vWorldPos, vDir, num, numTextType, false, 1);
}

Ref<PanelFloatTip> PanelFloatTip::Show(FloatTipType eType, Vector3 vWorldPos, Vector3 vDir, int64_t num,
                                       NumTextType numTextType, bool showSign, float scale) {
  // onDestroy picks the pool by the same test on mType, so the type must not change while the tip
  // is live, or the tip would end up in the other pool.
  PanelFloatTipPool& pool = IsIconType(eType) ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon();
  Ref<PanelFloatTip> tip = pool.pool.Get();
  if (!tip) return nullptr;
  tip->init(eType, vWorldPos, vDir, num, numTextType, showSign, scale);
  return tip;
}

// Reused tips pass through here again, so whatever the last show left behind has to be set anew:
// offset, opacity, position, content and times.
void PanelFloatTip::init(FloatTipType eType, Vector3 vWorldPos, Vector3 vDir, int64_t num, NumTextType numTextType,
                         bool showSign, float scale) {
  mType = eType;
  mDir = Finite(vDir);
  // These two types start exactly at the given point. eRecover starts 2 to 2.5 units above it, and
  // the others half to one mDir along and 1 to 1.5 units up, so tips for the same target do not
  // cover each other exactly.
  if (eType == FloatTipType::eExp || eType == FloatTipType::eFireSkill) {
    mStartPos = vWorldPos;
  } else if (eType == FloatTipType::eRecover) {
    mStartPos = vWorldPos + Vector3(0, Random::Range(2.0f, 2.5f), 0);
  } else {
    mStartPos = vWorldPos + mDir * Random::Range(0.5f, 1.0f);
    mStartPos.y += Random::Range(1.0f, 1.5f);
  }
  mNumber = num;
  mNumTextType = numTextType;
  mShowSign = showSign;
  mScale = scale;
  // The index is the tip's ticket for RemoveFloatTipComp. From here the manager's list holds a
  // reference, which keeps the tip alive while it is shown.
  mIndex = CameraRelatedMgr::Instance().AddFloatTipComp(this);
  mOffset = Vector2();
  if (!gameObject()) return;
  // The animator fades the tip through its group; each show starts opaque.
  if (Alive(canvasGroup)) canvasGroup->SetAlpha(1);
  mCurrPos = mStartPos;
  place();
  if (!layoutContent()) return;
  applyContent();
  mState = StateName(eType);
  const float length = playState();
  const float now = Time::time();
  // The tip outlives its animator state by 0.1 s plus a random part of at most 0.2 s, so tips
  // started in the same frame do not all vanish together. A state of 1 s ends roughly 1.1 to 1.3 s
  // after now.
  mFloatCtx.endTime = now + length + 0.1f + static_cast<float>(Random::Range(1, 100)) / 500.0f;
  // Multiplies mDir in onUpdate: at the peak of its path the tip stands two direction vectors from
  // its start. eFireSkill does not use it.
  mFloatCtx.vDistance = 2;
  mFloatCtx.beginTime = now;
  mFloatCtx.length = length;
}

// Decides the content by type and stores it in members, which applyContent then copies to the
// components; only the number is drawn here directly. Returns false when an eFireSkill tip has no
// skill data.
bool PanelFloatTip::layoutContent() {
  const bool icon = IsIconType(mType);
  mIconActive = icon;
  mTextActive = mType == FloatTipType::eFireSkill;
  // The number hangs under the template's copy so that it shares the copy's animation, or under
  // the tip's own object when there is no copy.
  Transform* numParent = Alive(mGo) ? mGo->transform() : gameObject()->transform();
  // Made once per pooled tip and kept between shows; Destroy gives it back.
  if (!mNumText) {
    mNumText = MakeRef<NumText>();
    mNumText->SetParent(numParent, true);
  }
  NumText& n = *mNumText;
  auto setIcon = [&](const Ref<Sprite>& sprite, Vector2 size) {
    mIconSprite = sprite;
    mIconSize = size;
  };
  // Showing comes first because it puts the number's panel back at local zero, which would undo
  // any layout done before it. The callers lay the number out after this returns its width.
  auto numberReady = [&](NumTextType style, bool sign) {
    n.setVisible(true);
    n.init(style, numParent, Vector2());
    return n.setNumber(mNumber, sign);
  };
  // The height is carried over from the tip's current size; here only eWuJiang replaces it.
  const float h = mSize.y;
  switch (mType) {
    case FloatTipType::eExp: {
      setIcon(jingyanSprite, jingyanSpriteSize);
      const int32_t w = numberReady(NumTextType::eExp, false);
      mSize = Vector2(static_cast<float>(w) + mIconSize.x, h);
      const float tex = jingyanSprite && jingyanSprite->texture() ? static_cast<float>(jingyanSprite->texture()->width()) : 0;
      // The number starts 15 units before the texture's right edge: a texture 60 wide puts it at
      // 45. Without a sprite the offset is -15.
      n.layoutToLeftCenter(static_cast<int32_t>(tex) - 15);
      break;
    }
    case FloatTipType::eBaoji:
    case FloatTipType::eBeiBaoji:
      if (mType == FloatTipType::eBaoji)
        setIcon(baojiSprite1, baojiSpriteSize1);
      else
        setIcon(baojiSprite, baojiSpriteSize);
      // mSize covers the icon alone. The number is laid out from the icon's width onwards and its
      // own width is not added.
      mSize = Vector2(mIconSize.x, h);
      numberReady(mNumTextType, false);
      n.layoutToLeftCenter(static_cast<int32_t>(mIconSize.x));
      break;
    case FloatTipType::eShanbi:
      n.setVisible(false);
      // The number is not drawn for this type; it only chooses the picture, shanbi0 for zero and
      // shanbi1 for anything else.
      if (mNumber != 0)
        setIcon(shanbiSprite1, shanbiSpriteSize1);
      else
        setIcon(shanbiSprite, shanbiSpriteSize);
      mSize = Vector2(mIconSize.x, h);
      break;
    case FloatTipType::eNum:
    case FloatTipType::eRecover:
    case FloatTipType::eXiShou:
    case FloatTipType::eCostHuDun: {
      const int32_t w = numberReady(mNumTextType, mShowSign);
      n.layoutToCenter(0, 0);
      mSize = Vector2(static_cast<float>(w), h);
      // The scale can shrink the number but not enlarge it: 0.8 stays 0.8, while 1.5 becomes 1.
      // The types of this case are the only ones that use mScale.
      n.setScale(std::min(mScale, 1.0f));
      break;
    }
    case FloatTipType::eFireSkill: {
      n.setVisible(false);
      const SkillDataProvider* skills = DataManager::skillDataProvider;
      // For this type mNumber carries the id of a passive skill, of which the low 32 bits are
      // used.
      const PassiveSkill* skill =
          skills ? skills->GetPassiveSkillData(static_cast<uint32_t>(static_cast<uint64_t>(mNumber))) : nullptr;
      if (!skill) return false;
      mText = skill->Name;
      const GlobalDataProvider* g = DataManager::globalDataProvider.get();
      // The gradient's two colours are rows named after the skill's icon with "top" or "buttom"
      // appended. The suffixes are lookup keys and have to match the global table's spelling.
      const GlobalInfo* top = g ? g->GetGlobalInfo(skill->FrieEffectIcon + "top") : nullptr;
      const GlobalInfo* bottom = g ? g->GetGlobalInfo(skill->FrieEffectIcon + "buttom") : nullptr;
      mTextTop = top ? top->StringValue : std::string();
      mTextBottom = bottom ? bottom->StringValue : std::string();
      auto sprite = passiveSkillSprite.find(skill->FrieEffectIcon);
      auto size = passiveSkillSize.find(skill->FrieEffectIcon);
      // An icon name outside the loaded set gives no sprite and a zero size, and the tip still
      // shows the skill's name.
      setIcon(sprite != passiveSkillSprite.end() ? sprite->second : nullptr,
              size != passiveSkillSize.end() ? size->second : Vector2());
      break;
    }
    case FloatTipType::eWuJiang:
      setIcon(wujiangSprite, wujiangSpriteSize);
      mSize = wujiangSpriteSize;
      numberReady(mNumTextType, false);
      n.layoutToLeftCenter(static_cast<int32_t>(mIconSize.x));
      break;
    case FloatTipType::eInvincible:
      n.setVisible(false);
      setIcon(invincibleSprite, invincibleSpriteSize);
      mSize = Vector2(mIconSize.x, h);
      break;
    default:
      // No content rule: what the pooled tip had stays.
      break;
  }
  return true;
}

OVYRA_TYPE_IMPL(PanelFloatTip, Object, "", kGameModule, kTypeNone)

namespace {
Ref<Transform>& RootSlot() {
  // Never destroyed: the scene object must not be released after the scene is gone.
  static auto* root = new Ref<Transform>();
  return *root;
}
}  // namespace

Transform* PanelFloatTip::GetRootTransform() {
  Ref<Transform>& root = RootSlot();
  // The root is made on first use, and again if the earlier one was destroyed or dropped by a
  // reset. DontDestroyOnLoad keeps it through scene changes.
  if (!Alive(root)) {
    Ref<GameObject> go = GameObject::Create("FloatTipAll");
    EngineObject::DontDestroyOnLoad(go.Get());
    root = Ref<Transform>(go->transform());
  }
  return root.Get();
}

void PanelFloatTip::OnCreateFromPool() {
  // A tip builds its scene objects once; later calls find them and return.
  if (gameObject()) return;
  PooledUIObject::OnCreateFromPool();
  GameObject* parent = gameObject();
  GameObject* panel = LogicManager::PanelFloat();
  if (panel) {
    parent->transform()->SetParent(panel->transform(), false);
    parent->SetLayer(panel->layer());
  }
  parent->transform()->SetLocalPosition(Vector3());
  parent->transform()->SetLocalScale(Vector3::one());
  Ref<Component> rect = parent->AddComponent<RectTransform>();
  if (auto* r = dynamic_cast<RectTransform*>(rect.Get())) Util::SetInvalidPos(r);
  mGo = CopyTemplate(kTemplateName, parent->transform());
  if (!mGo) return;
  anima = mGo->GetComponent<Animator>();
  if (!anima) Debug::LogError("PanelFloatTip: the template has no Animator; states last 1 s");
  canvasGroup = mGo->GetComponent<CanvasGroup>();
  if (!canvasGroup) Debug::LogError("PanelFloatTip: the template has no CanvasGroup");
  // TextDesc lies below ImgIcon, so the text can only be seen while the icon object is active. A
  // part that is missing is logged and stays null, and the later code tests each part before using
  // it.
  Transform* icon = mGo->transform()->Find("ImgIcon");
  Transform* text = icon ? icon->Find("TextDesc") : nullptr;
  if (!icon || !text) Debug::LogError("PanelFloatTip: the template lacks ImgIcon/TextDesc");
  if (icon) {
    mImgIcon = Ref<GameObject>(icon->gameObject());
    mImgRectTrans = Ref<RectTransform>(dynamic_cast<RectTransform*>(icon));
    mImgIconImage = mImgIcon->GetComponent<Image>();
  }
  if (text) {
    mTextDesc = Ref<GameObject>(text->gameObject());
    mTextRectTrans = Ref<RectTransform>(dynamic_cast<RectTransform*>(text));
    mTextGradient = mTextDesc->GetComponent<UIGradient>();
    mTextLabel = mTextDesc->GetComponent<Text>();
  }
}

float PanelFloatTip::playState() {
  if (!Alive(anima)) return kStateLength;
  if (!anima->enabled()) anima->SetEnabled(true);
  anima->speed = 1;
  anima->Play(mState);
  // A zero-length update makes the animator enter the state at once. Without it, the length read
  // on the next line could still be that of the state played before.
  anima->Update(0);
  return anima->GetCurrentAnimatorStateInfo(0).length;
}

void PanelFloatTip::applyContent() {
  // The type test of a final class, without a cast through the class tree.
  auto* rect = const_cast<RectTransform*>(RectTransform::Of(gameObject() ? gameObject()->transform() : nullptr));
  if (rect) rect->SetSizeDelta(mSize);
  if (Alive(mImgIcon)) mImgIcon->SetActive(mIconActive);
  if (Alive(mTextDesc)) mTextDesc->SetActive(mTextActive);
  if (Alive(mImgIconImage)) {
    // The image is reused from show to show, so the tint is reset. Colour and sprite are plain
    // fields, hence the explicit call that marks the image for rebuilding.
    mImgIconImage->color = Color::white();
    mImgIconImage->sprite = mIconSprite;
    mImgIconImage->SetVerticesDirty();
  }
  if (Alive(mImgRectTrans)) {
    // With both anchors at one point the size delta is the image's actual size; with stretched
    // anchors it would be added to the parent's span.
    mImgRectTrans->SetAnchorMax(mImgRectTrans->anchorMin());
    mImgRectTrans->SetSizeDelta(mIconSize);
    switch (mType) {
      case FloatTipType::eShanbi:
      case FloatTipType::eInvincible: Util::Center(mImgRectTrans.Get()); break;
      case FloatTipType::eExp:
      case FloatTipType::eBaoji:
      case FloatTipType::eBeiBaoji:
      case FloatTipType::eWuJiang: Util::LeftCenter(mImgRectTrans.Get(), 0); break;
      default: break;
    }
  }
  if (mType == FloatTipType::eFireSkill) {
    if (Alive(mTextLabel)) mTextLabel->text = mText;
    // A colour row missing from the global table (or not a colour) leaves the gradient as it was.
    if (Alive(mTextGradient)) {
      // An exception that left this function would also leave init before the animator state and
      // the end time are set, so it is caught here and logged.
      try {
        mTextGradient->SetNewColor(Util::HexToColor(mTextTop), Util::HexToColor(mTextBottom));
      } catch (const std::exception& e) {
        Debug::LogError(Format("PanelFloatTip: the colours of the skill tip: {0}", e.what()));
      }
    }
  }
}

void PanelFloatTip::place() {
  GameObject* go = gameObject();
  if (!go) return;
  Transform* t = go->transform();
  // A far-off point or offset whose projection or sum overflows leaves the tip where it was.
  const Vector3 was = t->localPosition();
  // A skill tip takes mCurrPos directly as a local position in its panel. The other types treat it
  // as a world point and project it to the UI.
  if (mType == FloatTipType::eFireSkill) {
    if (IsFinite(mCurrPos)) t->SetLocalPosition(mCurrPos);
  } else {
    Vector3 u;
    if (!WorldToUIPoint(mCurrPos, nullptr, &u) || !IsFinite(u)) return;
    t->SetPosition(u);
  }
  // Read back after the projection because mOffset is added in local units. The tip has already
  // been moved by now, so a sum that overflows must put the old position back.
  Vector3 l = t->localPosition();
  const Vector3 moved(l.x + mOffset.x, l.y + mOffset.y, l.z);
  if (!IsFinite(moved)) {
    t->SetLocalPosition(was);
    return;
  }
  // Without an offset the tip already stands where the projection put it.
  if (mOffset.x != 0 || mOffset.y != 0) t->SetLocalPosition(moved);
  mUIPos = Vector2(l.x + mOffset.x, l.y + mOffset.y);
}

void PanelFloatTip::onUpdate(float time) {
  if (!gameObject()) return;
  // A time of 0 means the engine's current time.
  if (time == 0) time = Time::time();
  // Written as a negation so that a NaN time also ends the tip; a plain >= would keep it alive
  // forever.
  if (!(time < mFloatCtx.endTime)) {
    onDestroy();
    return;
  }
  const float elapsed = time - mFloatCtx.beginTime;
  if (mType == FloatTipType::eFireSkill) {
    const float life = mFloatCtx.endTime - mFloatCtx.beginTime;
    // A skill tip moves evenly over its whole life and covers mDir once: at half its life it
    // stands half of mDir from the start.
    mCurrPos = mStartPos + mDir * (life > 0 ? elapsed / life : 1.0f);
  } else {
    // Not clamped: past the state's length the tip sinks back a little until it ends.
    const float f = mFloatCtx.length > 0 ? std::sin(elapsed / mFloatCtx.length * 1.57079633f) : 1.0f;
    // The sine reaches 1 at the state's length, so the tip slows down towards its peak. With a
    // length of 1 s it is about 1.41 mDir away at 0.5 s, 2 mDir at 1 s and about 1.78 mDir at 1.3
    // s.
    mCurrPos = mStartPos + mDir * (f * mFloatCtx.vDistance);
  }
  place();
}

void PanelFloatTip::onDestroy() {
  // Succeeds only while the slot still holds this tip, so a second call returns here and cannot
  // put the same tip into the pool twice.
  if (!CameraRelatedMgr::Instance().RemoveFloatTipComp(mIndex, this)) return;
  // Puts the animated properties back to their defaults, so the next show does not begin with the
  // last state's pose.
  if (Alive(anima)) anima->Rebind();
  if (GameObject* go = gameObject()) Util::SetInvalidPos(go->transform());
  (IsIconType(mType) ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon()).pool.Put(Ref<PanelFloatTip>(this));
}

void PanelFloatTip::Destroy() {
  // The number returns its characters to their pools before the tip's own scene object is given
  // up; it is dead afterwards, so the reference is dropped.
  if (mNumText) mNumText->onDestory();
  mNumText = nullptr;
  PooledUIObject::OnDestroyFromPool();
}

namespace {
// A sprite of the shared bundle, or none with an error: the tip then shows no icon.
Ref<Sprite> LoadTipSprite(const std::string& name, Vector2& size) {
  // With no sprite getter set, every lookup counts as missing.
  Ref<Sprite> s = PanelFloatTip::getSprite ? PanelFloatTip::getSprite(PanelFloatTip::kSpriteBundle, name) : nullptr;
  if (!Alive(s)) {
    Debug::LogError(Format("PanelFloatTip.InitFloatTipInfo: sprite {0} is not in {1}", name, PanelFloatTip::kSpriteBundle));
    // Clears the size of an earlier load too, so that no old size stays beside an empty sprite.
    size = Vector2();
    return nullptr;
  }
  size = Vector2(s->rect().width, s->rect().height);
  return s;
}
}  // namespace

void PanelFloatTip::InitFloatTipInfo() {
  jingyanSprite = LoadTipSprite("jingyan", jingyanSpriteSize);
  baojiSprite = LoadTipSprite("baoji", baojiSpriteSize);
  baojiSprite1 = LoadTipSprite("baoji1", baojiSpriteSize1);
  shanbiSprite = LoadTipSprite("shanbi0", shanbiSpriteSize);
  shanbiSprite1 = LoadTipSprite("shanbi1", shanbiSpriteSize1);
  wujiangSprite = LoadTipSprite("wujiang", wujiangSpriteSize);
  invincibleSprite = LoadTipSprite("invincible", invincibleSpriteSize);
  // The keys run from Passiveskill1 to Passiveskill4 and are compared with a skill's
  // FrieEffectIcon. A failed load still stores an entry, with no sprite and a zero size.
  for (int i = 1; i <= 4; ++i) {
    // A reload replaces the entries.
    const std::string key = Format("{0}{1}", "Passiveskill", i);
    Vector2 size;
    Ref<Sprite> s = LoadTipSprite(key, size);
    passiveSkillSprite[key] = s;
    passiveSkillSize[key] = size;
  }
}

void PanelFloatTip::ForgetFloatTipInfo() {
  jingyanSprite = baojiSprite = baojiSprite1 = shanbiSprite = shanbiSprite1 = wujiangSprite = invincibleSprite = nullptr;
  jingyanSpriteSize = baojiSpriteSize = baojiSpriteSize1 = shanbiSpriteSize = shanbiSpriteSize1 = wujiangSpriteSize =
      invincibleSpriteSize = Vector2();
  passiveSkillSprite.clear();
  passiveSkillSize.clear();
}

CameraRelatedMgr& CameraRelatedMgr::Instance() {
  // Never destroyed: it holds pooled tips whose scene objects outlive static teardown.
  static auto* m = new CameraRelatedMgr();
  return *m;
}

int32_t CameraRelatedMgr::AddFloatTipComp(PanelFloatTip* floatTip) {
  // The slot freed last is reused before the list grows. If slot 1 of three was freed, the next
  // tip gets index 1 and the others keep theirs.
  if (!mIndexList.empty()) {
    const int32_t i = mIndexList.back();
    mIndexList.pop_back();
    mFloatTipList[static_cast<size_t>(i)] = Ref<PanelFloatTip>(floatTip);
    return i;
  }
  mFloatTipList.emplace_back(floatTip);
  return static_cast<int32_t>(mFloatTipList.size()) - 1;
}

bool CameraRelatedMgr::RemoveFloatTipComp(int32_t nIndex, PanelFloatTip* checkTarget) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= mFloatTipList.size() || !checkTarget) return false;
  auto& slot = mFloatTipList[static_cast<size_t>(nIndex)];
  // An old index may point to a slot that now belongs to another tip; comparing the tip itself
  // keeps that one from being removed.
  if (slot.Get() != checkTarget) return false;
  slot.Reset();
  mIndexList.push_back(nIndex);
  return true;
}

void CameraRelatedMgr::onUpdate(float time) {
  // Walks by index because a tip added during the walk may make the vector reallocate. One
  // appended at the end waits for the next walk.
  for (size_t i = mFloatTipList.size(); i-- > 0;) {
    // Held for the call: ending puts the tip back into its pool.
    Ref<PanelFloatTip> tip = mFloatTipList[i];
    if (tip) tip->onUpdate(time);
  }
}

int32_t CameraRelatedMgr::LiveCount() const {
  int32_t n = 0;
  for (const auto& t : mFloatTipList) n += t ? 1 : 0;
  return n;
}

void CameraRelatedMgr::Clear() {
  // Freed rather than pooled: the pools may already have been emptied by the same reset.
  for (auto& tip : mFloatTipList)
    if (tip) tip->OnDestroyFromPool();
  // Both lists go together: a free index left behind would make the next AddFloatTipComp write
  // outside the emptied list.
  mFloatTipList.clear();
  mIndexList.clear();
}

namespace {
const bool kPanelFloatTipResetRegistered =
    ProcessState::OnReset("float tips", ProcessState::Layer::World, [] {
      // The live tips are freed first, while the root and the sprites they may use still exist.
      // The next GetRootTransform makes a new root.
      CameraRelatedMgr::Instance().Clear();
      RootSlot() = nullptr;
      PanelFloatTip::ForgetFloatTipInfo();
    });
}  // namespace

}  // namespace OvyraExtend
