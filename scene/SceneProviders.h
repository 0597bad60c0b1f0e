#pragma once
// Table providers of scenes (scene/SceneDataProvider.h), effects, plots and titles.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/framework/TableProvider.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

OVYRA_TABLE_PROVIDER(TitleDataProvider, "configs/title/titleConfig.csv")

struct PlotEventDefine {
  int32_t nId = 0;
  std::string sParamNames;  // ';'-separated
  std::string sParamTypes;
  std::vector<std::string> paramNames;  // split by Build
  std::vector<std::string> paramTypes;
  static const CSVFieldTable<PlotEventDefine>& CSVFields();
};

class PlotDataProvider : public TableProvider {
 public:
  PlotDataProvider() : TableProvider({"configs/plot/plotEventTyprInfo.csv"}) {}
  void Load() override;
  void Build() override;
  std::map<int32_t, PlotEventDefine> plotEventDefines;
};

}  // namespace OvyraExtend
