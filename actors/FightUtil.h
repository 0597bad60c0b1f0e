#pragma once
// Fight questions every skill hit asks: camp relations and straight slides clipped at
// blocked cells.
#include "engine/Math.h"
#include "skills/AttrDataProvider.h"

namespace OvyraExtend {

class CustomActor;

struct FightUtil {
  // Walks the current walk grid from start's cell toward target's. At the first blocked cell
  // target becomes the centre of the last free cell (height kept) and the answer is false;
  // a free line (or no grid) answers true and leaves target as it is.
  static bool FixLineMovePoint(OvyraEngine::Vector3 start, OvyraEngine::Vector3& target);

  // The camp table's relation of a's camp to b's; Peace without a table or an actor.
  static CampInfo GetCampInfo(const CustomActor* a, const CustomActor* b);
};

}  // namespace OvyraExtend
