#pragma once
// The manager of the raw synchronisation messages.
#include <cstdint>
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

  // Alone areas of the scene and of the player, as the scripts last set them.
  static inline uint32_t areaAloneFlag = 0;
  static inline uint32_t playerAloneFlag = 0;
  static inline bool areaAloneMulEffect = false;
  static inline bool playerAreaMulEffect = false;
  static inline int32_t lastAloneAreaId = 0;
  static inline int32_t lastPlayerAloneAreaId = 0;
  // The barrier mask shown: each side's whole flag when it shows several areas, else the bit
  // of its last area (none for 0).
  static uint32_t calcAloneAreaEffect() {
    auto part = [](uint32_t flag, bool several, int32_t last) -> uint32_t {
      if (several) return flag;
      return last > 0 ? 1u << ((static_cast<uint32_t>(last) - 1) % 32) : 0u;
    };
    return part(areaAloneFlag, areaAloneMulEffect, lastAloneAreaId) |
           part(playerAloneFlag, playerAreaMulEffect, lastPlayerAloneAreaId);
  }
};

}  // namespace OvyraExtend
