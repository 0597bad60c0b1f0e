/*
 * Turns one text row of the skill time table into a typed SkillTimePoint for the time-list runner.
 * CSVFields ties column names to the fields of SkillTimePointDef, and Parse then reads that def.
 * The Condition column is looked up first and sets the block type; StrAction is then looked up as
 * a group check, a condition or an action, depending on that block type. The entry found carries a
 * list of type names, by which StrConvertValue converts the StrValue columns in order. Parse
 * answers null for a row it does not recognise, but a malformed number throws.
 */
#include "skills/SkillTimePoint.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;

// Numbered from 1 like the columns. An index outside 1 to 8 gets a static empty string, so the
// returned reference stays valid in that case too.
const std::string& SkillTimePointDef::StrValue(int i) const {
  static const std::string kNone;
  switch (i) {
    case 1: return StrValue1;
    case 2: return StrValue2;
    case 3: return StrValue3;
    case 4: return StrValue4;
    case 5: return StrValue5;
    case 6: return StrValue6;
    case 7: return StrValue7;
    case 8: return StrValue8;
    default: return kNone;
  }
}

// Each entry pairs a column name with a member pointer, so a new column needs both the field and a
// line here. The table is built once, on the first call.
const CSVFieldTable<SkillTimePointDef>& SkillTimePointDef::CSVFields() {
  using D = SkillTimePointDef;
  static const CSVFieldTable<D> t{{"PostureId", &D::PostureId},
                                  {"Level", &D::Level},
                                  {"Time", &D::Time},
                                  {"Repeat", &D::Repeat},
                                  {"Interval", &D::Interval},
                                  {"StrAction", &D::StrAction},
                                  {"StrValue1", &D::StrValue1},
                                  {"StrValue2", &D::StrValue2},
                                  {"StrValue3", &D::StrValue3},
                                  {"StrValue4", &D::StrValue4},
                                  {"StrValue5", &D::StrValue5},
                                  {"StrValue6", &D::StrValue6},
                                  {"StrValue7", &D::StrValue7},
                                  {"StrValue8", &D::StrValue8},
                                  {"RangeType", &D::RangeType},
                                  {"RangeValue1", &D::RangeValue1},
                                  {"RangeValue2", &D::RangeValue2},
                                  {"RangeValue3", &D::RangeValue3},
                                  {"RangeValue4", &D::RangeValue4},
                                  {"TargetCenter", &D::TargetCenter},
                                  {"EffectCount", &D::EffectCount},
                                  {"EffectCountExt", &D::EffectCountExt},
                                  {"Condition", &D::Condition},
                                  {"Filter", &D::Filter}};
  return t;
}

// Uses the same 1 to 8 numbering as SkillTimePointDef::StrValue, but answers null outside it, so a
// caller must keep its index in range or test the result.
CombineValue* SkillTimePoint::Value(int i) {
  switch (i) {
    case 1: return &value1;
    case 2: return &value2;
    case 3: return &value3;
    case 4: return &value4;
    case 5: return &value5;
    case 6: return &value6;
    case 7: return &value7;
    case 8: return &value8;
    default: return nullptr;
  }
}

// Casting const away is only a way to share the switch above: that overload writes nothing, and
// the pointer is const again on return.
const CombineValue* SkillTimePoint::Value(int i) const { return const_cast<SkillTimePoint*>(this)->Value(i); }

SkillTimePointConverter& SkillTimePointConverter::Instance() {
  static SkillTimePointConverter instance;
  return instance;
}

SkillTimePointConverter::SkillTimePointConverter() {
  // Keywords of the Condition column. START_NEWTIME and END_NEWTIME have none, as Parse derives
  // them from the action. This table is separate from the action codes, so "ES" means ELSE here
  // and SelfEffect in StrAction.
  blockTypeDict = {{"IF", BlockType::IF},        {"ES", BlockType::ELSE},         {"ED", BlockType::END},
                   {"TP", BlockType::GROUP},     {"TE", BlockType::GROUP_END},    {"TL", BlockType::GROUP_CHECK},
                   {"BS", BlockType::BULLET_START}, {"BE", BlockType::BULLET_END}};
  using A = SkillActionType;
  // The type list is positional: its first name types StrValue1, the second StrValue2, and so on.
  // "ST" thus reads StrValue1 as a float and StrValue2 as an int, while "EE" with its empty list
  // reads no value at all. Reordering a list changes how existing rows are read.
  dict = {
      {"ET", {A::TargetEffect, {"int"}}},
      {"SC", {A::ShockCamera, {"float", "float", "float"}}},
      {"ST", {A::StartTrace, {"float", "int", "float", "float"}}},
      {"EE", {A::EndTrace, {}}},
      {"SB", {A::StartBullet, {}}},
      {"EB", {A::EndBullet, {}}},
      {"EW", {A::WorldEffect, {"int", "float", "float", "uint", "float", "float", "float"}}},
      {"te", {A::TraceEffect, {"float", "int", "float", "float"}}},
      {"AS", {A::AudioSelf, {"int", "float", "float", "uint"}}},
      {"AT", {A::AudioTarget, {"int"}}},
      {"OT", {A::OutOfControl, {"uint", "uint", "uint", "uint"}}},
      {"CM", {A::ShowCamara, {"uint"}}},
      {"MG", {A::ModelGhost, {"float", "float"}}},
      {"WR", {A::WarnRect, {"float", "int", "float", "float", "float", "float", "float"}}},
      {"WC", {A::WarnCircle, {"float", "int", "float", "float", "float"}}},
      {"WF", {A::WarnFan, {"float", "int", "float", "float", "float", "float", "float"}}},
      {"SM", {A::MoveSelf, {"float", "float", "float"}}},
      {"ES", {A::SelfEffect, {"uint", "float", "float", "float", "float", "float"}}},
      {"CP", {A::CastProgress, {"int", "int"}}},
      {"BT", {A::Bullet, {"uint", "uint", "int", "float", "float", "float", "uint", "uint"}}},
  };
  conditionDict = {{"TF", {SkillConditionType::CheckTianFu, {"uint"}}},
                   {"LC", {SkillConditionType::LifeCheck, {"uint"}}}};
  groupCheckDict = {{"CR", {SkillGroupCheckType::CheckReturn, {"uint"}}}};
}

// Like the three lookups below, answers null for an unknown key and otherwise a pointer into the
// converter's own table, which the caller must not free. What an unknown key means for the row is
// decided in Parse.
const BlockType* SkillTimePointConverter::FindBlockType(const std::string& keyword) const {
  auto it = blockTypeDict.find(keyword);
  return it == blockTypeDict.end() ? nullptr : &it->second;
}
const SkillTimePointParams* SkillTimePointConverter::FindAction(const std::string& code) const {
  auto it = dict.find(code);
  return it == dict.end() ? nullptr : &it->second;
}
const SkillTimePointConditionParams* SkillTimePointConverter::FindCondition(const std::string& code) const {
  auto it = conditionDict.find(code);
  return it == conditionDict.end() ? nullptr : &it->second;
}
const SkillTimePointGroupCheckParams* SkillTimePointConverter::FindGroupCheck(const std::string& code) const {
  auto it = groupCheckDict.find(code);
  return it == groupCheckDict.end() ? nullptr : &it->second;
}

namespace {

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char can hold for bytes above 127.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

std::string_view Trim(std::string_view t) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

// Quotes the text as it was passed in, before trimming. It does not return, so ParseNumber can
// call it in place of a return.
[[noreturn]] void BadFormat(std::string_view type, std::string_view text) {
  throw OvyraEngine::FormatException(
      Format("\"{0}\" does not read as {1}: Input string was not in a correct format.", std::string(text), std::string(type)));
}

// Reads the whole text as one number, whatever blanks surround it. std::from_chars accepts no
// leading plus, so one is stripped by hand: " +7 " is trimmed to "+7" and parsed as "7". Blank
// text is a format error, not 0.
template <class V>
V ParseNumber(std::string_view type, std::string_view text) {
  std::string_view t = Trim(text);
  std::string_view digits = t;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // "+-1" is not a number.
  if (digits.size() != t.size() && !digits.empty() && digits.front() == '-') BadFormat(type, text);
  V v{};
  const char* b = digits.data();
  const char* e = b + digits.size();
  std::from_chars_result r{};
  if constexpr (std::is_floating_point_v<V>)
    r = std::from_chars(b, e, v, std::chars_format::general);
  else
    r = std::from_chars(b, e, v);
  // Range is tested before format so that the two failures throw different exceptions. As an int,
  // "3000000000" overflows, while "12a" parses 12, stops at the "a" short of the end and is a
  // format error. As a uint, "-1" is also a format error, since from_chars takes no minus for
  // unsigned types.
  if (r.ec == std::errc::result_out_of_range)
    throw OvyraEngine::OverflowException(
        Format("\"{0}\" is out of the range of {1}.", std::string(text), std::string(type)));
  if (digits.empty() || r.ec != std::errc() || r.ptr != e) BadFormat(type, text);
  return v;
}

}  // namespace

// The type name picks the view that is written: numbers go into n, a boolean into b. Names match
// in any case. A name outside these four gives a default value without an error.
CombineValue SkillTimePointConverter::StrConvertValue(std::string_view type, std::string_view text) {
  CombineValue v;
  if (EqualsIgnoreCase(type, "int")) {
    v.n.SetI(ParseNumber<int32_t>(type, text));
  } else if (EqualsIgnoreCase(type, "uint")) {
    v.n.SetU(ParseNumber<uint32_t>(type, text));
  } else if (EqualsIgnoreCase(type, "float")) {
    v.n.SetF(ParseNumber<float>(type, text));
  } else if (EqualsIgnoreCase(type, "boolean")) {
    std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, "true"))
      v.b = true;
    else if (EqualsIgnoreCase(t, "false"))
      v.b = false;
    else
      throw OvyraEngine::FormatException(
          Format("\"{0}\": String was not recognized as a valid Boolean.", std::string(text)));
  }
  return v;
}

// Null means the row has no usable keyword or code; conversion errors pass through to the caller
// as exceptions. The result is not linked to other rows: Next and the block pointers are not set
// here.
std::unique_ptr<SkillTimePoint> SkillTimePointConverter::Parse(const CSVDocument* document, int32_t row,
                                                               const SkillTimePointDef& def) const {
  (void)document;
  (void)row;
  std::unique_ptr<SkillTimePoint> tp;
  const std::vector<std::string>* params = nullptr;
  // Without a Condition, StrAction holds an action code. With one, it is read as an action only
  // for BULLET_START, because the other block types use it for a check or a condition, or ignore
  // it.
  bool readAction = true;
  if (!def.Condition.empty()) {
    const BlockType* block = FindBlockType(def.Condition);
    if (!block) return nullptr;
    tp = std::make_unique<SkillTimePoint>();
    tp->blockType = *block;
    switch (*block) {
      case BlockType::GROUP_CHECK: {
        const auto* check = FindGroupCheck(def.StrAction);
        // An unknown group check drops the row, whereas an IF with an unknown condition below is
        // kept, with no values converted and its actionType left at the default.
        if (!check) return nullptr;
        tp->actionType = static_cast<uint32_t>(check->actionType);
        params = &check->paramList;
        break;
      }
      case BlockType::IF:
        if (const auto* cond = FindCondition(def.StrAction)) {
          tp->actionType = static_cast<uint32_t>(cond->actionType);
          params = &cond->paramList;
        }
        break;
      default:
        break;
    }
    readAction = *block == BlockType::BULLET_START;
  }
  // A BULLET_START row already has its point, so an unknown action code leaves it in place without
  // values. A row with no Condition has nothing else to go by and is dropped.
  if (readAction) {
    if (const auto* action = FindAction(def.StrAction)) {
      if (!tp) tp = std::make_unique<SkillTimePoint>();
      tp->actionType = static_cast<uint32_t>(action->actionType);
      params = &action->paramList;
      // These two actions also steer the runner: START_NEWTIME forks a context into the trace list
      // and END_NEWTIME ends the context that reaches it. The assignment replaces a block type set
      // from the Condition.
      if (action->actionType == SkillActionType::EndTrace) tp->blockType = BlockType::END_NEWTIME;
      if (action->actionType == SkillActionType::StartTrace) tp->blockType = BlockType::START_NEWTIME;
    } else if (!tp) {
      return nullptr;
    }
  }
  if (params) {
    const int count = static_cast<int>(params->size());
    // Columns count from 1 and the type list from 0, hence the i - 1. The limit of 8 keeps
    // Value(i) from returning null, which is dereferenced here untested.
    for (int i = 1; i <= count && i <= 8; ++i)
      *tp->Value(i) = StrConvertValue((*params)[static_cast<size_t>(i - 1)], def.StrValue(i));
  }
  tp->PostureId = def.PostureId;
  tp->Level = def.Level;
  tp->Repeat = def.Repeat;
  tp->RangeType = def.RangeType;
  tp->RangeValue1 = def.RangeValue1;
  tp->RangeValue2 = def.RangeValue2;
  tp->RangeValue3 = def.RangeValue3;
  tp->RangeValue4 = def.RangeValue4;
  tp->Filter = def.Filter;
  tp->TargetCenter = def.TargetCenter;
  tp->EffectCount = def.EffectCount;
  tp->EffectCountExt = def.EffectCountExt;
  // The table holds whole milliseconds and the runner works in seconds. The cast comes before the
  // division so that the fraction survives: 1500 becomes 1.5. With Repeat 2 and an Interval of
  // 250, a GROUP row at normal speed starts searches 0, 0.25 and 0.5 s apart from its first.
  tp->Time = static_cast<float>(def.Time) / 1000.0f;
  tp->Interval = static_cast<float>(def.Interval) / 1000.0f;
  return tp;
}

}  // namespace OvyraExtend
