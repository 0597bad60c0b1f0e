// The script forms of the logic manager's operations: camera depth, monster deaths, weather,
// lighting blends, separate areas, the scene events and the automatic-play callbacks.
#include <exception>

#include "actors/ActorMgr.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "resources/SceneSwitcher.h"
#include "scene/SceneAreaAloneBlock.h"
#include "scene/SceneLighting.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Null while the manager is not live, which is why the callers test the result before each use.
LogicManager* Logic() { return AppFacade::LiveManager<LogicManager>(ManagerName::Logic); }

void Fire(const char* name, int32_t oldId, int32_t newId, int32_t x, int32_t y) {
  EventManager* events = AppFacade::LiveManager<EventManager>(ManagerName::Event);
  // Without an event manager the event is dropped; it is not stored for later.
  if (!events) return;
  // The local reference keeps the arguments alive while FireEvent works with the bare pointer.
  Ref<SceneEventArgs> args = MakeRef<SceneEventArgs>(oldId, newId, x, y);
  events->FireEvent(name, nullptr, args.Get());
}

}  // namespace

void Export2Lua::SetMiddleCameraDistance(float distance, float time) { LogicManager::SetMiddleCameraDistance(distance, time); }

void Export2Lua::SetMonDieNofity(Ref<Korvalith::LuaFunction> func) {
  // When there is no manager, the reference to the script function is released as this call
  // returns.
  if (LogicManager* lm = Logic()) lm->SetMonDieNofity(std::move(func));
}

void Export2Lua::SetMainPanelOrder(int32_t order) {
  // Stored first and whether or not a HUD exists. The HUD's SetMainPanelOrder is given no
  // argument, so the new order has to be in place before it is called.
  LogicManager::nMainPanelOrder = order;
  if (ActorController* hud = Alive(ActorMgr::localPlayer) ? ActorMgr::localPlayer->GetActorController() : nullptr)
    hud->SetMainPanelOrder();
}

void Export2Lua::SetWeahterChange(int32_t oldWeather, int32_t newWeather) {
  if (oldWeather == newWeather) return;
  if (LogicManager* lm = Logic()) lm->ChangeWeather(oldWeather, newWeather);
}

void Export2Lua::SetUISceneLightParmLerp(GameObject* go, GameObject* go1, GameObject* go2, float time) {
  LerpLightParm::SetUISceneLightParmLerp(go, go1, go2, time);
}

void Export2Lua::SetAreaAloneFlag(uint32_t flag, uint32_t lastAreaId, bool mulEffect) {
  LogicManager* lm = Logic();
  // Without the manager or the scene nothing is stored either, so a flag set too early is lost and
  // has to be sent again.
  if (!lm || !LogicManager::MateScene) return;
  lm->areaAloneFlag = flag;
  lm->lastAloneAreaId = lastAreaId;
  lm->areaAloneMulEffect = mulEffect;
  // The area's and the player's flags are kept apart and joined with a bitwise or. Area flag 1 and
  // player flag 4 apply as 5, and setting the area flag to 0 then leaves 4. The fields must be
  // assigned before this call, which reads them.
  SceneAreaAloneBlock::ApplyAreaAloneFlags(LogicManager::sceneId, lm->areaAloneFlag | lm->playerAloneFlag,
                                           lm->calcAloneAreaEffect());
}

void Export2Lua::SetActorAreaAloneFlag(uint32_t flag, uint32_t lastAreaId, bool mulEffect) {
  LogicManager* lm = Logic();
  if (!lm || !LogicManager::MateScene) return;
  // The player's half of the pair: it writes the player fields and leaves the area's alone, then
  // applies both flags together, so the two setters can come in either order.
  lm->playerAloneFlag = flag;
  lm->lastPlayerAloneAreaId = lastAreaId;
  lm->playerAreaMulEffect = mulEffect;
  SceneAreaAloneBlock::ApplyAreaAloneFlags(LogicManager::sceneId, lm->areaAloneFlag | lm->playerAloneFlag,
                                           lm->calcAloneAreaEffect());
}

// A switch drops the flying effects and holds server messages back until the scene is ready.
void Export2Lua::OnSwitchScene(int32_t oldId, int32_t newId) {
  Fire("OnSwitchScene", oldId, newId, 0, 0);
  // The overload without arguments, a separate function and not a recursion. It runs after the
  // event has been fired and before message dispatch is turned off.
  OnSwitchScene();
  NetworkManager::Dispatch(false);
}
void Export2Lua::OnMateReady(int32_t newId, int32_t x, int32_t y) { Fire("OnMateReady", 0, newId, x, y); }
void Export2Lua::OnSceneReady(int32_t oldId, int32_t newId, int32_t x, int32_t y) {
  // Fired before dispatch is turned on again, so the event goes out ahead of the messages held
  // since the switch.
  Fire("OnSceneReady", oldId, newId, x, y);
  NetworkManager::Dispatch(true);
}
void Export2Lua::InitMainScene() { Fire("InitMainScene", 0, 0, 0, 0); }

// There is one slot for the process: a later registration replaces the earlier callback, and an
// empty reference clears it. The two functions below work the same way.
void Export2Lua::RegisteAutoFight(Ref<Callables::AutoFightAction> func) { LogicManager::fActionAutoFight = std::move(func); }

void Export2Lua::RegisteIdleAutoFight(Ref<Callables::AutoDoAction> func) {
  LogicManager::fLongIdleAutoHangup = std::move(func);
}

void Export2Lua::RegisteAutoDoAction(Ref<Callables::AutoDoAction> func) { LogicManager::fAutoDoAction = std::move(func); }

void Export2Lua::StopMove(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  // An unknown id is ignored, and so is an actor that is not moving on its own initiative.
  if (a && a->IsInitiativeMoving()) a->StopMove(true);
}

}  // namespace OvyraExtend
