#include "scene/SceneProviders.h"

#include <climits>
#include <sstream>

#include "app/framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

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
