/*
 * Dresses an actor in the look, name, level and scale of a monster row and titles it after its
 * owner. Init marks the pet as not initially visible, and SetOwnerGlobalId later runs the
 * visibility check and rebuilds the title. Later changes come through UpdatePetDesc as a kind and
 * a number, which it narrows and hands to the matching setter. The setters for body and quality
 * skip values that change nothing.
 */
#include "actors/Pet.h"

#include "actors/ActorMgr.h"
#include "actors/MonsterLook.h"
#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"

namespace OvyraExtend {

using namespace OvyraEngine;

using VisibleType = MonsterInfo::VisibleType;

float Pet::GetBodyHeight() {
  return monsterInfo ? MonsterLook::ScaledHeight(*monsterInfo) : MonsterDataProvider::kDefaultHeight;
}

float Pet::GetOriBodyHeight() { return monsterInfo ? monsterInfo->Height : MonsterDataProvider::kDefaultHeight; }

bool Pet::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  // The row is looked up before the base is initialised, so an unknown id is refused before the
  // base Init runs.
  monsterInfo = DataManager::monsterDataProvider ? DataManager::monsterDataProvider->GetMonsterInfo(cfg) : nullptr;
  if (!monsterInfo) {
    Debug::LogError(Format("Pet {0}: no monster row {1}", id, cfg));
    return false;
  }
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  // Remembers the body in use, so that SetPetBodyId with the same id returns without asking for a
  // model again.
  if (petBodyId == 0) petBodyId = monsterInfo->ModelId;
  SetbInitVisible(false);
  setModelId(monsterInfo->ModelId, false);
  ShowName(monsterInfo->nShowName == VisibleType::eVisible);
  ShowHp(monsterInfo->nShowHpBar == VisibleType::eVisible);
  actorName = monsterInfo->Name;
  // No owner is known at this point, so the pet's own name fills both name places;
  // RefreshHeaderName later puts the owner's name in.
  SetHeaderName(MonsterLook::LangName(1, monsterInfo->Name, monsterInfo->Name, monsterInfo->Level), std::string(),
                std::string());
  SetLevel(monsterInfo->Level);
  if (TF) {
    // Scale is in thousandths: 1500 gives a factor of 1.5 on all three axes.
    const float s = static_cast<float>(monsterInfo->Scale) / 1000.0f;
    TF->SetLocalScale(Vector3(s, s, s));
  }
  return true;
}

void Pet::SetOwnerGlobalId(uint32_t id) {
  // The base call comes first because RefreshHeaderName reads ownGlobalId and gives up while it is
  // 0.
  CustomActor::SetOwnerGlobalId(id);
  CheckInitVisibility();
  RefreshHeaderName();
}

bool Pet::SetVisible(bool show) { return SetVisibleWithDeferredModel(show); }

std::string Pet::GetHeadIconPath(std::string& headIconName) {
  headIconName = monsterInfo && monsterInfo->IsBoss() ? std::string() : std::string("hidden");
  return "UI/Textures/Battle";
}

void Pet::UpdatePetDesc(DescType descType, uint32_t value) {
  switch (descType) {
    case DescType::eOwnerGlobalId:
      SetOwnerGlobalId(value);
      break;
    case DescType::eShowBodyId:
      // Only the low 16 bits count: 0x10005 arrives as body 5.
      SetPetBodyId(static_cast<uint16_t>(value & 0xFFFF));
      break;
    case DescType::eQuaValue:
      SetPetQuaValue(static_cast<uint16_t>(value & 0xFFFF));
      break;
    case DescType::eSkillEffect:
      SetPetSkillEffect(static_cast<uint8_t>(value & 0xFF));
      break;
    default:
      break;
  }
}

void Pet::SetPetBodyId(uint16_t id) {
  // Zero leaves the current body in place instead of removing it.
  if (id == 0 || id == petBodyId) return;
  petBodyId = id;
  setModelId(id, false);
}

void Pet::SetPetQuaValue(uint16_t v) {
  if (v == petQuaValue) return;
  petQuaValue = v;
  RefreshHeaderName();
}

void Pet::SetPetSkillEffect(uint8_t v) {
  if (v != petSkillEffect) petSkillEffect = v;
}

// An owner not known yet leaves the text; the next owner or quality update rebuilds it.
void Pet::RefreshHeaderName() {
  if (!monsterInfo || ownGlobalId == 0) return;
  CustomActor* owner = ActorMgr::GetActor(ownGlobalId);
  if (!owner) return;
  SetHeaderName(MonsterLook::LangName(2, monsterInfo->Name, owner->actorName, monsterInfo->Name), std::string(),
                std::string());
}

void Pet::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) {
  CustomActor::Struck(sponsor, damage, isHuiXin, isYinZhi, ds);
  if (monsterInfo) MonsterLook::RevealOnGroupHit(*this, sponsor, *monsterInfo);
}

void Pet::OnDestroy() {
  CustomActor::OnDestroy();
  // Dropping the reference after destroying the effect makes a second OnDestroy skip this block.
  if (effect) {
    effect->Destory();
    effect = nullptr;
  }
}

}  // namespace OvyraExtend
