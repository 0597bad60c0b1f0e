/*
 * Declares a game Manager subclass that adds only its type declaration.
 */
#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class GameManager : public Manager {
  OVYRA_TYPE(GameManager)
};

}  // namespace OvyraExtend
