#pragma once
// The time-point action language: a row of the time-point table becomes a SkillTimePoint
// through four fixed code tables; the provider then links each posture's rows into a tree.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interop/CSVDocument.h"
#include "skills/SkillTimeList.h"

namespace OvyraExtend {

using Game::Skill::BaseSkillTimePoint;
using Game::Skill::BlockType;
using Game::Skill::CombineValue;

enum class SkillActionType : uint32_t {
  None = 0,
  WGAttack = 1,
  NGAttack = 2,
  TargetEffect = 3,
  ShockCamera = 4,
  StartTrace = 5,
  EndTrace = 6,
  StartBullet = 7,
  EndBullet = 8,
  WorldEffect = 9,
  TraceEffect = 10,
  AudioSelf = 11,
  AudioTarget = 12,
  OutOfControl = 13,
  ShowCamara = 14,
  ModelGhost = 15,
  WarnRect = 16,
  WarnCircle = 17,
  WarnFan = 18,
  MoveSelf = 19,
  SelfEffect = 20,
  CastProgress = 21,
  Bullet = 22,
  SelfRotate = 23,
};

enum class SkillConditionType : uint32_t {
  None = 0,
  CheckTianFu = 1,
  LifeCheck = 2,
};

enum class SkillGroupCheckType : uint32_t {
  CheckReturn = 0,
};

// One row of "configs/skill/timepoint.csv" as written (times in ms).
struct SkillTimePointDef {
  uint16_t PostureId = 0;
  uint8_t Level = 0;
  uint16_t Time = 0;
  uint8_t Repeat = 0;
  uint16_t Interval = 0;
  std::string StrAction;
  std::string StrValue1;
  std::string StrValue2;
  std::string StrValue3;
  std::string StrValue4;
  std::string StrValue5;
  std::string StrValue6;
  std::string StrValue7;
  std::string StrValue8;
  uint8_t RangeType = 0;
  float RangeValue1 = 0;
  float RangeValue2 = 0;
  float RangeValue3 = 0;
  float RangeValue4 = 0;
  uint8_t TargetCenter = 0;
  uint16_t EffectCount = 0;
  int16_t EffectCountExt = -1;
  std::string Condition;
  uint32_t Filter = 0;

  const std::string& StrValue(int i) const;
  static const CSVFieldTable<SkillTimePointDef>& CSVFields();
};

struct SkillTimePoint : BaseSkillTimePoint {
  uint8_t Level = 0;
  uint32_t actionType = 0;
  CombineValue value1;
  CombineValue value2;
  CombineValue value3;
  CombineValue value4;
  CombineValue value5;
  CombineValue value6;
  CombineValue value7;
  CombineValue value8;
  uint8_t RangeType = 0;
  float RangeValue1 = 0;
  float RangeValue2 = 0;
  float RangeValue3 = 0;
  float RangeValue4 = 0;
  uint16_t EffectCount = 0;
  int16_t EffectCountExt = -1;
  uint32_t Filter = 0;
  uint8_t TargetCenter = 0;

  // value1 .. value8 by number (1-based); null outside that range.
  CombineValue* Value(int i);
  const CombineValue* Value(int i) const;
  SkillActionType action() const { return static_cast<SkillActionType>(actionType); }
};

// A posture's time points in file order. The links of the tree point into these rows.
using SkillTimePointList = std::vector<std::unique_ptr<SkillTimePoint>>;

struct SkillTimePointParams {
  SkillActionType actionType = SkillActionType::None;
  std::vector<std::string> paramList;
};
struct SkillTimePointConditionParams {
  SkillConditionType actionType = SkillConditionType::None;
  std::vector<std::string> paramList;
};
struct SkillTimePointGroupCheckParams {
  SkillGroupCheckType actionType = SkillGroupCheckType::CheckReturn;
  std::vector<std::string> paramList;
};

class SkillTimePointConverter {
 public:
  static SkillTimePointConverter& Instance();

  // The row as a time point, or null when its keyword or code is unknown. A parameter
  // that does not read as its type throws (FormatException, OverflowException).
  std::unique_ptr<SkillTimePoint> Parse(const CSVDocument* document, int32_t row, const SkillTimePointDef& def) const;
  // The text as the type names it ("int", "uint", "float", "boolean", any letter case);
  // any other name leaves the value empty.
  static CombineValue StrConvertValue(std::string_view type, std::string_view text);

  // Looks-ups of the fixed tables (codes compare exactly).
  const BlockType* FindBlockType(const std::string& keyword) const;
  const SkillTimePointParams* FindAction(const std::string& code) const;
  const SkillTimePointConditionParams* FindCondition(const std::string& code) const;
  const SkillTimePointGroupCheckParams* FindGroupCheck(const std::string& code) const;

 private:
  SkillTimePointConverter();

  std::unordered_map<std::string, BlockType> blockTypeDict;
  std::unordered_map<std::string, SkillTimePointParams> dict;
  std::unordered_map<std::string, SkillTimePointConditionParams> conditionDict;
  std::unordered_map<std::string, SkillTimePointGroupCheckParams> groupCheckDict;
};

}  // namespace OvyraExtend
