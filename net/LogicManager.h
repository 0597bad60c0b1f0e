#pragma once
// The manager of the raw synchronisation messages.
#include <memory>

#include "app/framework/Manager.h"

namespace OvyraExtend {

class MateScene;

class LogicManager : public Manager {
  OVYRA_TYPE(LogicManager)
 public:
  // Largest plane distance from the local player at which a packet's position is accepted.
  static inline float packetInvalidDistance = 0;
  // The walk grid of the current map; null until a map's grid is there.
  static inline std::shared_ptr<OvyraExtend::MateScene> MateScene;
};

}  // namespace OvyraExtend
