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
  bool bCameraTop = false;  // the map is seen from the top: the camera starts at its farthest
  static const CSVFieldTable<SceneInfo>& CSVFields();
};

// A row of "configs/weather/weather_define.csv".
struct SceneWeatherDefine {
  int32_t nId = 0;
  bool bRain = false;
  static const CSVFieldTable<SceneWeatherDefine>& CSVFields();
};

enum class SceneAreaPropertyType : int32_t { eNone = 0, eSafe = 1, eRevived = 2, eBattleMode = 3, ePKValue = 9 };

struct SceneAreaPropertyValue {
  int32_t n = 0;
};

// A row of "configs/scene/sceneAreaProps.csv": one property slot of an area.
struct SceneAreaProperty {
  int32_t nAreaId = 0;
  int32_t nPropType = 0;
  std::string sStrParam1;
  SceneAreaPropertyValue value;  // parsed from the parameters by type
  static const CSVFieldTable<SceneAreaProperty>& CSVFields();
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
  // Null when the area or the property does not exist.
  const SceneAreaProperty* GetSceneAreaDataProperty(int32_t areaId, SceneAreaPropertyType type) const;
  const SceneWeatherDefine* GetSceneWeatherDefine(int32_t weatherId) const;
  std::map<int32_t, SceneInfo> sceneInfos;
  std::map<int32_t, SceneWeatherDefine> weatherDefines;
  std::map<int32_t, std::vector<SceneAreaProperty>> sceneAreaProps;
};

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
