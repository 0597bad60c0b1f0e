// The local player's server clock, team member points and drop rules.
#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/DropObj.h"
#include "actors/ScriptAnswers.h"
#include "app/framework/DataManager.h"
#include "app/framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

uint64_t LocalPlayer::GetServerTime() {
  const float now = Time::time();
  if (nServerSynTick != 0 && now - static_cast<float>(nServerSynTick) <= kServerTimeSync)
    return nServerTime + static_cast<uint64_t>(now - static_cast<float>(nServerSynTick));
  // An empty or unreadable answer reads as 0.
  nServerTime = ScriptAnswers::ToUInt64(ScriptAnswers::At(ScriptAnswers::Values(Util::PCallMethod("", "GetServerTime2CS")), 0));
  nServerSynTick = now > 0 ? static_cast<uint32_t>(now) : 0;
  return nServerTime;
}

uint64_t LocalPlayer::GetServerTimeValue() { return nServerTime != 0 ? nServerTime : GetServerTime(); }

void LocalPlayer::SetTeamMemPos(int32_t nIndex, int32_t nGlobal, float nPosX, float nPosY) {
  if (nIndex >= 0 && static_cast<size_t>(nIndex) < tTeamPosData.size()) {
    TeamMemPos& p = tTeamPosData[static_cast<size_t>(nIndex)];
    p.nGlobalId = nGlobal;
    p.nPosX = nPosX;
    p.nPosY = nPosY;
    return;
  }
  tTeamPosData.push_back(TeamMemPos{nGlobal, nPosX, nPosY, false});
}

void LocalPlayer::RestTeamMemPos() {
  for (TeamMemPos& p : tTeamPosData) p.nGlobalId = 0;
}

void LocalPlayer::SetTeamId(uint32_t id) {
  Player::SetTeamId(id);
  ActorItor::UpdateAllActorHPBarColor();
  if (id == 0) RestTeamMemPos();
}

void LocalPlayer::ForEachTeamMemPoint(const ForEachTeamMemPointDelegate& fn) { ActorItor::ForEachTeamMemPoint(fn); }

bool LocalPlayer::CanPickUp(DropObj* drop) {
  if (!drop || drop->HasPicked(GetServerTimeValue())) return false;
  if (bagFull) {
    const GlobalInfo* g =
        DataManager::globalDataProvider ? DataManager::globalDataProvider->GetGlobalInfo("nAutoPickMaxId") : nullptr;
    const int64_t limit = g ? g->IntegerValue : -1;
    if (limit < 0 || static_cast<int64_t>(drop->ConfigBigId) >= limit) return false;
  }
  const uint64_t t = GetServerTimeValue();
  const bool expired = static_cast<uint64_t>(drop->nDropProtectTime) + 2 <= t;
  if (drop->nCharId != 0) {
    if (drop->nCharId == nCharId) return true;
    if (!drop->bTeamPersonal) return false;
    return expired;
  }
  if (expired) return true;
  if (drop->nTeamId != 0) return drop->nTeamId == GetTeamId();
  if (drop->nTeamCharId != 0) return drop->nTeamCharId == nCharId;
  return true;
}

bool LocalPlayer::InPickUpType(uint8_t configType, int32_t quality) {
  if (configType != 1) return true;
  return autoPickUpDropIdTypes.count(quality) != 0;
}

void LocalPlayer::SetAutoPickUpDropIdTypes(const std::string& flags) {
  autoPickUpDropIdTypes.clear();
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == '1') autoPickUpDropIdTypes.insert(static_cast<int32_t>(i));
}

void LocalPlayer::SetBagFull(bool full) {
  const bool was = bagFull;
  bagFull = full;
  if (was && !full) ActorMgr::ChangePickUpState(true);
}

}  // namespace OvyraExtend
