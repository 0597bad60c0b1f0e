/*
 * Fills two effect tables from CSV and answers lookups in them. Load clears and rebuilds both
 * through ForEachRow, which hands each row to a callback that derives the variant names and stores
 * the record. The pointers given out lead into these containers, so they must not be kept across
 * another Load.
 */
#include "fx/EffectDataProvider.h"

#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

const CSVFieldTable<CommonEffectData>& CommonEffectData::CSVFields() {
  static const CSVFieldTable<CommonEffectData> t{{"Id", &CommonEffectData::Id},
                                                 {"AssetBundleName", &CommonEffectData::AssetBundleName},
                                                 {"AssetName", &CommonEffectData::AssetName},
                                                 {"uiEffect", &CommonEffectData::uiEffect},
                                                 {"AttachPositon", &CommonEffectData::AttachPositon},
                                                 {"AttachRotation", &CommonEffectData::AttachRotation},
                                                 {"AttachBone", &CommonEffectData::AttachBone}};
  return t;
}

void CommonEffectData::BuildVariantNames() {
  AssetName_H = AssetName + "_h";
  AssetName_M = AssetName + "_m";
  AssetName_L = AssetName + "_l";
}

// The whole first segment must match: "PropsUI/a" passes, while "PropsUI2/a" and a bare "PropsUI"
// do not.
bool CommonEffectData::IsUIBundle(const std::string& bundle) {
  size_t slash = bundle.find('/');
  return slash != std::string::npos && slash > 0 && bundle.compare(0, slash, "PropsUI") == 0;
}

namespace {

// CommonEffectData has no actor id, so this one-column record reads it from the same row in a
// second parse.
struct ActorIdCell {
  uint16_t ActorId = 0;
  static const CSVFieldTable<ActorIdCell>& CSVFields() {
    static const CSVFieldTable<ActorIdCell> t{{"ActorId", &ActorIdCell::ActorId}};
    return t;
  }
};

// Every row of a table in order. A cell of the wrong type ends the table with a logged
// error; the rows before it stay.
template <class F>
void ForEachRow(const char* table, F&& add) {
  Ref<CSVDocument> doc = DataManager::GetCSVLoader(table, false);
  // Without the document the table stays empty, as both loaders clear theirs first.
  if (!doc) return;
  try {
    auto rows = CSVDocument::CSVDataReader<CommonEffectData>::Build(doc);
    auto ids = CSVDocument::CSVDataReader<ActorIdCell>::Build(doc);
    for (int32_t r = 0; r < doc->RowCount(); ++r) add(rows.Parse(doc, r), ids.Parse(doc, r).ActorId);
  } catch (const std::exception& e) {
    Debug::LogError(Format("{0}: {1}", table, e.what()));
  }
}

}  // namespace

void EffectDataProvider::Load() {
  loadEffects();
  loadSkillEffecs();
}

void EffectDataProvider::loadEffects() {
  m_effects.Clear();
  ForEachRow(kEffectTable, [this](CommonEffectData d, uint16_t) {
    // The bundle can only switch the flag on; a row already marked as a UI effect stays marked.
    d.uiEffect = d.uiEffect || CommonEffectData::IsUIBundle(d.AssetBundleName);
    d.BuildVariantNames();
    // Copied out first, because d is moved from in the call below.
    uint16_t id = d.Id;
    m_effects.Set(id, std::move(d));
  });
}

void EffectDataProvider::loadSkillEffecs() {
  m_skill_effects.clear();
  ForEachRow(kSkillEffectTable, [this](CommonEffectData d, uint16_t actorId) {
    d.BuildVariantNames();
    SkillEffectData s;
    static_cast<CommonEffectData&>(s) = std::move(d);
    // The asset name is the key that GetSkillEffectData searches as the action name. A later row
    // with the same actor and name replaces the earlier one.
    std::string name = s.AssetName;
    m_skill_effects[actorId][name] = std::move(s);
  });
}

const CommonEffectData* EffectDataProvider::GetEffectInfo(uint32_t effect_id) const { return m_effects.Get(effect_id); }

std::map<std::string, SkillEffectData> EffectDataProvider::GetSkillEffects(uint32_t actorId) const {
  // Keys are 16 bits wide, so the id is cut before the search: 65537 looks up actor 1.
  auto it = m_skill_effects.find(static_cast<uint16_t>(actorId));
  return it == m_skill_effects.end() ? std::map<std::string, SkillEffectData>{} : it->second;
}

const SkillEffectData* EffectDataProvider::GetSkillEffectData(uint32_t actorId, const std::string& actionName) const {
  auto it = m_skill_effects.find(static_cast<uint16_t>(actorId));
  if (it == m_skill_effects.end()) return nullptr;
  auto row = it->second.find(actionName);
  return row == it->second.end() ? nullptr : &row->second;
}

}  // namespace OvyraExtend
