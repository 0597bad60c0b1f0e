/*
 * Declares the record types read from the scene, area, material, time and weather CSV tables, and
 * the provider that keeps them for lookup. The row types tie column names to members through a
 * static field table. Areas and their properties come from separate tables and meet in the typed
 * slots on each area. Load fills the containers and the getters then read them, so lookups belong
 * after a Load. Getters hand out plain pointers to the stored records, so look a record up again
 * after a reload rather than keeping its pointer.
 */
#pragma once
// The scene tables: scenes and their level order, map-panel geometry, the areas of each
// scene with their typed properties, the alone areas with their barrier edges, footstep
// materials, time of day and weather.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/TableProvider.h"
#include "engine/Math.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

struct SceneInfo {
  int32_t nId = 0;
  std::string sName;
  std::string sSceneFileName;
  int32_t nMapIndex = 0;
  int32_t nLevelMin = 0;
  bool bCameraTop = false;
  static const CSVFieldTable<SceneInfo>& CSVFields();
};

struct SceneMapInfo {
  int32_t nIndex = 0;
  int32_t srcMapWidth = 0, srcMapHeight = 0;
  float srcHeightUnit = 0;
  float centerPosX = 0, centerPosZ = 0;
  float mapScale = 0;
  int32_t cutLeft = 0, cutTop = 0;
  bool bAllSafeArea = false;
  float allScale = 1;
  void GenSceneMapIndex();
  // This and MapPos2ScenePos are const and return their result through the last two references,
  // unlike GenSceneMapIndex, which may change the record.
  void ScenePos2MapPos(float sceneX, float sceneZ, float minWidth, float minHeight, float angle, float& mapX,
                       float& mapZ) const;
  void MapPos2ScenePos(float mapX, float mapZ, float minWidth, float minHeight, float angle, float& sceneX,
                       float& sceneZ) const;
  static const CSVFieldTable<SceneMapInfo>& CSVFields();
};

// eCount sizes the property array in SceneAreaData, so it must stay one above the last real type.
// A new type goes in before it as 16, which moves eCount to 17 and grows the array with it.
enum class SceneAreaPropertyType : int32_t {
  eNone = 0,
  eSafe = 1,
  eRevived = 2,
  eBattleMode = 3,
  eRevivedRule = 4,
  eCopyProperty = 5,
  eCityPoint = 6,
  eSceneBGM = 7,
  eTranfer = 8,
  ePKValue = 9,
  eDynastySoldier = 10,
  eFish = 11,
  eFamilyWar = 12,
  eAreaIndex = 13,
  eWeddingArea = 14,
  eModuleMap = 15,
  eCount = 16,
};

struct RevivedRule {
  uint8_t enableLocal = 0;
  uint8_t disableSafe = 0;
  int16_t consumeType = 0;
  uint32_t consumeCount = 0;
  uint8_t callbackId = 0;
};
struct CityPoint {
  int16_t sceneId = 0;
  float posX = 0, posY = 0;
};
struct TransferLimit {
  uint8_t enableLoadProcess = 0;
  uint8_t enableTransfer = 0;
};
// The alternatives lie side by side instead of sharing storage as in a union, so members that do
// not belong to the row's type keep their defaults. Read the one that matches the property's type.
struct SceneAreaPropertyValue {
  int32_t n = 0;
  RevivedRule revivedRule;
  CityPoint cityPoint;
  TransferLimit transferLimit;
  std::string bgm;
};

// A row of "configs/scene/sceneAreaProps.csv": one property slot of an area.
struct SceneAreaProperty {
  int32_t nAreaId = 0;
  // A plain integer, so a row can carry a number that is no SceneAreaPropertyType. It has to lie
  // within 0 to 15 before it can serve as a slot number.
  int32_t nPropType = 0;
  std::string sStrParam1, sStrParam2, sStrParam3, sStrParam4, sStrParam5, sStrParam6;
  SceneAreaPropertyValue value;  // parsed from the parameters by type
  static const CSVFieldTable<SceneAreaProperty>& CSVFields();
};

struct SceneAreaData {
  int32_t nId = 0;
  int32_t nSceneId = 0;
  std::string sName;
  float fCenterX = 0, fCenterY = 0;
  bool bRename = false;
  std::string sPoints;
  std::vector<OvyraEngine::Vector3> points;
  // Shared with the default area when inherited from it.
  std::array<std::shared_ptr<const SceneAreaProperty>, static_cast<size_t>(SceneAreaPropertyType::eCount)> properties;
  int32_t nAreaId = 0;
  static const CSVFieldTable<SceneAreaData>& CSVFields();
};

// Groups areas by scene without owning them: the raw pointers free nothing, so the area records
// must outlive the group and stay at the same address.
struct SceneArea {
  int32_t sceneId = 0;
  std::vector<SceneAreaData*> areas;
  SceneAreaData* defaultArea = nullptr;
};

struct SceneAreaAloneData {
  int32_t nId = 0;
  int32_t nSceneId = 0;
  float fCenterX = 0, fCenterY = 0;
  std::string sPoints;
  std::string sBlockPoints;
  std::vector<OvyraEngine::Vector3> points;
  // Two entries make one barrier edge, so the size has to be even. The entries 0, 1, 1, 2 give two
  // edges, from point 0 to 1 and from point 1 to 2.
  std::vector<int32_t> blockPointIndices;  // pairs
  static const CSVFieldTable<SceneAreaAloneData>& CSVFields();
};

struct FootPrintInfo {
  int32_t footEffectId = 0;
  int32_t smokeEffectId = 0;
  int32_t SoundId = 0;
  std::string SoundStr;
};
struct MaterialDesc : FootPrintInfo {
  uint32_t MaterialID = 0;
  static const CSVFieldTable<MaterialDesc>& CSVFields();
};
// Shares the effect and sound fields with MaterialDesc through the base, but is told apart by
// scene name and layer and has no field table of its own.
struct SceneFootPrint : FootPrintInfo {
  std::string SceneName;
  int32_t layer = 0;
};

struct SceneTimeDefine {
  std::string sName;
  uint16_t nEndTime = 0;
  bool IsDark = false;
  static const CSVFieldTable<SceneTimeDefine>& CSVFields();
};

struct SceneWeatherDefine {
  int32_t WeatherId = 0;
  std::string sName;
  uint16_t nBrightness = 0, nIcon = 0, nEffectId = 0;
  bool bHideEffectAtNight = false;
  bool bRain = false;
  static const CSVFieldTable<SceneWeatherDefine>& CSVFields();
};

struct SceneWeatherConfig {
  int32_t DupId = 0;
  bool bHideInUI = false;
  std::string sColorDay, sColorNight;
  // Both start as opaque white, which leaves a colour multiplied by it unchanged.
  OvyraEngine::Color colorDay{1, 1, 1, 1}, colorNight{1, 1, 1, 1};
  static const CSVFieldTable<SceneWeatherConfig>& CSVFields();
};

class SceneDataProvider : public TableProvider {
 public:
  SceneDataProvider()
      : TableProvider({"configs/scene/scene.csv", "configs/scene/sceneMap.csv", "configs/scene/sceneArea.csv",
                       "configs/scene/sceneAreaProps.csv", "configs/scene/objectMaterialDesc.csv",
                       "configs/scene/sceneAreaAlone.csv", "configs/weather/time_define.csv",
                       "configs/weather/weather_define.csv", "configs/weather/scene_weather.csv"}) {}
  // Throws with the table's own message when one is missing; rows that contradict the
  // other tables are skipped with a logged error.
  void Load() override;

  // The container's key is unsigned, so a negative id wraps to a large number, -1 to 4294967295,
  // and is looked up under that key.
  const SceneInfo* GetSceneInfo(int32_t sceneId) const { return sceneInfos.Get(static_cast<uint32_t>(sceneId)); }
  // The scene file of a map in the loaded table; empty without a table or a row.
  static std::optional<std::string> SceneFileOf(int32_t sceneId);
  const std::vector<const SceneInfo*>& GetSceneListByLevel() const { return sceneListByLevel; }
  const SceneMapInfo* GetSceneMapInfo(int32_t sceneId) const;
  const SceneAreaData* GetSceneAreaData(int32_t areaId) const { return areaDatas.Get(static_cast<uint32_t>(areaId)); }
  // Picks an area by its scene and an index, while the overload above takes the area's own id; the
  // two numbers are not interchangeable.
  const SceneAreaData* GetSceneAreaData(int32_t sceneId, int32_t index) const;
  const SceneAreaProperty* GetSceneAreaDataProperty(int32_t areaId, int32_t type) const;
  // A scoped enum does not convert to an integer by itself, hence the cast. This forwards to the
  // overload that takes an area id, not to the one with scene and index.
  const SceneAreaProperty* GetSceneAreaDataProperty(int32_t areaId, SceneAreaPropertyType type) const {
    return GetSceneAreaDataProperty(areaId, static_cast<int32_t>(type));
  }
  const SceneAreaProperty* GetSceneAreaDataProperty(int32_t sceneId, int32_t index, int32_t type) const;
  // None when the scene has no areas.
  std::optional<std::vector<const SceneAreaData*>> GetSceneAreaTypeData(int32_t sceneId, int32_t type) const;
  OvyraEngine::Vector2 GetSceneAreaCenter(int32_t sceneId, int32_t index) const;
  const MaterialDesc* GetObjectMaterialDesc(uint32_t materialId) const { return objectMaterialDescs.Get(materialId); }
  void GetSceneAreaAloneBlocks(int32_t sceneId, int32_t areaId, std::vector<OvyraEngine::Vector3>& centres,
                               std::vector<OvyraEngine::Vector3>& directions, std::vector<float>& lengths) const;
  void GetSceneAreaAloneList(int32_t sceneId, std::vector<OvyraEngine::Vector3>& centres,
                             std::vector<OvyraEngine::Vector3>& halfExtents) const;
  // Empty / false outside the list.
  std::string GetSceneTimeName(int32_t index) const;
  bool IsSceneTimeNight(int32_t index) const;
  const SceneWeatherDefine* GetSceneWeatherDefine(int32_t weatherId) const;
  const SceneWeatherConfig* GetSceneWeatherConfig(int32_t sceneId) const;
  // Static, so it needs no provider object to turn point text into vectors.
  static std::vector<OvyraEngine::Vector3> ParsePoint(const std::string& text);

  DictionaryContainer<SceneInfo> sceneInfos;
  // Plain pointers to scene records: the list has to be rebuilt whenever those records are
  // replaced, or it would point at freed ones.
  std::vector<const SceneInfo*> sceneListByLevel;
  DictionaryContainer<SceneMapInfo> sceneMapInfos;
  DictionaryContainer<SceneAreaData> areaDatas;
  DictionaryContainer<SceneArea> sceneAreas;
  DictionaryContainer<MaterialDesc> objectMaterialDescs;
  std::map<int32_t, std::map<int32_t, SceneAreaAloneData>> areaAloneDatas;
  // Needed because a map walks its keys in ascending order. Rows with the ids 7 and 3 come out of
  // the map as 3, 7, while this list keeps 7, 3.
  std::map<int32_t, std::vector<int32_t>> areaAloneOrder;  // ids per scene in table order
  // The position in this list is the index that GetSceneTimeName and IsSceneTimeNight take, so the
  // order of the entries matters.
  std::vector<SceneTimeDefine> times;
  std::map<int32_t, SceneWeatherDefine> weathers;
  std::map<int32_t, SceneWeatherConfig> weatherConfigs;

 private:
  OvyraEngine::Ref<CSVDocument> Table(const std::string& name, const char* missing);
};

}  // namespace OvyraExtend
