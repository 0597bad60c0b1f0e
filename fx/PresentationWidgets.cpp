#include "fx/PresentationWidgets.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(ImageRadar, OvyraEngine::Behaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
