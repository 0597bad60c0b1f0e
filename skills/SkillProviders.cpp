/*
 * Turns the skill, buff and passive-skill CSV tables into linked records held in the provider's
 * containers. The field tables tie column names to members, EachRow parses a table row by row, and
 * the load methods store the records under their ids or attach them to an owner read earlier.
 * Levels, postures and group bits hang on a skill, while posture levels and time points hang on a
 * posture. A child row whose owner is not loaded throws and ends the load. Buff effects have their
 * own entry point, which needs the buffs in place first.
 */
#include "skills/SkillProviders.h"

#include <charconv>

#include "framework/DataManager.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

// ---- records ----

const CSVFieldTable<SkillLevel>& SkillLevel::CSVFields() {
  // Built on the first call and then shared by later ones, so the returned reference stays valid
  // for the rest of the run.
  static const CSVFieldTable<SkillLevel> t{{"SkillId", &SkillLevel::SkillId},
                                           {"Level", &SkillLevel::Level},
                                           {"CD", &SkillLevel::CD},
                                           {"CDExt", &SkillLevel::CDExt}};
  return t;
}

const CSVFieldTable<SkillPostureLevel>& SkillPostureLevel::CSVFields() {
  using L = SkillPostureLevel;
  // Posture has no column here: loadPostureLevel sets it. That loader also rescales Time and
  // OMTime, while PrepareTime, GivenOCTime and EndTime keep the table's own scale.
  static const CSVFieldTable<L> t{{"PostureId", &L::PostureId},
                                  {"Level", &L::Level},
                                  {"Time", &L::Time},
                                  {"OMTime", &L::OMTime},
                                  {"Flag", &L::Flag},
                                  {"Distance", &L::Distance},
                                  {"ActionId", &L::ActionId},
                                  {"PrepareTime", &L::PrepareTime},
                                  {"GivenOCTime", &L::GivenOCTime},
                                  {"PostureAsSuperBody", &L::PostureAsSuperBody},
                                  {"EndTime", &L::EndTime},
                                  {"MoveActionId", &L::MoveActionId},
                                  {"nTargetEffectId", &L::nTargetEffectId},
                                  {"HitEffectId", &L::HitEffectId},
                                  {"nMinDistance", &L::nMinDistance}};
  return t;
}

const SkillTimePointList& SkillPostureLevel::GetTimePoints() const {
  // The shared empty list gives the returned reference something lasting to point at when the
  // level has no posture. Time points belong to the posture, so its levels all return the same
  // list.
  static const SkillTimePointList kNone;
  return Posture ? Posture->TimePoints : kNone;
}

const CSVFieldTable<SkillPosture>& SkillPosture::CSVFields() {
  static const CSVFieldTable<SkillPosture> t{
      {"PostureId", &SkillPosture::PostureId}, {"SkillId", &SkillPosture::SkillId}, {"Pos", &SkillPosture::Pos}};
  return t;
}

const SkillPostureLevel* SkillPosture::GetLevel(uint32_t level) const {
  // The level is itself the index, and Count() bounds it: with a count of 4, level 3 is looked up
  // and level 4 gives null.
  return level < Levels.Count() ? Levels.Get(level) : nullptr;
}

const SkillPostureLevel* SkillPosture::GetLastLevel() const {
  // The count is tested first because an unsigned 0 - 1 would wrap to a huge index.
  return Levels.Count() > 0 ? Levels.Get(Levels.Count() - 1) : nullptr;
}

const CSVFieldTable<Skill>& Skill::CSVFields() {
  // Levels, Postures and GroupMask are not columns of this table; the level, posture and group
  // loaders fill them in afterwards.
  static const CSVFieldTable<Skill> t{{"Id", &Skill::Id},
                                      {"Name", &Skill::Name},
                                      {"Icon", &Skill::Icon},
                                      {"Job", &Skill::Job},
                                      {"OneKeyLaunch", &Skill::OneKeyLaunch},
                                      {"NotAllowAutoLaunch", &Skill::NotAllowAutoLaunch},
                                      {"OpenValue", &Skill::OpenValue},
                                      {"OpenCond", &Skill::OpenCond},
                                      {"OpenDesc1", &Skill::OpenDesc1},
                                      {"SkillTip", &Skill::SkillTip}};
  return t;
}

const SkillLevel* Skill::GetLevel(uint32_t level) const { return level < Levels.Count() ? Levels.Get(level) : nullptr; }

// The index is the posture's Pos within this skill, not its PostureId. An index past the end and a
// slot without a posture both give null.
const SkillPosture* Skill::GetPostureByIndex(uint32_t index) const {
  if (index >= Postures.Count()) return nullptr;
  const auto* p = Postures.Get(index);
  return p ? p->get() : nullptr;
}

const CSVFieldTable<BornSkill>& BornSkill::CSVFields() {
  static const CSVFieldTable<BornSkill> t{{"JobId", &BornSkill::JobId},
                                          {"NormalSkillId", &BornSkill::NormalSkillId},
                                          {"Skill1", &BornSkill::Skill1},
                                          {"Skill2", &BornSkill::Skill2},
                                          {"Skill3", &BornSkill::Skill3},
                                          {"Skill4", &BornSkill::Skill4},
                                          {"nMagicNormalSkillId", &BornSkill::nMagicNormalSkillId}};
  return t;
}

const CSVFieldTable<SkillGroup>& SkillGroup::CSVFields() {
  static const CSVFieldTable<SkillGroup> t{{"GroupType", &SkillGroup::GroupType}, {"SkillId", &SkillGroup::SkillId}};
  return t;
}

const CSVFieldTable<BuffEffectPoint>& BuffEffectPoint::CSVFields() {
  using B = BuffEffectPoint;
  // param1 and param2 are missing here on purpose: loadBuffEffect works them out from the two text
  // columns.
  static const CSVFieldTable<B> t{{"buffId", &B::buffId},
                                  {"time", &B::time},
                                  {"interval", &B::interval},
                                  {"repeated", &B::repeated},
                                  {"effectType", &B::effectType},
                                  {"strEffectParam1", &B::strEffectParam1},
                                  {"strEffectParam2", &B::strEffectParam2}};
  return t;
}

const CSVFieldTable<BuffData>& BuffData::CSVFields() {
  static const CSVFieldTable<BuffData> t{{"Id", &BuffData::Id},           {"Desc", &BuffData::Desc},
                                         {"Effect", &BuffData::Effect},   {"EffectOffset", &BuffData::EffectOffset},
                                         {"Show", &BuffData::Show},       {"Icon", &BuffData::Icon},
                                         {"IsOnTop", &BuffData::IsOnTop}, {"EffectFunc", &BuffData::EffectFunc}};
  return t;
}

const CSVFieldTable<PassiveSkill>& PassiveSkill::CSVFields() {
  static const CSVFieldTable<PassiveSkill> t{
      {"Id", &PassiveSkill::Id}, {"Name", &PassiveSkill::Name}, {"FrieEffectIcon", &PassiveSkill::FrieEffectIcon}};
  return t;
}

const CSVFieldTable<PlayerDef>& PlayerDef::CSVFields() {
  static const CSVFieldTable<PlayerDef> t{{"Id", &PlayerDef::Id}, {"SearchDist", &PlayerDef::SearchDist}};
  return t;
}

// ---- loading ----

namespace {

// The table's document, or the loader's fixed failure text.
Ref<CSVDocument> Table(const char* name, const char* failure) {
  Ref<CSVDocument> doc = DataManager::GetCSVLoader(name, false);
  if (!doc) throw OvyraEngine::Exception(failure);
  return doc;
}

// Every row of the table in file order, each handed to add as a new record.
template <class T, class F>
void EachRow(const Ref<CSVDocument>& doc, F&& add) {
  // One reader is built per table and reused for its rows. The callback also gets the zero-based
  // row number for use in error messages.
  auto reader = CSVDocument::CSVDataReader<T>::Build(doc);
  for (int32_t r = 0; r < doc->RowCount(); ++r) add(reader.Parse(doc, r), r);
}

[[noreturn]] void MissingOwner(const char* table, int32_t row, const char* what, uint32_t id) {
  // Rows are counted from 0 in the code and from 1 in the message, so r = 0 is reported as row 1.
  throw OvyraEngine::KeyNotFoundException(Format("{0} row {1}: {2} {3} is not loaded", table, row + 1, what, id));
}

// Strict decimal parse that allows spaces or tabs around the number and one leading plus: " +42 "
// gives 42. Empty text, "12x" and "-1" throw FormatException, and "4294967296" throws
// OverflowException.
uint32_t ReadUnsigned(const std::string& text, const char* what) {
  uint32_t v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
  // hand.
  if (b < e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  // Must come before the general test below, which would also catch this error code and report it
  // as a format error.
  if (ec == std::errc::result_out_of_range)
    throw OvyraEngine::OverflowException(Format("{0}: value was either too large or too small for a UInt32.", what));
  // p != e rejects trailing characters that from_chars would silently leave unread.
  if (ec != std::errc() || p != e || b == e)
    throw OvyraEngine::FormatException(Format("{0}: input string was not in a correct format.", what));
  return v;
}

}  // namespace

void SkillDataProvider::Load() {
  try {
    // The order matters: levels, postures and groups look up their skill, and posture levels and
    // time points look up their posture. Born skills, buffs and passive skills look up no owner.
    loadSkill();
    loadSkillLevel();
    loadPosture();
    loadPostureLevel();
    loadTimePoint();
    loadBorSkill();
    loadSkillGroup();
    loadBuffData();
    loadPassiveSkill();
    Debug::Log("SkillDataProvider loaded");
  } catch (const std::exception& e) {
    Debug::LogError(Format("msg: {0}, traceback {1}", e.what(), "SkillDataProvider.Load"));
    // A bare throw passes on the original exception with its own type, so callers can still tell a
    // missing owner from a format error.
    throw;
  }
}

void SkillDataProvider::loadSkill() {
  auto doc = Table("configs/skill/skill.csv", "load skill faliure");
  EachRow<Skill>(doc, [this](Skill s, int32_t) {
    // The key is copied out before the record is moved, so it does not depend on the order in
    // which the arguments are evaluated. Skills are keyed by 16-bit ids.
    const uint16_t id = s.Id;
    skillDatas.Set(id, std::move(s));
  });
}

void SkillDataProvider::loadSkillLevel() {
  auto doc = Table("configs/skill/skill_level.csv", "load skill_level faliure");
  EachRow<SkillLevel>(doc, [this](SkillLevel l, int32_t r) {
    Skill* s = skillDatas.Get(l.SkillId);
    if (!s) MissingOwner("skill_level", r, "skill", l.SkillId);
    s->Levels.Set(l.Level, l);
  });
}

void SkillDataProvider::loadPosture() {
  auto doc = Table("configs/skill/posture.csv", "load posture faliure");
  EachRow<SkillPosture>(doc, [this](SkillPosture p, int32_t r) {
    Skill* s = skillDatas.Get(p.SkillId);
    if (!s) MissingOwner("posture", r, "skill", p.SkillId);
    // One record is shared by two containers: by PostureId, where the later tables find it, and by
    // Pos within its skill. Levels and time points added through the first are therefore visible
    // through the second.
    auto shared = std::make_shared<SkillPosture>(std::move(p));
    postureDatas.Set(shared->PostureId, shared);
    s->Postures.Set(shared->Pos, shared);
  });
}

void SkillDataProvider::loadPostureLevel() {
  auto doc = Table("configs/skill/posture_level.csv", "load posture_level faliure");
  EachRow<SkillPostureLevel>(doc, [this](SkillPostureLevel l, int32_t r) {
    // The table holds thousandths: 1500 becomes 1.5. This has to happen before the level is copied
    // into its posture below.
    l.Time /= 1000.0f;
    l.OMTime /= 1000.0f;
    auto* p = postureDatas.Get(l.PostureId);
    if (!p) MissingOwner("posture_level", r, "posture", l.PostureId);
    // A plain back pointer, since the posture owns the level; a shared one would form a cycle and
    // keep both alive. It must be set before the level is stored.
    l.Posture = p->get();
    (*p)->Levels.Set(l.Level, l);
  });
}

void SkillDataProvider::loadTimePoint() {
  auto doc = Table("configs/skill/timepoint.csv", "load time point faliure");
  ReadTimePoints(doc);
}

// Rows are appended to whatever the postures already hold, so reading the same table twice doubles
// their time points. The linking pass then covers all loaded postures, not just those named in
// this table.
void SkillDataProvider::ReadTimePoints(const Ref<CSVDocument>& doc) {
  const SkillTimePointConverter& converter = SkillTimePointConverter::Instance();
  auto reader = CSVDocument::CSVDataReader<SkillTimePointDef>::Build(doc);
  int32_t r = 0;
  reader.ParseRows(doc.Get(), doc->RowCount(), [&](SkillTimePointDef def) {
    // Counted before anything can return early, so skipped rows still advance the number and later
    // messages name the right row.
    const int32_t row = r++;
    std::unique_ptr<SkillTimePoint> tp;
    try {
      tp = converter.Parse(doc.Get(), row, def);
    } catch (const OvyraEngine::Exception& e) {
      // The converter's error is wrapped to add the row, posture and action. Only engine
      // exceptions are caught here; others pass through unchanged.
      throw OvyraEngine::FormatException(
          Format("timepoint row {0} (posture {1}, {2}): {3}", row + 1, def.PostureId, def.StrAction, e.what()));
    }
    // A row for which the converter gives no time point is skipped without an error, before its
    // posture is even looked up.
    if (!tp) return;
    auto* p = postureDatas.Get(def.PostureId);
    if (!p) MissingOwner("timepoint", row, "posture", def.PostureId);
    (*p)->TimePoints.push_back(std::move(tp));
  });
  // Linking waits until all rows are in, because the rows of one posture need not be adjacent in
  // the table. Count() serves as an upper bound on ids, and unused ids give null and are passed
  // over.
  for (uint32_t id = 0; id < postureDatas.Count(); ++id) {
    auto* p = postureDatas.Get(id);
    if (!p) continue;
    // walkTimePoints takes the position by reference and moves it on, so each posture needs its
    // own start at 0.
    size_t i = 0;
    walkTimePoints(i, (*p)->TimePoints);
  }
}

void SkillDataProvider::loadBorSkill() {
  auto doc = Table("configs/skill/born_skill.csv", "load born_skill faliure");
  EachRow<BornSkill>(doc, [this](BornSkill b, int32_t) { bornSkills.Set(b.JobId, b); });
}

void SkillDataProvider::loadSkillGroup() {
  auto doc = Table("configs/skill/skill_group.csv", "load skill group failure");
  EachRow<SkillGroup>(doc, [this](SkillGroup g, int32_t r) {
    // Skills are stored under 16-bit ids, so 65536 or more cannot match one and is reported as not
    // loaded without a lookup.
    Skill* s = g.SkillId <= 0xFFFFu ? skillDatas.Get(g.SkillId) : nullptr;
    if (!s) MissingOwner("skill_group", r, "skill", g.SkillId);
    // Each row adds one bit, so a skill can be in several groups: types 1 and 3 give 2 | 8 = 10.
    // The mask keeps the shift below 32, where it is defined; type 35 lands on the same bit as
    // type 3.
    s->GroupMask |= 1u << (g.GroupType & 31u);
  });
}

void SkillDataProvider::loadBuffData() {
  auto doc = Table("configs/skill/buff.csv", "load buff data faliure");
  EachRow<BuffData>(doc, [this](BuffData b, int32_t) {
    const uint32_t id = b.Id;
    buffDatas.Set(id, std::move(b));
  });
}

void SkillDataProvider::loadPassiveSkill() {
  auto doc = Table("configs/skill/passive_skill.csv", "load passive_skill failure");
  EachRow<PassiveSkill>(doc, [this](PassiveSkill p, int32_t) {
    const uint32_t id = p.Id;
    passiveSkillDatas.Set(id, std::move(p));
  });
}

// Call only after loadBuffData has run, and once per load, since effects are appended to the
// buffs.
void SkillDataProvider::loadBuffEffect() {
  auto doc = Table(kBuffEffectTable, "load buff effect failure");
  EachRow<BuffEffectPoint>(doc, [this](BuffEffectPoint e, int32_t r) {
    BuffData* b = buffDatas.Get(e.buffId);
    if (!b) MissingOwner("buff_effect", r, "buff", e.buffId);
    // For effect type 5 the first parameter is not parsed, so it need not be a number; param1 is 0
    // and the text stays in strEffectParam1. The second parameter must be numeric for every type,
    // and a blank one throws.
    e.param1 = e.effectType == 5 ? 0 : ReadUnsigned(e.strEffectParam1, "strEffectParam1");
    e.param2 = ReadUnsigned(e.strEffectParam2, "strEffectParam2");
    b->timePoints.push_back(std::move(e));
  });
}

const SkillPosture* SkillDataProvider::GetSkillPosture(uint32_t postureId) const {
  const auto* p = postureDatas.Get(postureId);
  // The container holds shared pointers, so an unknown id is tested before unwrapping. The caller
  // gets a plain pointer and no share in the ownership.
  return p ? p->get() : nullptr;
}

}  // namespace OvyraExtend
