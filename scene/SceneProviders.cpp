#include "scene/SceneProviders.h"

#include <climits>
#include <sstream>

#include "app/framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

const CSVFieldTable<SceneInfo>& SceneInfo::CSVFields() {
  static const CSVFieldTable<SceneInfo> f{{"nId", &SceneInfo::nId},
                                          {"sSceneFileName", &SceneInfo::sSceneFileName},
                                          {"bCameraTop", &SceneInfo::bCameraTop}};
  return f;
}

const CSVFieldTable<SceneWeatherDefine>& SceneWeatherDefine::CSVFields() {
  static const CSVFieldTable<SceneWeatherDefine> f{{"nId", &SceneWeatherDefine::nId},
                                                   {"bRain", &SceneWeatherDefine::bRain}};
  return f;
}

const CSVFieldTable<SceneAreaProperty>& SceneAreaProperty::CSVFields() {
  static const CSVFieldTable<SceneAreaProperty> f{{"nAreaId", &SceneAreaProperty::nAreaId},
                                                  {"nPropType", &SceneAreaProperty::nPropType},
                                                  {"sStrParam1", &SceneAreaProperty::sStrParam1}};
  return f;
}

namespace {
// The integer parameter of a property; empty reads as 0, a malformed one is logged and 0.
int32_t IntParam(const std::string& s, int32_t areaId) {
  if (s.empty()) return 0;
  try {
    size_t used = 0;
    long v = std::stol(s, &used);
    if (used == s.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
  } catch (const std::exception&) {
  }
  OvyraEngine::Debug::LogError(Format("sceneAreaProps.csv: area {0} has a malformed value \"{1}\"", areaId, s));
  return 0;
}
}  // namespace

void SceneDataProvider::Load() {
  TableProvider::Load();
  for (auto& row : ReadCSVRows<SceneInfo>(GetTable("configs/scene/scene.csv"))) sceneInfos.emplace(row.nId, row);
  weatherDefines.clear();
  for (auto& row : ReadCSVRows<SceneWeatherDefine>(GetTable("configs/weather/weather_define.csv")))
    weatherDefines.emplace(row.nId, row);
  sceneAreaProps.clear();
  for (auto& row : ReadCSVRows<SceneAreaProperty>(GetTable("configs/scene/sceneAreaProps.csv"))) {
    auto t = static_cast<SceneAreaPropertyType>(row.nPropType);
    if (t == SceneAreaPropertyType::eSafe || t == SceneAreaPropertyType::eBattleMode ||
        t == SceneAreaPropertyType::ePKValue)
      row.value.n = IntParam(row.sStrParam1, row.nAreaId);
    else if (t == SceneAreaPropertyType::eRevived)
      row.value.n = 1;
    sceneAreaProps[row.nAreaId].push_back(std::move(row));
  }
}

const SceneAreaProperty* SceneDataProvider::GetSceneAreaDataProperty(int32_t areaId, SceneAreaPropertyType type) const {
  auto it = sceneAreaProps.find(areaId);
  if (it == sceneAreaProps.end()) return nullptr;
  for (auto& p : it->second)
    if (p.nPropType == static_cast<int32_t>(type)) return &p;
  return nullptr;
}

const SceneWeatherDefine* SceneDataProvider::GetSceneWeatherDefine(int32_t weatherId) const {
  auto it = weatherDefines.find(weatherId);
  return it == weatherDefines.end() ? nullptr : &it->second;
}

const SceneInfo* SceneDataProvider::GetSceneInfo(int32_t sceneId) const {
  auto it = sceneInfos.find(sceneId);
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
  if (s.back() == ';') out.emplace_back();
  return out;
}
}  // namespace

void PlotDataProvider::Build() {
  for (auto& [id, def] : plotEventDefines) {
    def.paramNames = SplitSemicolons(def.sParamNames);
    def.paramTypes = SplitSemicolons(def.sParamTypes);
  }
}

}  // namespace OvyraExtend
