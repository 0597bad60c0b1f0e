#pragma once
// A scene trigger of the crowd-battle mini-game: its model stands on the mini-game's
// ground, and a player soldier walking into it is cloned.
#include "actors/ActorMgr.h"

namespace OvyraExtend {

class HumanTriggerObject : public ActorMgr::TriggerObject {
 public:
  using ActorMgr::TriggerObject::TriggerObject;
  // Asks the shared cache for the row's model; it is placed at the mini-game's ground height.
  void Init();
};

}  // namespace OvyraExtend
