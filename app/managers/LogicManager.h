#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class LogicManager : public Manager {
  OVYRA_TYPE(LogicManager)
};

}  // namespace OvyraExtend
