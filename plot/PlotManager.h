#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class PlotManager : public Manager {
  OVYRA_TYPE(PlotManager)
 public:
  // True while a plot plays; input queries go quiet meanwhile.
  bool IsPlaying() const { return m_isPlaying; }

 protected:
  bool m_isPlaying = false;
};

}  // namespace OvyraExtend
