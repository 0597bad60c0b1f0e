/*
 * Declares a shader Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class ShaderManager : public Manager {
  OVYRA_TYPE(ShaderManager)
};

}  // namespace OvyraExtend
