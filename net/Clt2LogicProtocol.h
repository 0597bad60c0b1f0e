#pragma once
// The first byte of a client-to-logic raw message: what the rest of the message is.
#include <cstdint>

namespace OvyraExtend {

enum class Clt2LogicProtocol : uint8_t {
  eMoveBegin = 0,
  eMoveEnd = 1,
  eChangePath = 2,
  eBattleCmd = 3,
  eChangeDir = 4,
  eSetPos = 5,
  eMove = 6,
};

}  // namespace OvyraExtend
