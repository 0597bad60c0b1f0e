/*
 * Turns three CSV tables into lookups for monster rows, spawn points per scene and model
 * replacements per job. Load has the base class read the tables, empties the containers and hands
 * each document to its loader. The loaders convert rows through the CSVFields maps, which pair a
 * column name with the member it fills. Monster rows then pass through AddMonsterInfo, which also
 * files the height of their model.
 */
#include "actors/MonsterData.h"

#include <array>
#include <type_traits>
#include <variant>

#include "actors/TableRows.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

namespace {
// A flag cell read as an unsigned 8-bit number; a text cell counts as 0.
bool FlagCell(const CSVDocument::Column& c, int32_t r) {
  // The branch is picked per type the cell can hold. An integer keeps just its low 8 bits: 1 and
  // 257 read as set, 0 and 256 as clear.
  return std::visit(
      [](const auto& v) -> bool {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_arithmetic_v<V>)
          return static_cast<uint8_t>(v) != 0;
        else
          return false;
      },
      c.GetValue(r));
}
}  // namespace

const CSVFieldTable<MonsterInfo>& MonsterInfo::CSVFields() {
  static const CSVFieldTable<MonsterInfo> t = {
      {"Id", &MonsterInfo::Id},
      {"Name", &MonsterInfo::Name},
      {"Level", &MonsterInfo::Level},
      {"ModelId", &MonsterInfo::ModelId},
      {"Height", &MonsterInfo::Height},
      {"Scale", &MonsterInfo::Scale},
      {"nDucTiredValue", &MonsterInfo::nDucTiredValue},
      {"nShowName", &MonsterInfo::nShowName},
      {"nShowHpBar", &MonsterInfo::nShowHpBar},
      {"nDescEffectId", &MonsterInfo::nDescEffectId},
      {"sDescEffectBone", &MonsterInfo::sDescEffectBone},
      {"bNotShowLevel", &MonsterInfo::bNotShowLevel},
      {"nBornActionId", &MonsterInfo::nBornActionId},
      {"nBornActionTime", &MonsterInfo::nBornActionTime},
      {"nMonsterType", &MonsterInfo::nMonsterType},
      {"nBornEffectId", &MonsterInfo::nBornEffectId},
      {"nHurtVoiceId", &MonsterInfo::nHurtVoiceId},
      {"nPerHpValue", &MonsterInfo::nPerHpValue},
      {"sNameColor", &MonsterInfo::sNameColor},
      {"bNotBattleDelHp", &MonsterInfo::bNotBattleDelHp},
      {"bShowTargetInfo", &MonsterInfo::bShowTargetInfo},
      {"nAngerValue", &MonsterInfo::nAngerValue},
      {"bHideHpVal", &MonsterInfo::bHideHpVal},
      {"nSpecialTiredType", &MonsterInfo::nSpecialTiredType},
      {"nSpecialTiredValue", &MonsterInfo::nSpecialTiredValue}};
  return t;
}

const CSVFieldTable<MonsterSpawnInfo>& MonsterSpawnInfo::CSVFields() {
  static const CSVFieldTable<MonsterSpawnInfo> t = {
      {"nSceneId", &MonsterSpawnInfo::nSceneId},     {"nPosX", &MonsterSpawnInfo::nPosX},
      {"nPosZ", &MonsterSpawnInfo::nPosZ},           {"nMonsterId", &MonsterSpawnInfo::nMonsterId},
      {"nIdType", &MonsterSpawnInfo::nIdType},       {"bHideInMap", &MonsterSpawnInfo::bHideInMap}};
  return t;
}

const CSVFieldTable<MonsterChangeModel>& MonsterChangeModel::CSVFields() {
  static const CSVFieldTable<MonsterChangeModel> t = {{"Id", &MonsterChangeModel::Id},
                                                      {"nNewMonId", &MonsterChangeModel::nNewMonId},
                                                      {"nJobId", &MonsterChangeModel::nJobId}};
  return t;
}

void MonsterDataProvider::Load() {
  TableProvider::Load();
  // The loaders append or keep what is already there, so the containers must be empty first:
  // otherwise a second Load would double the spawn points and hold on to old heights and
  // replacements.
  monsterInfos.Clear();
  monsterSpawnInfos.clear();
  modelHeight.clear();
  monsterChangeModels.clear();
  loadMonsterInfo(GetTable(kMonsterTable));
  loadMonsterSpawnInfo(GetTable(kSpawnTable));
  loadMonsterChangeModel(GetTable(kChangeModelTable));
  OvyraEngine::Debug::Log("MonsterDataProvider loaded");
}

void MonsterDataProvider::AddMonsterInfo(MonsterInfo row) {
  // try_emplace keeps the first height: rows of 2.0 and then 3.0 for one model leave 2.0. A row
  // that replaces an earlier id therefore does not change a height already filed.
  modelHeight.try_emplace(row.ModelId, row.Height);
  const uint16_t id = row.Id;
  if (MonsterInfo* old = monsterInfos.Get(id))
    *old = std::move(row);  // in place: actors hold the row they were made with
  else
    monsterInfos.Set(id, std::move(row));
}

void MonsterDataProvider::loadMonsterInfo(const Ref<CSVDocument>& doc) {
  if (!doc) return;
  std::array<Ref<CSVDocument::Column>, MonsterInfo::eCount> flagColumns;
  for (uint32_t i = 0; i < MonsterInfo::eCount; ++i) flagColumns[i] = doc->GetColumn(Format("F{0}", i));
  // Counts the callbacks and doubles as the row index into the flag columns, so it must advance
  // once per delivered row, in table order.
  int32_t row = 0;
  ReadTableRows<MonsterInfo>(doc, kMonsterTable, [&](MonsterInfo m) {
    m.flag = 0;
    // Column Fi sets bit i. With F0 and F6 set, flag becomes 1 | 64 = 65, and IsBoss finds bit 6.
    for (uint32_t i = 0; i < MonsterInfo::eCount; ++i)
      if (flagColumns[i] && FlagCell(*flagColumns[i], row)) m.flag |= 1u << i;
    ++row;
    AddMonsterInfo(std::move(m));
  });
}

void MonsterDataProvider::loadMonsterSpawnInfo(const Ref<CSVDocument>& doc) {
  ReadTableRows<MonsterSpawnInfo>(doc, kSpawnTable,
                                  [&](MonsterSpawnInfo s) { monsterSpawnInfos[s.nSceneId].push_back(std::move(s)); });
}

void MonsterDataProvider::loadMonsterChangeModel(const Ref<CSVDocument>& doc) {
  ReadTableRows<MonsterChangeModel>(doc, kChangeModelTable, [&](MonsterChangeModel c) {
    // Packs both ids into one key: monster 1203 with job 4 gives 401203. Monster ids stop at
    // 65535, below the factor, so pairs stay distinct while the sum fits 32 bits, which holds for
    // jobs up to 42949. The first rule of a pair wins.
    monsterChangeModels.try_emplace(static_cast<uint32_t>(c.Id) + static_cast<uint32_t>(c.nJobId) * 100000u, c.nNewMonId);
  });
}

uint16_t MonsterDataProvider::GetChangeNewMonId(uint16_t monsterId, uint16_t jobId) const {
  // The key must be built exactly as the loader builds it. A rule for job 0 is no default for
  // other jobs.
  auto it = monsterChangeModels.find(static_cast<uint32_t>(monsterId) + static_cast<uint32_t>(jobId) * 100000u);
  return it == monsterChangeModels.end() ? 0 : it->second;
}

const std::vector<MonsterSpawnInfo>* MonsterDataProvider::GetMonsterRespawnInfo(int32_t sceneId) const {
  auto it = monsterSpawnInfos.find(sceneId);
  return it == monsterSpawnInfos.end() ? nullptr : &it->second;
}

float MonsterDataProvider::GetModelHeight(uint16_t modelId) const {
  auto it = modelHeight.find(modelId);
  return it == modelHeight.end() ? kDefaultHeight : it->second;
}

}  // namespace OvyraExtend
