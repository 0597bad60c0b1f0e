// Type descriptors of the managers without a source of their own.
#include "fx/SettingManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(SettingManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
