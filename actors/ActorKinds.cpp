#include "actors/ActorKinds.h"

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "framework/DataManager.h"

namespace OvyraExtend {

}  // namespace OvyraExtend
