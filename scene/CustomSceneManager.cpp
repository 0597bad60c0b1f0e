// Type descriptor of the custom-scene manager.
#include "scene/CustomSceneManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(CustomSceneManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
