// Type descriptor of the plot manager.
#include "plot/PlotManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(PlotManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
