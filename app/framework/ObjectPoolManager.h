/*
 * Declares a Manager subclass with nothing beyond its type declaration.
 */
#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class ObjectPoolManager : public Manager {
  OVYRA_TYPE(ObjectPoolManager)
};

}  // namespace OvyraExtend
