/*
 * Declares a timer Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class TimerManager : public Manager {
  OVYRA_TYPE(TimerManager)
};

}  // namespace OvyraExtend
