#include "net/LogicManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(LogicManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
