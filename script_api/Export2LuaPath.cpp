// The script API's auto-pathing of the local player; nothing happens before one exists.
#include <memory>

#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
using ApiServices::Me;
}  // namespace

void Export2Lua::PathTo(int32_t sceneId, float x, float y, float pathTolerance,
                        Ref<Korvalith::LuaFunction> pathCallBack) {
  LocalPlayer* me = Me();
  if (!me) return;
  // The call has no result: a refusal is logged, a bad target as the script's error.
  if (!LocalPlayer::IsPathTarget(sceneId, x, y, pathTolerance)) {
    Debug::LogError(Format("PathTo: scene {0} at ({1}, {2}), tolerance {3} is no walk target; the walk that runs goes on",
                           sceneId, x, y, pathTolerance));
    return;
  }
  auto calledBack = std::make_shared<bool>(false);
  LocalPlayer::PathCallBack arrived = [pathCallBack, calledBack] {
    *calledBack = true;
    if (!pathCallBack) return;
    try {
      pathCallBack->call();
    } catch (const std::exception& e) {
      Debug::LogError("PathTo arrival: " + ExceptionText(e));
    }
  };
  const auto result = me->PathTo(sceneId, x, y, pathTolerance, std::move(arrived), true, true, false, true, false, 0,
                                 LocalPlayer::PathReasonValue::eCommon);
  // Standing there already answers a failure with the arrival made: that is no refusal.
  if (result != LocalPlayer::PathToResult::eSucess && !*calledBack)
    Debug::LogWarning(Format("PathTo: the walk to scene {0} at ({1}, {2}) was refused ({3})", sceneId, x, y,
                             result == LocalPlayer::PathToResult::eActorLimit ? "the player cannot move" : "no way there"));
}

void Export2Lua::StopPathing() {
  if (LocalPlayer* me = Me()) me->StopPathing();
}

uint8_t Export2Lua::GetPathReason() {
  LocalPlayer* me = Me();
  return me ? me->PathReasonId() : 0;
}

}  // namespace OvyraExtend
