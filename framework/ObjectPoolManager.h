#pragma once
#include "framework/Manager.h"

namespace OvyraExtend {

class ObjectPoolManager : public Manager {
  OVYRA_TYPE(ObjectPoolManager)
};

}  // namespace OvyraExtend
