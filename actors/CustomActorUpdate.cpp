// The per-frame update, delayed destruction, the fly-back model's follow and the small
// state queries.
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void CustomActor::OnUpdate(float time) {
  processActionLastTime(time);
  processAction(time);
  processAttack(time);
  if (battleModule) battleModule->UpdateBattle();
  UpdateMoving();
  // Judged anew on every update, so the marker goes on the next update after the actor dies, is
  // hidden or loses the selection.
  if (globalId_ == ActorMgr::SelectedTarget && IsVisible() && !IsDie())
    createSelectedEffect();
  else
    destorySelectedEffect();
  updateEffects();
  updateHighLight();
  updateDissolve();
  updateDelayDestroyObjects();
  updateDestroyLine(false);
  updateFlyBackModelPos();
}

void CustomActor::OnLateUpdate(float) {
  if (headTitleComp) headTitleComp->onUpdate();
  if (_talkController) _talkController->onUpdate();
}

void CustomActor::processAttack(float) {
  if (battleModule && battleModule->IsMovingSkill()) readPostureMoveInput();
}

void CustomActor::updateDelayDestroyObjects() {
  if (!delayDestroyObjects.empty()) updateDelayDestroy(Time::time());
}

// Lets the model rest before it follows. The first update that finds it more than 0.01 from the
// goal only notes the time; movement starts 0.2 s later, so one noted at 5.0 stays still until
// about 5.2. The time is cleared only on reaching the goal or in the direct-follow mode, so a
// chase under way doesn't pause again.
void CustomActor::updateFlyBackModelPos() {
  if (!Alive(flyBackModel) || !flyBackModelTf) return;
  Vector3 goal = FlyBackPosition();
  Vector3 pos = flyBackModelTf->position();
  if (FlyModelFollowPos() || Vector3::Distance(pos, goal) <= 0.01f) {
    flyBackModelTf->SetLocalPosition(goal);
    flyUpdateCheckTime = 0;
    flyVelocity = Vector3();
    return;
  }
  float now = Time::time();
  if (flyUpdateCheckTime == 0) {
    flyUpdateCheckTime = now;
    return;
  }
  if (now - flyUpdateCheckTime < 0.2f) return;
  flyBackModelTf->SetLocalPosition(Vector3::SmoothDamp(pos, goal, flyVelocity, _flySmoothTime));
}

// An actor without a battle module can move unless it is dead or jumping.
bool CustomActor::CanMove() {
  if (IsDead() || IsJumping()) return false;
  return !battleModule || battleModule->CanMove();
}

}  // namespace OvyraExtend
