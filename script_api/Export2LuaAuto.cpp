// The script API's automatic play: switching auto-fight, asking whether it is on, and the
// trustee badge, shown in place of the auto-fight badge while trustee is on.
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

void Export2Lua::SetAutoFight(bool isOn, const std::optional<std::string>& sTargetName) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  if (!me) return;
  if (isOn)
    me->StartAutoFight(sTargetName);
  else
    me->StopAutoFight();
}

void Export2Lua::SetSkillReleaseSlot(const std::vector<uint32_t>& slots) {
  if (LocalPlayer* me = ActorMgr::localPlayer.Get()) me->updateReleaseSkillSlot(slots);
}

void Export2Lua::SetPlayerTrusteeState(bool bTrustee) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  if (!me) return;
  if (bTrustee)
    me->ShowTrusteeUIEffect();
  else
    me->RemoveTrusteeUIEffect();
  me->CheckShowAutoFightEffect(!bTrustee);
}

bool Export2Lua::GetAutoFightState() {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  return me && me->IsOnAutoFight();
}

}  // namespace OvyraExtend
