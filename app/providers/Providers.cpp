/*
 * Loads the game's CSV tables through DataManager and keeps them by file name in tables_. The
 * scene and plot providers then turn rows into typed records keyed by nId, using the
 * column-to-field maps given by CSVFields. A table that cannot be loaded ends the load with an
 * exception, and tables stored before it remain. Build needs the plot records, so it comes after
 * Load.
 */
#include <sstream>

#include "app/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

void TableProvider::Load() {
  for (const auto& name : names_) LoadTable(name, CacheTable(name));
}

Ref<CSVDocument> TableProvider::LoadTable(const std::string& name, bool cache) {
  auto doc = DataManager::GetCSVLoader(name, cache);
  // Thrown before the map is touched, so tables_ gains no null entry.
  if (!doc) throw OvyraEngine::Exception(Format("load {0} failure", name));
  tables_[name] = doc;
  return doc;
}

Ref<CSVDocument> TableProvider::GetTable(const std::string& name) const {
  auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : it->second;
}

void LangDataProvider::Load() {
  // The number is both the key and part of the path: 3 loads configs/lang/Lang3.csv.
  for (int n : {3, 8}) langs[n] = LoadTable(Format("configs/lang/Lang{0}.csv", n));
}

void SkillDataProvider::Load() {
  try {
    for (const auto& name : names_) {
      auto doc = DataManager::GetCSVLoader(name, false);
      if (!doc) {
        // "configs/skill/skill_level.csv" -> "load skill_level faliure"
        auto stem = name.substr(name.rfind('/') + 1);
        stem = stem.substr(0, stem.rfind('.'));
        throw OvyraEngine::Exception(Format("load {0} faliure", stem));
      }
      tables_[name] = doc;
    }
    OvyraEngine::Debug::Log("SkillDataProvider loaded");
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(Format("msg: {0}, traceback {1}", e.what(), "SkillDataProvider.Load"));
    // Logged here and passed on, so the caller still sees the failure.
    throw;
  }
}

const CSVFieldTable<SceneInfo>& SceneInfo::CSVFields() {
  static const CSVFieldTable<SceneInfo> f{{"nId", &SceneInfo::nId}, {"sSceneFileName", &SceneInfo::sSceneFileName}};
  return f;
}

void SceneDataProvider::Load() {
  // The base load fills tables_, which GetTable reads next; the scene path must therefore be among
  // names_. When an nId repeats, emplace keeps the first row.
  TableProvider::Load();
  for (auto& row : ReadCSVRows<SceneInfo>(GetTable("configs/scene/scene.csv"))) sceneInfos.emplace(row.nId, row);
}

const SceneInfo* SceneDataProvider::GetSceneInfo(int32_t sceneId) const {
  auto it = sceneInfos.find(sceneId);
  // Points into the map, so it is valid only while that entry stays there.
  return it == sceneInfos.end() ? nullptr : &it->second;
}

const CSVFieldTable<PlotEventDefine>& PlotEventDefine::CSVFields() {
  static const CSVFieldTable<PlotEventDefine> f{{"nId", &PlotEventDefine::nId},
                                                {"sParamNames", &PlotEventDefine::sParamNames},
                                                {"sParamTypes", &PlotEventDefine::sParamTypes}};
  return f;
}

void PlotDataProvider::Load() {
  TableProvider::Load();
  for (auto& row : ReadCSVRows<PlotEventDefine>(GetTable("configs/plot/plotEventTyprInfo.csv")))
    plotEventDefines.emplace(row.nId, std::move(row));
}

namespace {
std::vector<std::string> SplitSemicolons(const std::string& s) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, ';')) out.push_back(part);
  // getline reports no empty part after a final separator, so it is added here: "a;b;" gives "a",
  // "b" and "", while an empty string gives no parts.
  if (s.back() == ';') out.emplace_back();
  return out;
}
}  // namespace

void PlotDataProvider::Build() {
  for (auto& [id, def] : plotEventDefines) {
    // The lists are assigned, not appended to, so building again does not double them.
    def.paramNames = SplitSemicolons(def.sParamNames);
    def.paramTypes = SplitSemicolons(def.sParamTypes);
  }
}

}  // namespace OvyraExtend
