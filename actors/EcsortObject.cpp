/*
 * Dresses an escort from a monster row and keeps its robbery mark up to date. Init copies the row
 * into monsterInfo, which the height, head display and hit reaction then read. Robbery news comes
 * in through UpdateEscortDesc and ends in the title's icon.
 */
#include "actors/EcsortObject.h"

#include "actors/ActorMgr.h"
#include "actors/MonsterLook.h"
#include "control/LocalPlayer.h"

namespace OvyraExtend {

using namespace OvyraEngine;

float EcsortObject::GetOriBodyHeight() { return monsterInfo ? MonsterLook::ScaledHeight(*monsterInfo) : 2.2f; }

bool EcsortObject::GetTeamFightRel() const { return MonsterLook::TeamFightRel(*this); }

void EcsortObject::SetHpBarColor() {
  if (!headTitleComp) return;
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  HpBarType t = HpBarType::eGreen;
  // The order decides: the local player's own group stays green even when one of the later tests
  // would hold too. Green also remains when none applies.
  if (IsLocalPlayerGroup())
    t = HpBarType::eGreen;
  else if (GetTeamFightRel())
    t = HpBarType::eYellow;
  else if (local && local->CanAttack(this, false))
    t = HpBarType::eRed;
  headTitleComp->SetHpBarColor(t);
}

bool EcsortObject::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  // The row is fetched first, so an unknown id fails before the base is initialised.
  monsterInfo = MonsterLook::Row(cfg);
  if (!monsterInfo) return false;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  setModelId(monsterInfo->ModelId, false);
  RefreshHeadInfo();
  MonsterLook::ApplyScale(*this, *monsterInfo);
  return true;
}

void EcsortObject::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) {
  CustomActor::Struck(sponsor, damage, isHuiXin, isYinZhi, ds);
  if (monsterInfo) MonsterLook::RevealOnGroupHit(*this, sponsor, *monsterInfo);
}

void EcsortObject::RefreshHeadInfo() {
  if (!monsterInfo) return;
  MonsterLook::ShowByRow(*this, *monsterInfo);
  const std::string& name = monsterInfo->Name;
  CustomActor::SetName(name);
  SetHeaderName(monsterInfo->bNotShowLevel ? name : MonsterLook::LangName(1, name, name, monsterInfo->Level), std::string(),
                std::string());
  SetLevel(monsterInfo->Level);
}

void EcsortObject::UpdateEscortDesc(int32_t descType, uint32_t value) {
  // Only the low byte counts: 257 gives 1, while 256 gives 0 and clears the mark.
  if (static_cast<DescType>(descType) == DescType::eEscortRob) SetEscortBeRobbery(static_cast<uint8_t>(value & 0xFF));
}

void EcsortObject::SetEscortBeRobbery(uint8_t b) {
  if (b == beRobbery) return;
  // Stored before the title is checked, so IsBeRobbery is right even without a title.
  beRobbery = b;
  if (!headTitleComp) return;
  if (b != 0)
    headTitleComp->ShowOtherImage("beRobbery");
  else
    headTitleComp->HideOtherImg();
}

}  // namespace OvyraExtend
