#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include <map>
#include <vector>
#include <functional>
#include <string>

#include "actors/CustomActor.h"
#include "actors/Player.h"
#include "actors/Monster.h"
#include "actors/Npc.h"
#include "actors/Robot.h"
#include "actors/Pet.h"
#include "actors/PlayerWedding.h"
#include "actors/SceneObjects.h"
#include "engine/Animation.h"

namespace OvyraExtend {

struct MonsterInfo;

}  // namespace OvyraExtend
