#include "control/ActorController.h"

#include "app/framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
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

void ActorController::CheckTranfer(bool stopPath) {
  if (!transferPanelOpen) return;
  transferPanelOpen = false;
  Util::PCallMethod("", "CloseTransfer");
  if (stopPath)
    if (auto* me = dynamic_cast<LocalPlayer*>(owner_)) me->StopPathing();
}

}  // namespace OvyraExtend
