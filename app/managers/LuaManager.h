/*
 * Declares a script Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class LuaManager : public Manager {
  OVYRA_TYPE(LuaManager)
};

}  // namespace OvyraExtend
