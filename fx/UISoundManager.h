#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class UISoundManager : public Manager {
  OVYRA_TYPE(UISoundManager)
};

}  // namespace OvyraExtend
