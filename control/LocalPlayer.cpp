#include "control/LocalPlayer.h"

#include "actors/ActorMgr.h"

namespace OvyraExtend {

void LocalPlayer::_SetPosition(OvyraEngine::Vector3 p) {
  CustomActor::_SetPosition(p);
  ActorMgr::UpdateLocalPlayerPosition();
}

}  // namespace OvyraExtend
