/*
 * Applies a monster row to any actor: which head parts show, how tall it is and how large its
 * object is drawn. Row fetches the data and the other functions take it as an argument, so the
 * only state kept here is the record of reported texts.
 */
#include "actors/MonsterLook.h"

#include <limits>
#include <utility>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/core/LogOnce.h"

namespace OvyraExtend {

namespace MonsterLook {

std::optional<MonsterInfo> Row(uint32_t monsterId) {
  // Without the range check the cast would wrap, and id 65537 would return the row of monster 1.
  if (!DataManager::monsterDataProvider || monsterId > std::numeric_limits<uint16_t>::max()) return std::nullopt;
  const MonsterInfo* m = DataManager::monsterDataProvider->GetMonsterInfo(static_cast<uint16_t>(monsterId));
  if (!m) return std::nullopt;
  // A copy, so it outlives a reload of the table.
  return *m;
}

void ShowByRow(CustomActor& a, const MonsterInfo& row) {
  a.ShowName(row.nShowName == MonsterInfo::VisibleType::eVisible);
  a.ShowHp(row.nShowHpBar == MonsterInfo::VisibleType::eVisible);
}

void RevealOnGroupHit(CustomActor& a, CustomActor* sponsor, const MonsterInfo& row) {
  if (!sponsor || !sponsor->IsLocalPlayerGroup()) return;
  if (row.nShowName == MonsterInfo::VisibleType::eAttackShow) a.ShowName(true);
  if (row.nShowHpBar == MonsterInfo::VisibleType::eAttackShow) a.ShowHp(true);
}

bool TeamFightRel(const CustomActor& a) {
  if (a.GetUserBattleMode() == BattleMode::eCamp || a.ownGlobalId == 0) return false;
  auto* owner = dynamic_cast<Player*>(ActorMgr::GetActor(a.ownGlobalId));
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!owner || !local) return false;
  // Players without a team carry 0, so equal ids alone would make two teamless players allies.
  return owner->GetTeamId() != 0 && owner->GetTeamId() == local->GetTeamId();
}

float ScaledHeight(const MonsterInfo& row) {
  // A height of 2.2 with scale 1500 gives 3.3; scale 0 leaves 2.2.
  const int32_t scale = row.Scale == 0 ? 1000 : row.Scale;
  return row.Height * static_cast<float>(scale) / 1000.0f;
}

void ApplyScale(CustomActor& a, const MonsterInfo& row) {
  if (!a.TF) return;
  // The table's 0 means unscaled.
  const float s = row.Scale == 0 ? 1.0f : static_cast<float>(row.Scale) / 1000.0f;
  a.TF->SetLocalScale(OvyraEngine::Vector3(s, s, s));
}

namespace {
OvyraEngine::LogOnce<std::pair<uint32_t, uint32_t>> gReported("monster look reports",
                                                              OvyraEngine::ProcessState::Layer::World);
}  // namespace

bool FirstReport(uint32_t file, uint32_t index) { return gReported.First({file, index}); }

}  // namespace MonsterLook

}  // namespace OvyraExtend
