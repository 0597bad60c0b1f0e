#pragma once
// This manager belongs to the net folder; the plain one here stands in until it has one.
#if __has_include("net/LogicManager.h")
#include "net/LogicManager.h"
#else
#define OVYRA_PLAIN_LOGIC_MANAGER 1
#include "app/Manager.h"

namespace OvyraExtend {

class LogicManager : public Manager {
  OVYRA_TYPE(LogicManager)
 public:
  // Largest plane distance from the local player at which a packet's position is accepted.
  static inline float packetInvalidDistance = 0;
};

}  // namespace OvyraExtend
#endif
