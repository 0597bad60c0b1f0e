// The script API's battle-HUD functions: each forwards to the local player's HUD, and does
// nothing before a local player (or its HUD) exists, but for the name and the general, whose
// callers are told.
#include "actors/ActorMgr.h"
#include "control/ActorController.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/core/Exception.h"
#include "net/LogicManager.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"
#include "skills/SkillModule.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
using ApiServices::Me;
// Looked up at each call and not cached, so a HUD that is replaced along with its player is picked
// up at the next call. Null stands for a missing player as well as for a player without a HUD.
ActorController* Hud() {
  LocalPlayer* me = Me();
  return me ? me->GetActorController() : nullptr;
}
AttachCamera* Follow() {
  // The root is tested with Alive and not just for null, and so is the component found on it,
  // because an engine object can be destroyed while references to it remain.
  if (!Alive(LogicManager::cameraRoot)) return nullptr;
  Ref<AttachCamera> c = LogicManager::cameraRoot->GetComponent<AttachCamera>();
  return Alive(c) ? c.Get() : nullptr;
}
}  // namespace

// The script's name call has nothing to show it on before the HUD exists: its error.
void Export2Lua::SetName(const std::string& name) {
  ActorController* h = Hud();
  if (!h) throw NullReferenceException("Object reference not set to an instance of an object.");
  h->SetName(name);
}
void Export2Lua::SetMapName(const std::string& name) {
  if (ActorController* h = Hud()) h->SetMapName(name);
}
void Export2Lua::UpdatePower() {
  if (ActorController* h = Hud()) h->UpdatePower();
}
void Export2Lua::SetVipLevel(int32_t level) {
  if (ActorController* h = Hud()) h->SetVipLvl(level);
}
void Export2Lua::SetShowTargetHead(bool show) {
  if (ActorController* h = Hud()) h->SetShowTargetHead(show);
}
bool Export2Lua::GetControllerOnBattle() {
  ActorController* h = Hud();
  // Without a HUD the answer is false, the same as for a HUD that is not in battle.
  return h && h->IsOnBattle();
}
void Export2Lua::SetControllerOnBattle(bool onBattle) {
  if (ActorController* h = Hud()) h->SetOnBattle(onBattle, false);
}
void Export2Lua::ChangeRecmButton() {
  if (ActorController* h = Hud()) h->ChangeRecmButton();
}
void Export2Lua::SetLockTarget(bool lock) {
  if (ActorController* h = Hud()) h->IsLockTarget = lock;
}
void Export2Lua::UpdateTargetHeadIcon(const std::string& sCharId, int32_t picIndex) {
  if (ActorController* h = Hud()) h->UpdateTargetHeadIcon(sCharId, picIndex);
}
void Export2Lua::SetArenaTopHead(GameObject* go, uint32_t dstGlobalId) {
  if (ActorController* h = Hud()) h->SetArenaTopHeadUIObj(go, dstGlobalId);
}
void Export2Lua::DelArenaTopHead() {
  if (ActorController* h = Hud()) h->DelArenaTopHeadUIObj();
}
void Export2Lua::UpdateChangePreCD(bool open, uint32_t preCD, uint32_t totalPreCD) {
  if (ActorController* h = Hud()) h->UpdateChangePreCD(open, preCD, totalPreCD);
}

void Export2Lua::UpdateFightSkillInfo(uint32_t index, uint32_t skillId, uint32_t level, bool release) {
  LocalPlayer* me = Me();
  if (!me) return;
  // The skill module and the HUD are handled independently: the module records the skill first,
  // and if one of the two is missing the other is still updated.
  if (SkillModule* m = me->skillModule()) m->updateCastedSkill(index, skillId, level, release);
  if (ActorController* h = me->GetActorController()) h->UpdateSkillIcon(index, skillId);
}

void Export2Lua::UpdateFightSkillIndex(uint32_t a, uint32_t b) {
  LocalPlayer* me = Me();
  SkillModule* m = me ? me->skillModule() : nullptr;
  // Without the module there are no ids to exchange, so the icons stay as they are too.
  if (!m) return;
  // Both ids are read before the change and then given to the icons crosswise. With skill 100 at
  // index 1 and 200 at index 2, icon 1 gets 200 and icon 2 gets 100.
  uint32_t skillA = m->GetSkillId(a), skillB = m->GetSkillId(b);
  m->changeCastedSkillIndex(a, b);
  if (ActorController* h = me->GetActorController()) {
    h->UpdateSkillIcon(a, skillB);
    h->UpdateSkillIcon(b, skillA);
  }
}

void Export2Lua::UpdateFightReadyInfo(uint32_t index, uint32_t skillId) {
  LocalPlayer* me = Me();
  if (!me) return;
  // The cast entry goes before the HUD shows the ready skill, so the module no longer holds one
  // for this index by then.
  if (SkillModule* m = me->skillModule()) m->castedSkills.erase(index);
  if (ActorController* h = me->GetActorController()) h->UpdateFightReadyInfo(index, skillId);
}

// Passes 0 for weapon and wing, so a weapon or wing given in an earlier full call is not carried
// over.
void Export2Lua::SetChangeShowId(int32_t nChangeMonId) { SetChangeBodyWeaponWing(nChangeMonId, 0, 0); }

void Export2Lua::SetChangeBodyWeaponWing(int32_t nChangeMonId, int32_t nChangeWeaponId, int32_t nChangeWingId) {
  LocalPlayer* me = Me();
  if (!me) return;
  // Ids from 1 up open the changed look; 0 and negative ids close it.
  const bool open = nChangeMonId > 0;
  me->bOpenChangeShow = open;
  if (ActorController* h = me->GetActorController()) h->SetChangeShowOpenState(open);
  // Runs on closing as well, so the player's data follows the ids given. The casts wrap negative
  // values: -1 arrives as 4294967295.
  me->SetChangeMonData(static_cast<uint32_t>(nChangeMonId), static_cast<uint32_t>(nChangeWeaponId),
                       static_cast<uint32_t>(nChangeWingId));
  // For an integer this is the exact opposite of open, so the wait is set to 0 on closing and left
  // alone on opening.
  if (nChangeMonId < 1) me->SetChangeShowWaitCD(0);
}

std::vector<GameObject*> Export2Lua::GetBattlePanel() {
  // Only the battle panel is tested, and without it the list is empty. Otherwise the list has five
  // entries in a fixed order, and the other four go in as their getters return them.
  if (!Hud() || !ActorController::GetBattlePanel()) return {};
  return {ActorController::GetBattlePanel(), ActorController::GetJoyPanel(), ActorController::GetSkillPanel(),
          ActorController::GetHeadPanel(), ActorController::GetRightTopPanel()};
}

void Export2Lua::SetTransferState(bool show) {
  LocalPlayer* me = Me();
  if (!me) return;
  if (ActorController* h = me->GetActorController()) h->SetTransferState(show);
  // Showing the transfer state also ends auto-fight, with or without a HUD. Hiding it does not
  // start auto-fight again.
  if (show) me->StopAutoFight();
}

void Export2Lua::SetWuJiangInfo(uint32_t wujiangId, uint32_t skillId, uint32_t skillLevel) {
  LocalPlayer* me = Me();
  if (!me) throw NullReferenceException("Object reference not set to an instance of an object.");
  // The player gets the skill and the hero before the HUD is told, because OnUpdateSpecialSkillId
  // receives no values from here.
  me->SetSpecialSkillId(static_cast<int32_t>(skillId), static_cast<int32_t>(skillLevel));
  me->SetEquipHeroId(wujiangId);
  if (ActorController* h = me->GetActorController()) h->OnUpdateSpecialSkillId();
}

void Export2Lua::PlayCameraAnima(const std::string& abName, const std::string& animName) {
  // Depends on the camera root and not on the local player, which is not looked up here.
  if (AttachCamera* c = Follow()) c->PlayCameraAnimation(abName, animName);
}

void Export2Lua::PlayRootCameraAnima(const std::string& abName, const std::string& animName) {
  if (AttachCamera* c = Follow()) c->PlayRootCameraAnimation(abName, animName);
}

void Export2Lua::LockCameraTarget(uint32_t globalId) {
  AttachCamera* c = Follow();
  if (!c) return;
  c->SetLockTargetId(globalId);
  LocalPlayer* me = Me();
  // Locking onto the player's own id also resets the camera's position, after the new target is
  // set. With no local player the lock is still set and just the reset is left out.
  if (me && globalId == me->globalId()) c->ResetPos();
}

}  // namespace OvyraExtend
