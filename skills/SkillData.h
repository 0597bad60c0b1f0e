#pragma once
// The records of the skill tables: skills with their levels and postures, posture levels and
// time points, born skills, skill groups, buffs, passive skills and the job definitions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interop/CSVDocument.h"
#include "scene/DictionaryContainer.h"
#include "skills/SkillTimePoint.h"

namespace OvyraExtend {

struct SkillPosture;

enum class SkillOpenCondType : uint16_t { None = 0, eLevel = 1, ePuxStar = 2 };

// Bits of SkillPostureLevel::Flag.
struct SkillPostureLevelFlag {
  static constexpr uint8_t CanMove = 1;
  static constexpr uint8_t LockTarget = 2;
  static constexpr uint8_t Chongfeng = 4;
  // Moving or rushing postures loop their action.
  static constexpr uint8_t LoopMask = 5;
};

struct SkillLevel {
  uint16_t SkillId = 0;
  uint8_t Level = 0;
  uint32_t CD = 0;  // ms
  // Index of a synced per-skill value added to the cool-down; only values above 0 count.
  int32_t CDExt = -1;
  static const CSVFieldTable<SkillLevel>& CSVFields();
};

// One level of a posture: what the battle module plays. Times in seconds once loaded.
struct SkillPostureLevel {
  uint16_t PostureId = 0;
  uint8_t Level = 0;
  float Time = 0;
  float OMTime = 0;
  uint8_t Flag = 0;
  uint8_t Distance = 0;
  uint16_t ActionId = 0;
  uint16_t PrepareTime = 0;  // ms
  uint16_t GivenOCTime = 0;
  uint8_t PostureAsSuperBody = 0;
  uint16_t EndTime = 0;
  uint16_t MoveActionId = 0;
  uint16_t nTargetEffectId = 0;
  uint16_t HitEffectId = 0;
  uint8_t nMinDistance = 0;
  // The owning posture, set at load; it outlives every copy of this level.
  SkillPosture* Posture = nullptr;

  // The owning posture's time points; empty without one.
  const SkillTimePointList& GetTimePoints() const;
  static const CSVFieldTable<SkillPostureLevel>& CSVFields();
};

struct SkillPosture {
  uint16_t PostureId = 0;
  uint16_t SkillId = 0;
  uint8_t Pos = 0;
  DictionaryContainer<SkillPostureLevel> Levels;
  // One list for every level of the posture, in file order.
  SkillTimePointList TimePoints;

  // Nothing when the level is not below Levels' count or was never stored.
  const SkillPostureLevel* GetLevel(uint32_t level) const;
  // The level stored under the highest level number.
  const SkillPostureLevel* GetLastLevel() const;
  static const CSVFieldTable<SkillPosture>& CSVFields();
};

struct Skill {
  uint16_t Id = 0;
  std::string Name;
  uint16_t Icon = 0;
  uint8_t Job = 0;
  bool OneKeyLaunch = false;
  bool NotAllowAutoLaunch = false;
  int32_t OpenValue = 0;
  uint16_t OpenCond = 0;
  std::string OpenDesc1;
  std::string SkillTip;
  DictionaryContainer<SkillLevel> Levels;
  // Postures by combo position; the same records postureDatas holds by id.
  DictionaryContainer<std::shared_ptr<SkillPosture>> Postures;
  uint32_t GroupMask = 0;

  const SkillLevel* GetLevel(uint32_t level) const;
  const SkillPosture* GetPostureByIndex(uint32_t index) const;
  static const CSVFieldTable<Skill>& CSVFields();
};

struct BornSkill {
  uint8_t JobId = 0;
  uint16_t NormalSkillId = 0;
  uint16_t Skill1 = 0;
  uint16_t Skill2 = 0;
  uint16_t Skill3 = 0;
  uint16_t Skill4 = 0;
  uint16_t nMagicNormalSkillId = 0;
  static const CSVFieldTable<BornSkill>& CSVFields();
};

struct SkillGroup {
  uint32_t GroupType = 0;
  uint32_t SkillId = 0;
  static const CSVFieldTable<SkillGroup>& CSVFields();
};

struct BuffEffectPoint {
  uint32_t buffId = 0;
  uint32_t time = 0;
  uint32_t interval = 0;
  uint32_t repeated = 0;
  uint32_t effectType = 0;
  std::string strEffectParam1;
  std::string strEffectParam2;
  // The parameter pair as numbers: the first is 0 for effect type 5.
  uint32_t param1 = 0;
  uint32_t param2 = 0;
  static const CSVFieldTable<BuffEffectPoint>& CSVFields();
};

struct BuffData {
  uint32_t Id = 0;
  std::string Desc;
  uint32_t Effect = 0;
  uint32_t EffectOffset = 0;
  bool Show = true;
  uint16_t Icon = 0;
  bool IsOnTop = false;
  std::string EffectFunc;
  std::vector<BuffEffectPoint> timePoints;
  static const CSVFieldTable<BuffData>& CSVFields();
};

struct PassiveSkill {
  uint32_t Id = 0;
  std::string Name;
  std::string FrieEffectIcon;
  static const CSVFieldTable<PassiveSkill>& CSVFields();
};

// One row of "configs/player/player_def.csv", kept by job.
struct PlayerDef {
  uint8_t Id = 0;
  uint8_t SearchDist = 0;
  static const CSVFieldTable<PlayerDef>& CSVFields();
};

}  // namespace OvyraExtend
