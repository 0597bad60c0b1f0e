/*
 * Declares an effect Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class EffectManager : public Manager {
  OVYRA_TYPE(EffectManager)
};

}  // namespace OvyraExtend
