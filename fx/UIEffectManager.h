#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class UIEffectManager : public Manager {
  OVYRA_TYPE(UIEffectManager)
};

}  // namespace OvyraExtend
