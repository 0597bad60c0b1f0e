// Type descriptors of the effect, sound and setting managers without a source of their own.
#include "fx/UIEffectManager.h"
#include "fx/UISoundManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(UIEffectManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(UISoundManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
