#pragma once
// Walk-grid helpers of fights: straight slides clipped at blocked cells.
#include "engine/Math.h"

namespace OvyraExtend {

struct FightUtil {
  // Walks the current walk grid from start's cell toward target's. At the first blocked cell
  // target becomes the centre of the last free cell (height kept) and the answer is false;
  // a free line (or no grid) answers true and leaves target as it is.
  static bool FixLineMovePoint(OvyraEngine::Vector3 start, OvyraEngine::Vector3& target);
};

}  // namespace OvyraExtend
