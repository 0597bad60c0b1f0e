#pragma once
// The lookups and the show step that the HUD's build, per-frame and input files share.
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fx/SettingManager.h"

namespace OvyraExtend::HudParts {

inline LocalPlayer* Local() {
  OvyraEngine::Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  return OvyraEngine::Alive(lp) ? lp.Get() : nullptr;
}

inline SettingManager* Settings() {
  AppFacade* f = AppFacade::Instance();
  auto m = f ? f->GetManager<SettingManager>(ManagerName::Setting) : OvyraEngine::Ref<SettingManager>();
  return OvyraEngine::Alive(m) ? m.Get() : nullptr;
}

inline void Show(OvyraEngine::GameObject* go, bool on) {
  if (OvyraEngine::Alive(go) && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace OvyraExtend::HudParts
