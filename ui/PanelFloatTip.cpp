#include "ui/PanelFloatTip.h"

#include <cmath>

#include "framework/Util.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Headless tips have no animator; their float lasts as long as the shortest tip state.
constexpr float kStateLength = 1.0f;
}  // namespace

bool PanelFloatTip::IsIconType(FloatTipType t) {
  const auto v = static_cast<int32_t>(t);
  return v >= 0 && v < 32 && ((kIconMask >> v) & 1u) != 0;
}

Ref<PanelFloatTip> PanelFloatTip::Show(FloatTipType eType, Vector3 vWorldPos, Vector3 vDir, int64_t num,
                                       NumTextType numTextType, bool showSign, float scale) {
  PanelFloatTipPool& pool = IsIconType(eType) ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon();
  Ref<PanelFloatTip> tip = pool.pool.Get();
  if (!tip) return nullptr;
  tip->init(eType, vWorldPos, vDir, num, numTextType, showSign, scale);
  return tip;
}

void PanelFloatTip::init(FloatTipType eType, Vector3 vWorldPos, Vector3 vDir, int64_t num, NumTextType numTextType,
                         bool showSign, float scale) {
  mType = eType;
  mDir = vDir;
  if (eType == FloatTipType::eExp || eType == FloatTipType::eFireSkill) {
    mStartPos = vWorldPos;
  } else if (eType == FloatTipType::eRecover) {
    mStartPos = vWorldPos + Vector3(0, Random::Range(2.0f, 2.5f), 0);
  } else {
    mStartPos = vWorldPos + vDir * Random::Range(0.5f, 1.0f);
    mStartPos.y += Random::Range(1.0f, 1.5f);
  }
  mNumber = num;
  mNumTextType = numTextType;
  mShowSign = showSign;
  mScale = scale;
  mIndex = CameraRelatedMgr::Instance().AddFloatTipComp(this);
  mOffset = Vector2();
  if (!gameObject()) return;
  mCurrPos = mStartPos;
  const float now = Time::time();
  mFloatCtx.endTime = now + kStateLength + 0.1f + static_cast<float>(Random::Range(1, 100)) / 500.0f;
  mFloatCtx.vDistance = 2;
  mFloatCtx.beginTime = now;
  mFloatCtx.length = kStateLength;
}

void PanelFloatTip::onUpdate(float time) {
  if (!gameObject()) return;
  if (time == 0) time = Time::time();
  if (time >= mFloatCtx.endTime) {
    onDestroy();
    return;
  }
  const float elapsed = time - mFloatCtx.beginTime;
  if (mType == FloatTipType::eFireSkill) {
    const float life = mFloatCtx.endTime - mFloatCtx.beginTime;
    mCurrPos = mStartPos + mDir * (life > 0 ? elapsed / life : 1.0f);
  } else {
    // Not clamped: past the state's length the tip sinks back a little until it ends.
    const float f = mFloatCtx.length > 0 ? std::sin(elapsed / mFloatCtx.length * 1.57079633f) : 1.0f;
    mCurrPos = mStartPos + mDir * (f * mFloatCtx.vDistance);
  }
}

void PanelFloatTip::onDestroy() {
  if (!CameraRelatedMgr::Instance().RemoveFloatTipComp(mIndex, this)) return;
  if (GameObject* go = gameObject()) Util::SetInvalidPos(go->transform());
  (IsIconType(mType) ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon()).pool.Put(Ref<PanelFloatTip>(this));
}

namespace {
// A sprite of the shared bundle, or none with an error: the tip then shows no icon.
Ref<Sprite> LoadTipSprite(const std::string& name, Vector2& size) {
  Ref<Sprite> s = PanelFloatTip::getSprite ? PanelFloatTip::getSprite(PanelFloatTip::kSpriteBundle, name) : nullptr;
  if (!Alive(s)) {
    Debug::LogError(Format("PanelFloatTip.InitFloatTipInfo: sprite {0} is not in {1}", name, PanelFloatTip::kSpriteBundle));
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
  for (int i = 1; i <= 4; ++i) {
    const std::string key = Format("{0}{1}", "Passiveskill", i);
    if (passiveSkillSprite.count(key) || passiveSkillSize.count(key)) {
      Debug::LogError(Format("PanelFloatTip.InitFloatTipInfo: {0} is already present", key));
      return;
    }
    Vector2 size;
    Ref<Sprite> s = LoadTipSprite(key, size);
    passiveSkillSprite.emplace(key, s);
    passiveSkillSize.emplace(key, size);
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
  if (slot.Get() != checkTarget) return false;
  slot.Reset();
  mIndexList.push_back(nIndex);
  return true;
}

void CameraRelatedMgr::onUpdate(float time) {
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
  mFloatTipList.clear();
  mIndexList.clear();
}

namespace {
const bool kResetRegistered =
    ProcessState::OnReset("float tips", ProcessState::Layer::World, [] {
      CameraRelatedMgr::Instance().Clear();
      PanelFloatTip::ForgetFloatTipInfo();
    });
}  // namespace

}  // namespace OvyraExtend
