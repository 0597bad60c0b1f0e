// The script API's effect and sound functions.
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fx/EffectComponents.h"
#include "fx/EffectManager.h"
#include "fx/UIParticle.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void Export2Lua::OnSwitchScene() {
  // Without a live manager the call does nothing; the sound functions below return null in that
  // case.
  if (auto* m = AppFacade::LiveManager<EffectManager>(ManagerName::Effect)) m->OnSwitchScene();
}

void Export2Lua::CheckReleasedEffect() {
  if (auto* m = AppFacade::LiveManager<EffectManager>(ManagerName::Effect)) m->UpdateEffectInfo(true);
}

void Export2Lua::ProcessEffectVisible(GameObject* model, const std::string& animName) {
  EffectAnimaControl::ProcessEffectVisible(model, animName);
}

void Export2Lua::ResetMask(GameObject* obj) { UIParticle::ResetMask(obj); }

// The returned session is null when no UISoundManager is live, so a script has to test it before
// use.
Ref<UIAudioSession> Export2Lua::PlaySound(const std::string& name) {
  auto* m = AppFacade::LiveManager<UISoundManager>(ManagerName::UISound);
  return m ? m->PlaySound(SoundType::UI, name, false) : nullptr;
}

// Takes the same path as PlaySound and has the same null result, but plays under SoundType::Plot
// and passes true as the last argument.
Ref<UIAudioSession> Export2Lua::PlayPlotSound(const std::string& name) {
  auto* m = AppFacade::LiveManager<UISoundManager>(ManagerName::UISound);
  return m ? m->PlaySound(SoundType::Plot, name, true) : nullptr;
}

}  // namespace OvyraExtend
