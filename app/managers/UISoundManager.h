/*
 * Declares a UI sound Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class UISoundManager : public Manager {
  OVYRA_TYPE(UISoundManager)
};

}  // namespace OvyraExtend
