/*
 * Declares a sound Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class SoundManager : public Manager {
  OVYRA_TYPE(SoundManager)
};

}  // namespace OvyraExtend
