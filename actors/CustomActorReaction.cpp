// Hit reactions: floating tips, hurt, death and revival, the hit flash and the dissolve.
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "engine/Time.h"
#include "engine/ui/UIElements.h"
#include "ui/PanelFloatTip.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// The result is a unit vector pointing from the sponsor to this actor: with the actor at (3,0,0)
// and the sponsor at (1,0,0) it is (1,0,0). Without a sponsor the tip goes towards the actor's
// back instead.
Vector3 Away(CustomActor* self, CustomActor* sponsor) {
  if (!sponsor) return self->GetForward() * -1.0f;
  return (self->GetPositon() - sponsor->GetPositon()).normalized();
}

// The same, from the position the caller has just read (a hit asks for it once).
Vector3 AwayFrom(Vector3 selfPos, CustomActor* self, CustomActor* sponsor) {
  if (!sponsor) return self->GetForward() * -1.0f;
  return (selfPos - sponsor->GetPositon()).normalized();
}

void Tip(FloatTipType type, Vector3 pos, Vector3 dir, int64_t num, NumTextType style, bool sign = false,
         float scale = 1) {
  PanelFloatTip::Show(type, pos, dir, num, style, sign, scale);
}
}  // namespace

// Only shows the hit; no health is changed here. The critical test comes first, so a critical hit
// from an eWujiang sponsor gets the eBaoji look and not the purple one.
void CustomActor::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource) {
  if (isYinZhi) SetAction(ActionType::Hurt, 0, 0, 0, false, false);
  bool localShow = UseLocalPlayerShow();
  Vector3 pos = GetPositon();
  // Without a transform the position is read for each use, and each read logs its error.
  Vector3 dir = TF ? AwayFrom(pos, this, sponsor) : Away(this, sponsor);
  FloatTipType type;
  NumTextType style;
  if (isHuiXin) {
    // The test for 0 keeps an actor without an id from matching a localPlayerId that is itself 0.
    type = globalId_ != 0 && globalId_ == ActorMgr::localPlayerId ? FloatTipType::eBeiBaoji : FloatTipType::eBaoji;
    style = localShow ? NumTextType::eRed : NumTextType::eDeepYellow;
  } else if (sponsor && sponsor->actorType == ActorType::eWujiang) {
    type = FloatTipType::eWuJiang;
    style = NumTextType::ePurple;
  } else {
    type = FloatTipType::eNum;
    style = localShow ? NumTextType::eRed : NumTextType::eYellow;
  }
  Tip(type, pos, dir, damage, style);
}

// The number passed to the tip is no amount here: it is 0 when the local player is the one missed
// and 1 for other actors. If the sponsor can't be found by its id, no tip appears.
void CustomActor::OnMiss(uint32_t sponsorId) {
  CustomActor* sponsor = ActorMgr::GetActor(sponsorId);
  if (!sponsor) return;
  bool local = globalId_ != 0 && globalId_ == ActorMgr::localPlayerId;
  Tip(FloatTipType::eShanbi, GetPositon(), Away(this, sponsor), local ? 0 : 1, NumTextType::eRed);
}

void CustomActor::OnInvincible(uint32_t sponsorId) {
  CustomActor* sponsor = ActorMgr::GetActor(sponsorId);
  if (!sponsor) return;
  Tip(FloatTipType::eInvincible, GetPositon(), Away(this, sponsor), 0, NumTextType::eRed);
}

void CustomActor::OnXiShow(uint32_t sponsorId, int64_t xishou) {
  CustomActor* sponsor = ActorMgr::GetActor(sponsorId);
  if (!sponsor) return;
  Tip(FloatTipType::eXiShou, GetPositon(), Away(this, sponsor), xishou, NumTextType::eBlue, false, 1);
}

// Takes the sponsor itself and not its id, so a null sponsor still gives a tip, sent towards the
// actor's back.
void CustomActor::OnHuDunDiKang(CustomActor* sponsor, int64_t costHuDun) {
  Tip(FloatTipType::eCostHuDun, GetPositon(), Away(this, sponsor), costHuDun, NumTextType::eYellow);
}

void CustomActor::OnRecover(int64_t recoverHp) {
  if (!IsVisible()) return;
  Tip(FloatTipType::eRecover, GetPositon(), GetForward() * -1.0f, recoverHp, NumTextType::eGreen, true, 1);
}

void CustomActor::Die(uint32_t, bool immediately) {
  ShowHeadInfo(false);
  SetAction(ActionType::Die, 0, 0, 0, false, immediately);
}

// Undoes Die: the head display returns, the action goes back to Idle, and a dissolve begun on the
// body is cleared.
void CustomActor::OnReviviscent() {
  ShowHeadInfo(true);
  SetAction(ActionType::Idle, 0, 0, 0, true, false);
  clearCharMaterialDissolve();
}

// The value is stored as well as written to the materials, because updateHighLight fades from the
// stored one.
void CustomActor::setMaterialHighLight(float value) {
  highLight = value;
  for (auto& m : charLightMaterials)
    if (m) m->SetFloat("_HighLight", value);
  for (auto& m : mountLightMaterials)
    if (m) m->SetFloat("_HighLight", value);
}

// Fades a flash of 1 to nothing in 0.2 seconds: a frame of 0.02 s takes off 0.1. The clamp makes
// the last write exactly 0, after which the early return stops further writes.
void CustomActor::updateHighLight() {
  if (highLight <= 0) return;
  setMaterialHighLight(std::max(0.0f, highLight - Time::smoothDeltaTime() / 0.2f));
}

// Setting dissolve to 0 is what starts updateDissolve; a negative value means that none is
// running.
void CustomActor::startMaterialDissolve(float duration, std::function<void()> onFinish) {
  clearCharMaterialDissolve();
  dissolveDuration = duration;
  dissolveFinish = std::move(onFinish);
  dissolve = 0;
  // The pooled object only supplies the texture. Without it the texture is null and the dissolve
  // still runs to its end, so onFinish is not lost.
  Ref<GameObject> holder = getPoolObject ? getPoolObject(kDissolvePath, "dissolve") : nullptr;
  Texture2D* tex = nullptr;
  if (Alive(holder))
    if (Ref<RawImage> img = holder->GetComponent<RawImage>()) tex = img->texture.Get();
  for (auto& m : charLightMaterials) {
    if (!m) continue;
    m->EnableKeyword("DISSOLVE_ON");
    m->SetFloat("_Dissolve", 0);
    m->SetTexture("_DissolveTex", tex);
  }
  dissolveObj = holder;
}

// Moves dissolve from 0 to 1 over dissolveDuration: with 2 s and frames of 0.02 s each step adds
// 0.01. The final 1 reaches the materials before the field returns to -1.
void CustomActor::updateDissolve() {
  if (dissolve < 0) return;
  bool finished = false;
  // A length of 0 or less would divide by zero and never finish: it ends on this step.
  if (dissolveDuration <= 0)
    dissolve = 1;
  else
    dissolve += Time::smoothDeltaTime() / dissolveDuration;
  // Summed steps land a hair below 1 on the frame that reaches the duration.
  if (dissolve >= 1 - 1e-4f) {
    dissolve = 1;
    finished = true;
  }
  for (auto& m : charLightMaterials)
    if (m) m->SetFloat("_Dissolve", dissolve);
  if (finished) {
    // The idle state is restored and the callback moved out before it runs, so the callback may
    // itself start a new dissolve without having its state wiped afterwards.
    dissolve = -1;
    if (dissolveFinish) {
      auto finish = std::move(dissolveFinish);
      dissolveFinish = nullptr;
      finish();
    }
  }
}

}  // namespace OvyraExtend
