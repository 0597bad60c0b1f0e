#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class SettingManager : public Manager {
  OVYRA_TYPE(SettingManager)
};

}  // namespace OvyraExtend
