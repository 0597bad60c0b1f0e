// Type descriptor of the object-pool manager.
#include "framework/ObjectPoolManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(ObjectPoolManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
