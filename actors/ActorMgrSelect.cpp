// The registry's selected target, its order numbers and the local player's target panel;
// and the switches on the scene triggers.
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "actors/MonsterData.h"
#include "actors/Player.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/core/Boxed.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// Passing null or the local player clears the selection, since the target id then stays 0. The
// panel call at the end runs even when the target is unchanged, so choosing the same actor again
// refreshes what the panel shows.
void ActorMgr::SetCurrentSelectTarget(CustomActor* actor, bool isDie) {
  // A live server lock holds the selection; the locked target itself may still be chosen.
  if (const uint32_t lock = localPlayer ? localPlayer->GetLockTargetId() : 0; lock != 0)
    if (!actor || actor->globalId() != lock) return;
  uint32_t target = 0;
  if (actor && actor != localPlayer.Get()) {
    target = actor->globalId();
    // The order number is handed out on every accepted choice, including a repeat: with the
    // counter at 5, the actor gets 5 and the next choice gets 6.
    actor->SelectTargetTurns = CurrentSelectTurns++;
  }
  if (target != SelectedTarget) {
    // RefreshHeadOnSelectState finds its actor through SelectedTarget, so the old head must be
    // switched off before the id changes and the new one switched on after it.
    RefreshHeadOnSelectState(false);
    SelectedTarget = target;
    RefreshHeadOnSelectState(true);
  }
  SetSelectTargetInfo(SelectedTarget, actor, isDie);
}

void ActorMgr::SetCurrentSelectTarget(uint32_t globalId) { SetCurrentSelectTarget(GetActor(globalId), false); }

// Unlike SetCurrentSelectTarget, this drops the selection without asking about the server lock.
void ActorMgr::ClearSelectedTarget() {
  if (SelectedTarget == 0) return;
  RefreshHeadOnSelectState(false);
  SelectedTarget = 0;
  SetSelectTargetInfo(0, nullptr, false);
}

CustomActor* ActorMgr::GetCurrentTarget() { return SelectedTarget ? GetActor(SelectedTarget) : nullptr; }

// An id whose actor can no longer be found is skipped.
void ActorMgr::RefreshHeadOnSelectState(bool selected) {
  if (CustomActor* a = GetCurrentTarget()) a->RefreshHeadOnSelectState(selected);
}

// Id 0 empties the panel; an id without an actor leaves it as it is. Nothing happens until the
// local player has a controller.
void ActorMgr::SetSelectTargetInfo(uint32_t globalId, CustomActor* actor, bool isDie) {
  LocalPlayer* me = localPlayer.Get();
  ActorController* hud = me ? me->GetActorController() : nullptr;
  if (!hud) return;
  TargetHead* head = hud->targetHead.Get();
  if (globalId == 0) {
    if (head) head->ClearTargetInfoEx(isDie);
    return;
  }
  if (!actor) return;
  std::string iconName;
  const std::string iconPath = actor->GetHeadIconPath(iconName);
  int32_t level = actor->level;
  const MonsterInfo* row = DataManager::monsterDataProvider
                               ? DataManager::monsterDataProvider->GetMonsterInfo(actor->configId)
                               : nullptr;
  // A monster row can hide the level; the panel is then given 0.
  if (row && row->bNotShowLevel) level = 0;
  if (!actor->IsShowInTargetHead()) {
    if (head) head->ClearTargetInfoEx(isDie);
    return;
  }
  // The script is asked for the panel only when there is none or it is hidden. This may replace
  // targetHead, so the earlier pointer must not be used after the call.
  if (!head || !head->IsTargetHeadVisible()) {
    Util::ScriptArgs args;
    args.push_back(Box(true));
    Util::PCallMethod("CBattleModule", "TargetHeadChange", args);
  }
  std::string name = actor->actorName;
  if (bIsWorld && actor->actorType == ActorType::ePlayer)
    if (auto* p = dynamic_cast<Player*>(actor)) name = p->GetRealName();
  // The script may have made or dropped the panel.
  head = hud->targetHead.Get();
  if (!hud->bShowTargetHead || !head) return;
  head->SetTargetInfo(actor->globalId(), actor->actorType, name, level, iconPath, iconName, actor->GetModelId(), false,
                      actor->configId);
  // An actor without a battle module gets its name and icon set, but no health or HuDun values.
  if (BattleModule* b = actor->battleModule.Get()) {
    head->SetTargetHp(b->CurrentHP(), b->MaxHP());
    head->SetTargetHuDun(b->CurrentHuDun(), b->MaxHuDun());
  }
}

void ActorMgr::ResetTriggers() {
  if (!sceneTriggers) return;
  for (TriggerObject& t : *sceneTriggers) t.Reset();
}

// The loop does not stop at the first match, so triggers sharing an id are switched together.
void ActorMgr::SetTriggerValid(int32_t triggerId, bool valid) {
  if (!sceneTriggers) return;
  for (TriggerObject& t : *sceneTriggers)
    if (t.info.nId == triggerId) t.SetValid(valid);
}

// Appends to the list without clearing it. The pointers lead into sceneTriggers itself and hold
// only while its elements stay in place.
void ActorMgr::GetSceneTriggerJump(std::vector<TriggerObject*>& out) {
  if (!sceneTriggers) return;
  for (TriggerObject& t : *sceneTriggers)
    if (t.IsValid() && t.info.dataType == static_cast<int32_t>(TriggerDataType::Jump)) out.push_back(&t);
}

}  // namespace OvyraExtend
