// The script API's auto-pathing of the local player; nothing happens before one exists.
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
LocalPlayer* Me() { return Alive(ActorMgr::localPlayer) ? ActorMgr::localPlayer.Get() : nullptr; }
}  // namespace

void Export2Lua::PathTo(int32_t sceneId, float x, float y, float pathTolerance,
                        Ref<Korvalith::LuaFunction> pathCallBack) {
  LocalPlayer* me = Me();
  if (!me) return;
  LocalPlayer::PathCallBack arrived;
  if (pathCallBack)
    arrived = [pathCallBack] {
      try {
        pathCallBack->call();
      } catch (const std::exception& e) {
        Debug::LogError("PathTo arrival: " + ExceptionText(e));
      }
    };
  me->PathTo(sceneId, x, y, pathTolerance, std::move(arrived), true, true, false, true, false, 0,
             LocalPlayer::PathReasonValue::eCommon);
}

void Export2Lua::StopPathing() {
  if (LocalPlayer* me = Me()) me->StopPathing();
}

uint8_t Export2Lua::GetPathReason() {
  LocalPlayer* me = Me();
  return me ? me->PathReasonId() : 0;
}

}  // namespace OvyraExtend
