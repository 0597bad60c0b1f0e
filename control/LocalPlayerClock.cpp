// The local player's server clock and team member points.
#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/ScriptAnswers.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// Between script calls the last answer is carried forward by whole elapsed seconds: with a tick of
// 100 and a now of 103.7 the result is nServerTime + 3, as long as 3.7 is within kServerTimeSync.
uint64_t LocalPlayer::GetServerTime() {
  const float now = Time::time();
  if (nServerSynTick != 0 && now - static_cast<float>(nServerSynTick) <= kServerTimeSync)
    return nServerTime + static_cast<uint64_t>(now - static_cast<float>(nServerSynTick));
  // An empty or unreadable answer reads as 0.
  nServerTime = ScriptAnswers::ToUInt64(ScriptAnswers::At(ScriptAnswers::Values(Util::PCallMethod("", "GetServerTime2CS")), 0));
  // Kept in whole seconds. 0 doubles as "not synchronised yet", so during the clock's first second
  // the next call asks the script again.
  nServerSynTick = now > 0 ? static_cast<uint32_t>(now) : 0;
  return nServerTime;
}

// Gives the last answer as stored, without adding the time since.
uint64_t LocalPlayer::GetServerTimeValue() { return nServerTime != 0 ? nServerTime : GetServerTime(); }

// An index outside the list appends, so the new entry's slot can differ from nIndex.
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

// The slots and positions stay; only the ids are cleared.
void LocalPlayer::RestTeamMemPos() {
  for (TeamMemPos& p : tTeamPosData) p.nGlobalId = 0;
}

void LocalPlayer::SetTeamId(uint32_t id) {
  Player::SetTeamId(id);
  ActorItor::UpdateAllActorHPBarColor();
  if (id == 0) RestTeamMemPos();
}

void LocalPlayer::ForEachTeamMemPoint(const ForEachTeamMemPointDelegate& fn) { ActorItor::ForEachTeamMemPoint(fn); }

}  // namespace OvyraExtend
