// The description values the server sends for players, monsters and pets: stored on the
// actor, with the display refreshed where the value is shown.
#include "actors/ActorKinds.h"
#include "actors/ActorProviders.h"
#include "app/framework/DataManager.h"

namespace OvyraExtend {

void Player::SetName(const std::string& name) {
  realName = name;
  CustomActor::SetName(name, title, std::string());
}

void Player::SetBodyAndWeapon(uint16_t b, uint16_t w, uint16_t bk, uint16_t wings, uint16_t jq, bool) {
  body = b;
  weapon = w;
  back = bk;
  wingsId = wings;
  jianqiId = jq;
}

void Player::SetPlayerState(uint32_t state, uint8_t value) {
  playerState = state;
  playerStateValue = value;
}

void Player::SetEquipMountId(uint16_t id, bool) { equipMountId = id; }

void Player::SetTeamId(uint32_t id) {
  teamId = id;
  SetHpBarColor();
}

void Player::SetFamilyId(uint32_t id) {
  familyId = id;
  SetHpBarColor();
}

void Player::UpdateMountState(uint16_t value, bool) { mountState = value; }

void Player::SetFlybackId(uint16_t id, bool updateShow) {
  if (updateShow) SetFlyBackId(id);
}

void Player::SetWingsId(uint16_t id, bool) { wingsId = id; }
void Player::SetJianQiId(uint16_t id, bool) { jianqiId = id; }
void Player::SetAnQiId(uint16_t id, bool) { anqiId = id; }

void Player::SetMilitaryNameId(uint16_t id) {
  militaryId = id;
  const MilitaryDataProvider* p = DataManager::militaryDataProvide;
  const MilitaryDataDefine* row = p ? p->GetMilitaryInfo(id) : nullptr;
  militaryName = row ? row->sName : std::string();
}

void Player::UpdatePlayerDesc(DescType descType, uint32_t value) {
  const auto u16 = static_cast<uint16_t>(value);
  switch (descType) {
    case DescType::eBody: SetBodyAndWeapon(u16, weapon, back, wingsId, jianqiId, true); break;
    case DescType::eWeapon: SetBodyAndWeapon(body, u16, back, wingsId, jianqiId, true); break;
    case DescType::eMount: SetEquipMountId(u16, true); break;
    case DescType::eMountState: UpdateMountState(u16, true); break;
    case DescType::ePlayerState: SetPlayerState(value, playerStateValue); break;
    case DescType::eTeam: SetTeamId(value); break;
    case DescType::eFamily: SetFamilyId(value); break;
    case DescType::eFamilyPos: SetFamilyPos(static_cast<uint8_t>(value)); break;
    case DescType::eTouxian: SetTouxianId(value); break;
    case DescType::eEvil: SetEvil(value); break;
    case DescType::eCamp: SetCampId(static_cast<CampDefine>(value)); break;
    case DescType::eBack: SetBodyAndWeapon(body, weapon, u16, wingsId, jianqiId, true); break;
    case DescType::eCelebrity: SetCeleBrity(u16); break;
    case DescType::eFlyback: SetFlybackId(u16, true); break;
    case DescType::eTitle: SetTitleId(value); break;
    case DescType::eWings: SetWingsId(u16, true); break;
    case DescType::eJianQi: SetJianQiId(u16, true); break;
    case DescType::eFootPrint: SetFootPrintId(u16, true); break;
    case DescType::eAnQi: SetAnQiId(u16, true); break;
    case DescType::eShowHeadImg: ChangeHeadImage(value); break;
    case DescType::dressFootPrint: SetDressFootPrintId(value); break;
    default: break;  // lock target, job state and follow ride belong to the local player's control
  }
}

}  // namespace OvyraExtend
