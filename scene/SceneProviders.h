#pragma once
// Table providers of scenes, effects, plots and titles.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/framework/TableProvider.h"

namespace OvyraExtend {

struct SceneInfo {
  int32_t nId = 0;
  std::string sSceneFileName;
  static const CSVFieldTable<SceneInfo>& CSVFields();
};

class SceneDataProvider : public TableProvider {
 public:
  SceneDataProvider()
      : TableProvider({"configs/scene/scene.csv", "configs/scene/sceneMap.csv", "configs/scene/sceneArea.csv",
                       "configs/scene/sceneAreaProps.csv", "configs/scene/objectMaterialDesc.csv",
                       "configs/scene/sceneAreaAlone.csv", "configs/weather/time_define.csv",
                       "configs/weather/weather_define.csv", "configs/weather/scene_weather.csv"}) {}
  void Load() override;
  const SceneInfo* GetSceneInfo(int32_t sceneId) const;
  std::map<int32_t, SceneInfo> sceneInfos;
};

OVYRA_TABLE_PROVIDER(EffectDataProvider, "configs/effect/effect.csv", "configs/skill/skill_effect.csv")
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
