#pragma once
// The enumerations and small records every actor kind shares.
#include <cstdint>

namespace OvyraExtend {

// Kind of actor as the server sends it.
enum class ActorType : uint8_t {
  ePlayer = 0,
  eFunNpc = 1,
  eMonster = 2,
  ePet = 3,
  eSceneObj = 4,
  eTotom = 5,
  eTaskNpc = 6,
  eWujiang = 7,
  eViewActor = 8,
  eArenaRobot = 9,
  eLine = 10,
  eActorData = 11,
  eEscort = 12,
  ePlot = 13,
  eActorWeddingObj = 14,
  eActorOffLinePlayer = 15,
  eChangePlayer = 16,
  eInValid = 255,
};

// Subtype of a scene-object actor; eNull for every other kind.
enum class SceneObjType : uint8_t {
  eNull = 0,
  eGate = 1,
  eDrop = 2,
  eCollect = 3,
  eBonFire = 4,
  eFamilyRoast = 5,
  eFish = 6,
  eShowModel = 7,
};

enum class CampDefine : uint8_t { None = 0, Player = 1, Monster = 2, PvpA = 3, PvpB = 4, GvGA = 5, GvGB = 6, PlayerPeace = 7 };

enum class BattleMode : uint8_t { eFreePK = 0, ePeace = 1, eFamily = 2, eCamp = 3 };

enum class ActorMoveStatus : uint8_t { eStop = 0, ePathing = 1 };
// Effect quality of a played effect; None plays it whatever the user's setting.
enum class QualityLevels : int32_t { None = 0, Low = 1, Medium = 2, High = 3 };

// Movement record of an actor announced while standing or moving (plane coordinates).
struct ActorMoveInfo {
  enum class MoveType : uint8_t { eNull = 0, eStatic = 1, eMoving = 2 };
  float startX = 0;
  float startY = 0;
  float endX = 0;
  float endY = 0;
  uint32_t speed = 0;
  MoveType moveType = MoveType::eNull;
};

// Kind of a shared model: picks the table and folder that resolve a model id.
enum class CommonModelType : int32_t {
  Monster = 0,
  NPC = 1,
  Other = 2,
  Ride = 3,
  Weapon = 4,
  Back = 5,
  FlyBack = 6,
  Wing = 7,
  JianQi = 8,
  Shenbin = 9,
  Shouhu = 10,
  Effect = 11,
  Body = 12,
  ChangeShow = 13,
  Treasure = 14,
  eActorModel = 15,
};

}  // namespace OvyraExtend

namespace OvyraExtend::Game::Skill {

// How skill code sees an actor.
class SkillActor {
 public:
  virtual ~SkillActor() = default;
  virtual uint32_t globalId() const = 0;
};

}  // namespace OvyraExtend::Game::Skill
