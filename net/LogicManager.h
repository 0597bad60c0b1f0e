#pragma once
// The manager of the raw synchronisation messages.
#include "app/framework/Manager.h"

namespace OvyraExtend {

class LogicManager : public Manager {
  OVYRA_TYPE(LogicManager)
 public:
  // Largest plane distance from the local player at which a packet's position is accepted.
  static inline float packetInvalidDistance = 0;
};

}  // namespace OvyraExtend
