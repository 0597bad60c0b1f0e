// Component classes of the plot event types.
#include "plot/PlotEventFactory.h"

namespace OvyraExtend {

const PlotEventTable& GetPlotEventTable() {
  static const PlotEventTable table = [] {
    PlotEventTable t;
    return t;
  }();
  return table;
}

}  // namespace OvyraExtend
