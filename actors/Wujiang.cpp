/*
 * Runs an actor described by two table rows: its own row, copied on Init, names a monster row that
 * supplies model, height, name and effect. Later changes come in through UpdateWuJiangDesc:
 * quality and sign rebuild the header name, while skill id and level are passed on to the local
 * player if it owns this actor. The attached effect starts once a model has loaded and is cleared
 * in OnDestroy. Methods reading the monster row check it for null, since it is set only by Init.
 */
#include "actors/Wujiang.h"

#include "actors/ActorMgr.h"
#include "actors/MonsterLook.h"
#include "framework/DataManager.h"
#include "framework/SystemDefine.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/ParticleSystem.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// 2.2 stands in until Init has found the monster row.
float Wujiang::GetOriBodyHeight() { return monsterInfo ? monsterInfo->Height : 2.2f; }

float Wujiang::GetBodyHeight() { return monsterInfo ? MonsterLook::ScaledHeight(*monsterInfo) : 2.2f; }

void Wujiang::SetOwnerGlobalId(uint32_t id) {
  CustomActor::SetOwnerGlobalId(id);
  CheckInitVisibility();
}

bool Wujiang::SetVisible(bool show) { return SetVisibleWithDeferredModel(show); }

bool Wujiang::GetTeamFightRel() const { return MonsterLook::TeamFightRel(*this); }

void Wujiang::SetHpBarColor() {
  if (!headTitleComp) return;
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  // The first matching case wins, so a PvpB actor is red even inside the local player's group.
  // Purple is reached only when the local player cannot attack this actor but it can attack the
  // local player. With no local player the last two cases cannot match, and green remains.
  HpBarType t = HpBarType::eGreen;
  if (campId == CampDefine::PvpB)
    t = HpBarType::eRed;
  else if (campId == CampDefine::PvpA || IsLocalPlayerGroup())
    t = HpBarType::eGreen;
  else if (GetTeamFightRel())
    t = HpBarType::eYellow;
  else if (local && local->CanAttack(this, false))
    t = HpBarType::eRed;
  else if (local && CanAttack(local, false))
    t = HpBarType::ePurple;
  headTitleComp->SetHpBarColor(t);
}

void Wujiang::onModelLoaded(GameObject* new_model, int32_t id) {
  CustomActor::onModelLoaded(new_model, id);
  // A load reported with id 0 does not start the effect.
  if (id != 0) CheckShowEffect();
}

bool Wujiang::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  // Both rows are looked up before the base class is initialised, so an unknown config id fails
  // before any base set-up runs.
  const WujiangInfo* row = DataManager::wujiangDataProvider ? DataManager::wujiangDataProvider->GetWujiangInfo(cfg) : nullptr;
  if (!row) return false;
  monsterInfo = MonsterLook::Row(row->nMonsterId);
  if (!monsterInfo) return false;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  SetbInitVisible(false);
  wujiangInfo = *row;
  // The monster row is already set here, so CheckShowEffect finds it when the model's load is
  // reported.
  setModelId(monsterInfo->ModelId, false);
  RefreshHeadInfo();
  RefreshHeaderName();
  MonsterLook::ApplyScale(*this, *monsterInfo);
  return true;
}

void Wujiang::OnDestroy() {
  // The base class is torn down first; ClearEffect then copes with an effect that was never
  // started.
  CustomActor::OnDestroy();
  ClearEffect();
}

void Wujiang::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) {
  CustomActor::Struck(sponsor, damage, isHuiXin, isYinZhi, ds);
  if (monsterInfo) MonsterLook::RevealOnGroupHit(*this, sponsor, *monsterInfo);
}

void Wujiang::Die(uint32_t sponsorId, bool immediately) {
  CustomActor::Die(sponsorId, immediately);
  ShowHeadInfo(false);
  startMaterialDissolve(2.5f, nullptr);
}

void Wujiang::OnReviviscent() {
  CustomActor::OnReviviscent();
  // Undoes the hiding done in Die, then applies the row's settings and the name again.
  ShowHeadInfo(true);
  RefreshHeadInfo();
  RefreshHeaderName();
}

void Wujiang::UpdateWuJiangDesc(int32_t descType, uint32_t value) {
  switch (static_cast<DescType>(descType)) {
    case DescType::eWuJiangQuality:
      // Only the low byte counts: 0x0103 gives quality 3.
      SetWuJiangQuality(static_cast<uint8_t>(value & 0xFF));
      break;
    case DescType::eWuJiangSkillId:
      SetWuJiangSkillId(static_cast<int32_t>(value));
      break;
    case DescType::eWuJiangSkillLevel:
      SetWuJiangSkillLevel(static_cast<int32_t>(value));
      break;
    case DescType::eWuJiangSign:
      SetWuJiangSign(static_cast<uint8_t>(value & 0xFF));
      break;
    default:
      break;
  }
}

void Wujiang::SetWuJiangQuality(uint8_t quality) {
  // An unchanged value returns early, which spares rebuilding the header name.
  if (quality == wujiangQuality) return;
  wujiangQuality = quality;
  RefreshHeaderName();
}

void Wujiang::SetWuJiangSign(uint8_t sign) {
  if (sign == wujiangSign) return;
  wujiangSign = sign;
  RefreshHeaderName();
}

namespace {
// The local player's special-skill button shows the skill its general handed over.
void RefreshSpecialSkillButton() {
  // The local reference holds the player while its controller is fetched and called.
  Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  if (ActorController* hud = Alive(lp) ? lp->GetActorController() : nullptr) hud->OnUpdateSpecialSkillId();
}
}  // namespace

bool Wujiang::OwnedByLocalPlayer() const {
  // An owner id of 0 does not count as owned, even if localPlayerId is 0 too. The last test lets
  // the skill setters use localPlayer without a null check of their own.
  return ownGlobalId != 0 && ownGlobalId == ActorMgr::localPlayerId && ActorMgr::localPlayer;
}

void Wujiang::SetWuJiangSkillId(int32_t id) {
  // When the local player is not the owner, the value is dropped and not stored. The owner id must
  // therefore be set first, and the same value sent again later still counts as a change.
  if (id == skillId || !OwnedByLocalPlayer()) return;
  skillId = id;
  // Id and level are handed over together each time, so they may arrive in either order: id 5 and
  // then level 3 ends with (5, 3).
  ActorMgr::localPlayer->SetSpecialSkillId(skillId, skillLevel);
  ActorMgr::localPlayer->SetEquipHeroId(configId);
  RefreshSpecialSkillButton();
}

void Wujiang::SetWuJiangSkillLevel(int32_t lvl) {
  if (lvl == skillLevel || !OwnedByLocalPlayer()) return;
  skillLevel = lvl;
  ActorMgr::localPlayer->SetSpecialSkillId(skillId, skillLevel);
  RefreshSpecialSkillButton();
}

void Wujiang::RefreshHeadInfo() {
  if (monsterInfo) MonsterLook::ShowByRow(*this, *monsterInfo);
}

void Wujiang::RefreshHeaderName() {
  if (!monsterInfo) return;
  auto text = [](uint32_t index) {
    const std::string* t = CustomActor::LangText(8, index);
    // A missing text becomes an empty string, so the name is still built without it.
    return t ? *t : std::string();
  };
  // Sign and quality texts share one language group at different offsets: sign 2 reads index 23
  // and quality 3 reads index 11. A value of 0 means no text and skips the lookup.
  const std::string sign = wujiangSign != 0 ? text(wujiangSign + 21u) : std::string();
  const std::string quality = wujiangQuality != 0 ? text(wujiangQuality + 8u) : std::string();
  // An empty colour in the row leaves the current name colour alone.
  if (!monsterInfo->sNameColor.empty()) SetNameColor(monsterInfo->sNameColor);
  SetHeaderName(MonsterLook::LangName(21, monsterInfo->Name, sign, quality, monsterInfo->Name), std::string(),
                std::string());
}

void Wujiang::CheckShowEffect() {
  // With mesh effects hidden, particle objects under this actor are switched off and no new effect
  // is started. A newly loaded model can bring active ones, and onModelLoaded leads back here to
  // handle them.
  if (SystemDefine::bHideMeshEffect) {
    if (Alive(gameObject))
      for (auto& ps : gameObject->GetComponentsInChildren<ParticleSystem>(false))
        if (ps && ps->gameObject()->activeSelf()) ps->gameObject()->SetActive(false);
    return;
  }
  if (!monsterInfo || monsterInfo->nDescEffectId == 0) {
    ClearEffect();
    return;
  }
  // The old effect goes first, so a second model load does not leave two running.
  ClearEffect();
  if (Alive(model)) descEffect = PlayEffectInBone(monsterInfo->nDescEffectId, monsterInfo->sDescEffectBone, [](EffectInstance*) {});
}

void Wujiang::ClearEffect() {
  if (!descEffect) return;
  descEffect->Destory();
  // Reset so that a repeated call, as from CheckShowEffect and later OnDestroy, does not destroy
  // the same effect twice.
  descEffect = nullptr;
}

}  // namespace OvyraExtend
