#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class ResourceManager : public Manager {
  OVYRA_TYPE(ResourceManager)
};

}  // namespace OvyraExtend
