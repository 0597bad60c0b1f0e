#pragma once
// The actor kinds the registry makes: body height, model kind and render layer of each.
#include <map>
#include <vector>
#include <functional>
#include <string>

#include "actors/CustomActor.h"
#include "actors/Player.h"
#include "actors/Monster.h"
#include "actors/Pet.h"
#include "actors/PlayerWedding.h"
#include "actors/SceneObjects.h"
#include "engine/Animation.h"

namespace OvyraExtend {

struct MonsterInfo;

class NPC : public CustomActor {
 public:
  float GetOriBodyHeight() override { return 2.2f; }
  CommonModelType getModelType() override { return CommonModelType::NPC; }
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(11); }
  // Turns toward dir, keeping the facing it had when placed for FaceBack.
  void FaceTo(OvyraEngine::Vector3 dir) {
    if (oriDir == OvyraEngine::Vector3::zero()) oriDir = GetDir();
    SetDirection(dir, true);
  }
  // Turns back to the facing kept by FaceTo; nothing when none is kept.
  void FaceBack() {
    if (oriDir == OvyraEngine::Vector3::zero()) return;
    SetDirection(oriDir, true);
    oriDir = OvyraEngine::Vector3::zero();
  }
  OvyraEngine::Vector3 oriDir;
  // The task state the scripts gave; the first showing decides visibility once.
  int32_t npcState = 0;
  bool bStateShown = false;
};

class TaskNpc : public NPC {};

class ArenaRobot : public Player {
 public:
  bool UseLocalPlayerShow() override { return campId == CampDefine::PvpA; }
};

class OffLinePlayer : public Player {};

}  // namespace OvyraExtend
