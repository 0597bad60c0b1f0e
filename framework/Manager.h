#pragma once
// Base of the named managers: single long-lived components on the "GameManager" object.
#include "framework/Base.h"

namespace OvyraExtend {

class Manager : public Base {
  OVYRA_TYPE(Manager)
 public:
  // Run when the game connection first reports "connected" / then "disconnected".
  virtual void Initialize() {}
  virtual void Uninitialize() {}
};

}  // namespace OvyraExtend
