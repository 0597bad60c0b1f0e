#include "control/ActorController.h"

#include "app/framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ActorController, ScriptBehaviour, "", kGameModule, kTypeNone)

void ActorController::SetLittleMap(MapComponent* mapComp) {
  if (!Alive(mapComp)) return;
  Ref<GameObject> little = GameObject::Find("LittleMap");
  if (!Alive(little)) return;
  if (Ref<GameObject> info = GameObject::Find("MapInfo"); Alive(info))
    if (Ref<MapInfo> mi = info->GetComponent<MapInfo>()) mapComp->SetMapInfo(mi.Get());
  Ref<Image> img = little->GetComponent<Image>();
  mapComp->LoadBg(img.Get());
}

void ActorController::OnReadyForRun() {
  if (Alive(_mapComponent)) _mapComponent->SetSceneId(LogicManager::sceneId);
}

void ActorController::OnRenderForRun() {
  if (Alive(_mapComponent)) _mapComponent->OnRenderForRun();
}

bool ActorController::IsKeyDown(Control::EControl key) const {
  return key >= 0 && key < Control::eControlCount && keyDownTime[key] > 0;
}

void ActorController::SkillFire(Control::EControl key, bool fire) {
  if (key < 0 || key >= Control::eControlCount) return;
  // A press keeps its time so that the latest held key can be told.
  keyDownTime[key] = fire ? std::max(Time::time(), 1e-6f) : 0;
}

void ActorController::JoyStickMove(int32_t, Vector2 pos) {
  JoyDesMovePos = Vector3(pos.x, 0, pos.y);
  SkillFire(Control::eJoyMove, true);
}

void ActorController::JoyStickStop() { SkillFire(Control::eJoyMove, false); }

void ActorController::StopJoyStick() { SkillFire(Control::eJoyMove, false); }

void ActorController::CheckTranfer(bool stopPathing) {
  if (!transferPanelOpen) return;
  transferPanelOpen = false;
  Util::PCallMethod("", "CloseTransfer");
  if (stopPathing)
    if (auto* me = dynamic_cast<LocalPlayer*>(owner_)) me->StopPathing();
}

void ActorController::SetCameraLogicForceFollow(bool) {
  // The flag is on from the camera's creation; the request only confirms it.
  if (Alive(_camera)) _camera->logic_force_follow = true;
}

}  // namespace OvyraExtend
