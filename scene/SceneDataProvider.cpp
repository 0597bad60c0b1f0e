/*
 * Loads the scene, map, area, material, time and weather CSV tables and answers lookups over the
 * resulting records. Load must run first; it reads areas before their properties, because a
 * property row is attached to an area already stored. Along the way it turns text columns into
 * points, typed values and colours, and links the areas of a scene to each other. Lookups mostly
 * return pointers into the provider's own records, or null when nothing matches, so callers must
 * not keep them beyond the provider's life.
 */
#include "scene/SceneDataProvider.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "framework/DataManager.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;
using OvyraEngine::Vector2;
using OvyraEngine::Vector3;

// ------------------------------------------------------------------ record fields

const CSVFieldTable<SceneInfo>& SceneInfo::CSVFields() {
  // The strings are the column names matched to members, so renaming a member is free but renaming
  // a string breaks the link to the file. The table is built on first call and then reused.
  static const CSVFieldTable<SceneInfo> f{{"nId", &SceneInfo::nId},
                                          {"sName", &SceneInfo::sName},
                                          {"sSceneFileName", &SceneInfo::sSceneFileName},
                                          {"nMapIndex", &SceneInfo::nMapIndex},
                                          {"nLevelMin", &SceneInfo::nLevelMin},
                                          {"bCameraTop", &SceneInfo::bCameraTop}};
  return f;
}

const CSVFieldTable<SceneMapInfo>& SceneMapInfo::CSVFields() {
  // allScale is left out because it is computed from these columns by GenSceneMapIndex.
  static const CSVFieldTable<SceneMapInfo> f{
      {"nIndex", &SceneMapInfo::nIndex},           {"srcMapWidth", &SceneMapInfo::srcMapWidth},
      {"srcMapHeight", &SceneMapInfo::srcMapHeight}, {"srcHeightUnit", &SceneMapInfo::srcHeightUnit},
      {"centerPosX", &SceneMapInfo::centerPosX},   {"centerPosZ", &SceneMapInfo::centerPosZ},
      {"mapScale", &SceneMapInfo::mapScale},       {"cutLeft", &SceneMapInfo::cutLeft},
      {"cutTop", &SceneMapInfo::cutTop},           {"bAllSafeArea", &SceneMapInfo::bAllSafeArea}};
  return f;
}

const CSVFieldTable<SceneAreaData>& SceneAreaData::CSVFields() {
  // Only raw columns are listed; nAreaId, points and properties are filled in by Load.
  static const CSVFieldTable<SceneAreaData> f{{"nId", &SceneAreaData::nId},         {"nSceneId", &SceneAreaData::nSceneId},
                                              {"sName", &SceneAreaData::sName},     {"fCenterX", &SceneAreaData::fCenterX},
                                              {"fCenterY", &SceneAreaData::fCenterY}, {"bRename", &SceneAreaData::bRename},
                                              {"sPoints", &SceneAreaData::sPoints}};
  return f;
}

const CSVFieldTable<SceneAreaProperty>& SceneAreaProperty::CSVFields() {
  static const CSVFieldTable<SceneAreaProperty> f{
      {"nAreaId", &SceneAreaProperty::nAreaId},       {"nPropType", &SceneAreaProperty::nPropType},
      {"sStrParam1", &SceneAreaProperty::sStrParam1}, {"sStrParam2", &SceneAreaProperty::sStrParam2},
      {"sStrParam3", &SceneAreaProperty::sStrParam3}, {"sStrParam4", &SceneAreaProperty::sStrParam4},
      {"sStrParam5", &SceneAreaProperty::sStrParam5}, {"sStrParam6", &SceneAreaProperty::sStrParam6}};
  return f;
}

const CSVFieldTable<SceneAreaAloneData>& SceneAreaAloneData::CSVFields() {
  static const CSVFieldTable<SceneAreaAloneData> f{
      {"nId", &SceneAreaAloneData::nId},           {"nSceneId", &SceneAreaAloneData::nSceneId},
      {"fCenterX", &SceneAreaAloneData::fCenterX}, {"fCenterY", &SceneAreaAloneData::fCenterY},
      {"sPoints", &SceneAreaAloneData::sPoints},   {"sBlockPoints", &SceneAreaAloneData::sBlockPoints}};
  return f;
}

const CSVFieldTable<MaterialDesc>& MaterialDesc::CSVFields() {
  using M = MaterialDesc;
  // A pointer to a member inherited from FootPrintInfo has the base class in its type, so it is
  // cast to a MaterialDesc member pointer to fit the table.
  static const CSVFieldTable<M> f{{"MaterialID", &M::MaterialID},
                                  {"footEffectId", static_cast<int32_t M::*>(&FootPrintInfo::footEffectId)},
                                  {"smokeEffectId", static_cast<int32_t M::*>(&FootPrintInfo::smokeEffectId)},
                                  {"SoundId", static_cast<int32_t M::*>(&FootPrintInfo::SoundId)},
                                  {"SoundStr", static_cast<std::string M::*>(&FootPrintInfo::SoundStr)}};
  return f;
}

const CSVFieldTable<SceneTimeDefine>& SceneTimeDefine::CSVFields() {
  static const CSVFieldTable<SceneTimeDefine> f{{"sName", &SceneTimeDefine::sName},
                                                {"nEndTime", &SceneTimeDefine::nEndTime},
                                                {"IsDark", &SceneTimeDefine::IsDark}};
  return f;
}

const CSVFieldTable<SceneWeatherDefine>& SceneWeatherDefine::CSVFields() {
  using W = SceneWeatherDefine;
  static const CSVFieldTable<W> f{{"WeatherId", &W::WeatherId},   {"sName", &W::sName},
                                  {"nBrightness", &W::nBrightness}, {"nIcon", &W::nIcon},
                                  {"nEffectId", &W::nEffectId},     {"bHideEffectAtNight", &W::bHideEffectAtNight},
                                  {"bRain", &W::bRain}};
  return f;
}

const CSVFieldTable<SceneWeatherConfig>& SceneWeatherConfig::CSVFields() {
  static const CSVFieldTable<SceneWeatherConfig> f{{"DupId", &SceneWeatherConfig::DupId},
                                                   {"bHideInUI", &SceneWeatherConfig::bHideInUI},
                                                   {"sColorDay", &SceneWeatherConfig::sColorDay},
                                                   {"sColorNight", &SceneWeatherConfig::sColorNight}};
  return f;
}

// ------------------------------------------------------------------ map geometry

namespace {

// The y of the result carries z. Turn(0, 1, 90) gives (1, 0). The work is done in double and
// narrowed only at the end to limit rounding error.
Vector2 Turn(float x, float z, float degrees) {
  const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  // About the vertical axis, left-handed: +angle turns +z towards +x.
  return Vector2(static_cast<float>(x * c + z * s), static_cast<float>(-x * s + z * c));
}

}  // namespace

// Gives map units per scene unit: a height of 1024 at mapScale 0.5 covering 256 scene units makes
// 2. Both conversions below depend on it, so it must run again if one of its inputs changes.
void SceneMapInfo::GenSceneMapIndex() { allScale = static_cast<float>(srcMapHeight) * mapScale / srcHeightUnit; }

// Moves the point relative to the map centre, turns it by -angle, scales it, then shifts it by the
// cut and by half the difference between the view and the scaled map. With allScale 2, angle 0,
// centre (100, 100), cutLeft 8, cutTop 4 and a view the size of the scaled map, scene (110, 120)
// becomes map (12, 44). The shift is subtracted in x but added in z.
void SceneMapInfo::ScenePos2MapPos(float sceneX, float sceneZ, float minWidth, float minHeight, float angle, float& mapX,
                                   float& mapZ) const {
  const Vector2 d = Turn(sceneX - centerPosX, sceneZ - centerPosZ, -angle);
  mapX = d.x * allScale - (static_cast<float>(cutLeft) + (minWidth - static_cast<float>(srcMapWidth) * mapScale) * 0.5f);
  mapZ = d.y * allScale + (static_cast<float>(cutTop) + (minHeight - static_cast<float>(srcMapHeight) * mapScale) * 0.5f);
}

// Undoes ScenePos2MapPos step by step in reverse: shift, scale, turn by +angle, add the centre.
// With the same numbers, map (12, 44) gives (8 + 12) / 2 = 10 and (44 - 4) / 2 = 20, hence scene
// (110, 120). A change to either method must be mirrored in the other.
void SceneMapInfo::MapPos2ScenePos(float mapX, float mapZ, float minWidth, float minHeight, float angle, float& sceneX,
                                   float& sceneZ) const {
  const float x =
      (static_cast<float>(cutLeft) + (minWidth - static_cast<float>(srcMapWidth) * mapScale) * 0.5f + mapX) / allScale;
  const float z =
      (mapZ - (static_cast<float>(cutTop) + (minHeight - static_cast<float>(srcMapHeight) * mapScale) * 0.5f)) / allScale;
  const Vector2 d = Turn(x, z, angle);
  sceneX = d.x + centerPosX;
  sceneZ = d.y + centerPosZ;
}

// ------------------------------------------------------------------ parsing

namespace {

// Empty parts are dropped, so "a||b" gives two parts and an empty string gives none.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep))
    if (!part.empty()) out.push_back(part);
  return out;
}

bool Number(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  // The whole string must be used up, which rejects "12x"; errno catches values out of range, and
  // isfinite catches the "inf" and "nan" that strtod accepts.
  return *end == '\0' && errno == 0 && std::isfinite(v);
}

// A decimal parameter of a property: empty reads as 0; malformed or out of the field's range
// is logged and 0.
template <class T>
T Param(const std::string& s, const SceneAreaProperty& row) {
  if (s.empty()) return T{};
  char* end = nullptr;
  errno = 0;
  if constexpr (std::is_floating_point_v<T>) {
    double v = std::strtod(s.c_str(), &end);
    if (*end == '\0' && errno == 0 && std::isfinite(v)) return static_cast<T>(v);
  } else {
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The lower bound is checked first, so a negative v that gets past it fits T and skips the
    // unsigned comparison, where it would turn into a huge number. For uint8_t, "255" passes while
    // "256" and "-1" are logged and read as 0. "1.5" also fails, since parsing stops at the point.
    if (*end == '\0' && errno == 0 && v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
        (v < 0 || static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(std::numeric_limits<T>::max())))
      return static_cast<T>(v);
  }
  Debug::LogError(Format("sceneAreaProps.csv: area {0} type {1} has a malformed value \"{2}\"", row.nAreaId, row.nPropType, s));
  return T{};
}

// Which text parameters are read, and as what type, depends on nPropType. Load checks the type's
// range before calling this; types without a case keep the value they were constructed with.
void ParseValue(SceneAreaProperty& p) {
  auto& v = p.value;
  switch (static_cast<SceneAreaPropertyType>(p.nPropType)) {
    case SceneAreaPropertyType::eSafe:
    case SceneAreaPropertyType::eBattleMode:
    case SceneAreaPropertyType::ePKValue:
      v.n = Param<int32_t>(p.sStrParam1, p);
      break;
    case SceneAreaPropertyType::eRevived:
      // This type takes no parameter; the row's presence is the whole setting, recorded as 1.
      v.n = 1;
      break;
    case SceneAreaPropertyType::eRevivedRule:
      v.revivedRule.enableLocal = Param<uint8_t>(p.sStrParam1, p);
      v.revivedRule.consumeType = Param<int16_t>(p.sStrParam2, p);
      v.revivedRule.consumeCount = Param<uint32_t>(p.sStrParam3, p);
      v.revivedRule.disableSafe = Param<uint8_t>(p.sStrParam4, p);
      v.revivedRule.callbackId = Param<uint8_t>(p.sStrParam5, p);
      break;
    case SceneAreaPropertyType::eCityPoint:
      v.cityPoint.sceneId = Param<int16_t>(p.sStrParam1, p);
      v.cityPoint.posX = Param<float>(p.sStrParam2, p);
      v.cityPoint.posY = Param<float>(p.sStrParam3, p);
      break;
    case SceneAreaPropertyType::eSceneBGM:
      v.bgm = p.sStrParam1;
      break;
    case SceneAreaPropertyType::eTranfer:
      v.transferLimit.enableLoadProcess = Param<uint8_t>(p.sStrParam1, p);
      v.transferLimit.enableTransfer = Param<uint8_t>(p.sStrParam2, p);
      break;
    default:
      break;
  }
}

bool HexColour(const std::string& s, OvyraEngine::Color& c) {
  // The digits are checked beforehand because strtoul would also take spaces, a sign or a 0x
  // prefix. At most 8 digits keeps the value within 32 bits.
  if (s.empty() || s.size() > 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
  // "FF8000" gives red 1, green 128 / 255 = 0.502 and blue 0. With 8 digits the top two are
  // ignored, as alpha is fixed at 1. Shorter text fills from the right, so "FF" is pure blue.
  c = OvyraEngine::Color(static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(v & 0xFF) / 255.0f, 1.0f);
  return true;
}

}  // namespace

// "1;2|3;4" gives (1, 0, 2) and (3, 0, 4): the second number is z, and y stays 0 because the
// tables hold ground positions. Pairs that do not parse are left out. The indices in sBlockPoints
// count positions in the list returned here.
std::vector<Vector3> SceneDataProvider::ParsePoint(const std::string& text) {
  std::vector<Vector3> points;
  for (const auto& part : Split(text, '|')) {
    const auto xy = Split(part, ';');
    double a, b;
    if (xy.size() == 2 && Number(xy[0], a) && Number(xy[1], b))
      points.emplace_back(static_cast<float>(a), 0.0f, static_cast<float>(b));
  }
  return points;
}

// ------------------------------------------------------------------ loading

Ref<CSVDocument> SceneDataProvider::Table(const std::string& name, const char* missing) {
  auto doc = DataManager::GetCSVLoader(name, false);
  // A table that cannot be had ends the whole load with an exception, unlike a bad row, which is
  // logged and skipped or given a default. Without its own message the text names the file.
  if (!doc) throw OvyraEngine::Exception(missing ? std::string(missing) : Format("load {0} failure", name));
  return doc;
}

void SceneDataProvider::Load() {
  std::vector<uint32_t> sceneOrder;
  for (auto& row : ReadCSVRows<SceneInfo>(Table("configs/scene/scene.csv", nullptr))) {
    const auto id = static_cast<uint32_t>(row.nId);
    // Notes an id only on its first appearance, so a repeated scene row does not put the scene
    // into the level list twice.
    if (!sceneInfos.Get(id)) sceneOrder.push_back(id);
    sceneInfos.Set(id, std::move(row));
  }
  sceneListByLevel.clear();
  // The pointers are gathered after the last row is stored, so each refers to the record the table
  // ends up with.
  for (uint32_t id : sceneOrder) sceneListByLevel.push_back(sceneInfos.Get(id));
  // The stable sort keeps file order among scenes of equal level: levels 10, 1, 10 become 1, then
  // the two 10s in their original order.
  std::stable_sort(sceneListByLevel.begin(), sceneListByLevel.end(),
                   [](const SceneInfo* a, const SceneInfo* b) { return a->nLevelMin < b->nLevelMin; });

  for (auto& row : ReadCSVRows<SceneMapInfo>(Table("configs/scene/sceneMap.csv", nullptr))) {
    // Must come before the row is stored, since the stored copy is what the map conversions read.
    row.GenSceneMapIndex();
    sceneMapInfos.Set(static_cast<uint32_t>(row.nIndex), std::move(row));
  }

  for (auto& row : ReadCSVRows<SceneAreaData>(Table("configs/scene/sceneArea.csv", "load sceneArea.csv exception"))) {
    row.nAreaId = row.nId;
    row.points = ParsePoint(row.sPoints);
    const auto id = static_cast<uint32_t>(row.nId);
    if (areaDatas.Get(id)) {
      Debug::LogError(Format("sceneArea.csv: area {0} repeated; the first row stays", row.nId));
      continue;
    }
    // Read out before the row is moved into areaDatas. From then on the stored record is used,
    // because the scene's list needs a lasting address and not the loop's row.
    const int32_t scene = row.nSceneId;
    areaDatas.Set(id, std::move(row));
    SceneAreaData* stored = areaDatas.Get(id);
    SceneArea* sa = sceneAreas.Get(static_cast<uint32_t>(scene));
    if (!sa) {
      // The first area read for a scene becomes its default area, so the order of rows in
      // sceneArea.csv matters.
      sceneAreas.Set(static_cast<uint32_t>(scene), SceneArea{scene, {}, stored});
      sa = sceneAreas.Get(static_cast<uint32_t>(scene));
    }
    sa->areas.push_back(stored);
  }

  for (auto& row :
       ReadCSVRows<SceneAreaProperty>(Table("configs/scene/sceneAreaProps.csv", "load sceneAreaProps.csv execption"))) {
    SceneAreaData* area = areaDatas.Get(static_cast<uint32_t>(row.nAreaId));
    // The type is used as an index into the area's property slots, so both ends of its range are
    // checked before anything is parsed.
    if (!area || row.nPropType < 0 || row.nPropType >= static_cast<int32_t>(SceneAreaPropertyType::eCount)) {
      Debug::LogError(Format("sceneAreaProps.csv: a row of area {0} type {1} names no known area or type; skipped",
                             row.nAreaId, row.nPropType));
      continue;
    }
    ParseValue(row);
    // A later row with the same area and type replaces the earlier one, unlike the tables where
    // the first row stays.
    area->properties[static_cast<size_t>(row.nPropType)] = std::make_shared<const SceneAreaProperty>(std::move(row));
    // What the scene's default area holds by now fills this area's empty slots.
    const SceneArea* sa = sceneAreas.Get(static_cast<uint32_t>(area->nSceneId));
    // Inherited slots share the default area's object, which is why it is const. If the default
    // area has type 1 and this area gets a row of type 3, slot 1 is filled from the default; a
    // later type 1 row for this area then replaces it without touching the default's.
    const SceneAreaData* def = sa ? sa->defaultArea : nullptr;
    if (def && def != area)
      for (size_t t = 0; t < area->properties.size(); ++t)
        if (!area->properties[t] && def->properties[t]) area->properties[t] = def->properties[t];
  }

  for (auto& row :
       ReadCSVRows<MaterialDesc>(Table("configs/scene/objectMaterialDesc.csv", "load objectMaterialDesc.csv execption"))) {
    // SoundId 42 gives "00042.wav"; with SoundId 0 the text from the SoundStr column stands.
    if (row.SoundId != 0) row.SoundStr = Format("{0:00000}.wav", row.SoundId);
    objectMaterialDescs.Set(row.MaterialID, std::move(row));
  }

  for (auto& row : ReadCSVRows<SceneAreaAloneData>(
           Table("configs/scene/sceneAreaAlone.csv", "load sceneAreaAlone.csv exception"))) {
    // This creates the scene's entry even if the row is then skipped, so a scene can be present
    // here with no areas and no entry in areaAloneOrder.
    auto& scene = areaAloneDatas[row.nSceneId];
    row.points = ParsePoint(row.sPoints);
    if (scene.count(row.nId)) {
      Debug::LogError(Format("sceneAreaAlone.csv: alone area {0} of scene {1} repeated; the first row stays", row.nId,
                             row.nSceneId));
      continue;
    }
    // GetSceneAreaAloneList indexes points 1 and 3 without a check of its own and relies on this
    // test.
    if (row.points.size() < 4) {
      // The area's box takes its second and fourth points.
      Debug::LogError(Format("sceneAreaAlone.csv: alone area {0} of scene {1} has {2} points, fewer than 4; skipped",
                             row.nId, row.nSceneId, row.points.size()));
      continue;
    }
    for (const auto& part : Split(row.sBlockPoints, '|')) {
      const auto ab = Split(part, ';');
      double a, b;
      // The limit of 2e9 keeps the conversion to int32_t in range, as converting a larger double
      // is undefined. Fractions are cut off. Indices are added two at a time, so the list keeps an
      // even length; whether they name existing points is checked at lookup.
      if (ab.size() == 2 && Number(ab[0], a) && Number(ab[1], b) && std::fabs(a) < 2e9 && std::fabs(b) < 2e9) {
        row.blockPointIndices.push_back(static_cast<int32_t>(a));
        row.blockPointIndices.push_back(static_cast<int32_t>(b));
      }
    }
    // Keeps the file order of the areas for GetSceneAreaAloneList. Each id goes into both
    // containers together, so an id in the order list can be found in the map.
    areaAloneOrder[row.nSceneId].push_back(row.nId);
    scene.emplace(row.nId, std::move(row));
  }

  // Times have no id column; a row's position in the file is the index that GetSceneTimeName and
  // IsSceneTimeNight take.
  for (auto& row :
       ReadCSVRows<SceneTimeDefine>(Table("configs/weather/time_define.csv", "load weather/time_define.csv execption")))
    times.push_back(std::move(row));

  for (auto& row : ReadCSVRows<SceneWeatherDefine>(
           Table("configs/weather/weather_define.csv", "load weather/weather_define.csv execption"))) {
    if (weathers.count(row.WeatherId)) {
      Debug::LogError(Format("weather_define.csv: weather {0} repeated; the first row stays", row.WeatherId));
      continue;
    }
    weathers.emplace(row.WeatherId, std::move(row));
  }

  for (auto& row : ReadCSVRows<SceneWeatherConfig>(
           Table("configs/weather/scene_weather.csv", "load weather/scene_weather.csv execption"))) {
    if (weatherConfigs.count(row.DupId)) {
      Debug::LogError(Format("scene_weather.csv: scene {0} repeated; the first row stays", row.DupId));
      continue;
    }
    // Pairs each text with the colour it fills so that day and night share one check. Empty text
    // also counts as not hexadecimal and gives white.
    for (auto [text, colour] : {std::pair{&row.sColorDay, &row.colorDay}, std::pair{&row.sColorNight, &row.colorNight}})
      if (!HexColour(*text, *colour)) {
        Debug::LogError(Format("scene_weather.csv: scene {0} colour \"{1}\" is not hexadecimal; white", row.DupId, *text));
        *colour = OvyraEngine::Color(1, 1, 1, 1);
      }
    weatherConfigs.emplace(row.DupId, std::move(row));
  }
}

// ------------------------------------------------------------------ lookups

const SceneMapInfo* SceneDataProvider::GetSceneMapInfo(int32_t sceneId) const {
  // Goes through the scene's nMapIndex, so several scenes can share one map; null if either the
  // scene or the map is unknown.
  const SceneInfo* s = GetSceneInfo(sceneId);
  return s ? sceneMapInfos.Get(static_cast<uint32_t>(s->nMapIndex)) : nullptr;
}

// index is the area's position within its scene in file order, not its id; index 0 is the scene's
// default area.
const SceneAreaData* SceneDataProvider::GetSceneAreaData(int32_t sceneId, int32_t index) const {
  const SceneArea* sa = sceneAreas.Get(static_cast<uint32_t>(sceneId));
  if (!sa || index < 0 || static_cast<size_t>(index) >= sa->areas.size()) return nullptr;
  return sa->areas[static_cast<size_t>(index)];
}

namespace {
const SceneAreaProperty* PropertyOf(const SceneAreaData* area, int32_t type) {
  if (!area || type < 0 || type >= static_cast<int32_t>(SceneAreaPropertyType::eCount)) return nullptr;
  const auto& p = area->properties[static_cast<size_t>(type)];
  // Only the type is compared. A property inherited from the default area passes too, and its
  // nAreaId still names the default area.
  return p && p->nPropType == type ? p.get() : nullptr;
}
}  // namespace

const SceneAreaProperty* SceneDataProvider::GetSceneAreaDataProperty(int32_t areaId, int32_t type) const {
  return PropertyOf(GetSceneAreaData(areaId), type);
}

const SceneAreaProperty* SceneDataProvider::GetSceneAreaDataProperty(int32_t sceneId, int32_t index, int32_t type) const {
  return PropertyOf(GetSceneAreaData(sceneId, index), type);
}

// An unknown scene gives nullopt, while a known scene with no area of this type gives an empty
// list. Areas that inherited the property are included.
std::optional<std::vector<const SceneAreaData*>> SceneDataProvider::GetSceneAreaTypeData(int32_t sceneId,
                                                                                        int32_t type) const {
  const SceneArea* sa = sceneAreas.Get(static_cast<uint32_t>(sceneId));
  if (!sa) return std::nullopt;
  std::vector<const SceneAreaData*> out;
  for (const SceneAreaData* a : sa->areas)
    if (PropertyOf(a, type)) out.push_back(a);
  return out;
}

Vector2 SceneDataProvider::GetSceneAreaCenter(int32_t sceneId, int32_t index) const {
  const SceneAreaData* a = GetSceneAreaData(sceneId, index);
  return a ? Vector2(a->fCenterX, a->fCenterY) : Vector2(0, 0);
}

// The three outputs run in parallel, one entry per edge. They are cleared first, so an unknown
// scene or area leaves them empty rather than holding a previous answer.
void SceneDataProvider::GetSceneAreaAloneBlocks(int32_t sceneId, int32_t areaId, std::vector<Vector3>& centres,
                                                std::vector<Vector3>& directions, std::vector<float>& lengths) const {
  centres.clear();
  directions.clear();
  lengths.clear();
  auto s = areaAloneDatas.find(sceneId);
  if (s == areaAloneDatas.end()) return;
  auto a = s->second.find(areaId);
  if (a == s->second.end()) return;
  const auto& pts = a->second.points;
  const auto& idx = a->second.blockPointIndices;
  for (size_t i = 0; i + 1 < idx.size(); i += 2) {
    // The negative test comes before the casts, since a negative index would become a huge
    // unsigned one. A pair with a bad index is skipped and the remaining edges are still returned.
    if (idx[i] < 0 || idx[i + 1] < 0 || static_cast<size_t>(idx[i]) >= pts.size() ||
        static_cast<size_t>(idx[i + 1]) >= pts.size())
      continue;
    const Vector3 p = pts[static_cast<size_t>(idx[i])], q = pts[static_cast<size_t>(idx[i + 1])];
    const Vector3 d = q - p;
    const float len = d.magnitude();
    // Two indices at the same spot give length 0, and this avoids dividing by it; the direction is
    // then the zero vector.
    const Vector3 unit = len > 0 ? d * (1.0f / len) : Vector3(0, 0, 0);
    centres.push_back((p + q) * 0.5f);
    // The cross product with the up axis is the horizontal normal of the edge. An edge from (0, 0,
    // 0) to (10, 0, 0) has centre (5, 0, 0), length 10 and direction (0, 0, 1), so a wall facing
    // that way lies along the edge.
    directions.push_back(Vector3::Cross(unit, Vector3(0, 1, 0)));
    lengths.push_back(len);
  }
}

// Returns each alone area as an upright box aligned to the axes, in file order, taking points 1
// and 3 as opposite corners.
void SceneDataProvider::GetSceneAreaAloneList(int32_t sceneId, std::vector<Vector3>& centres,
                                              std::vector<Vector3>& halfExtents) const {
  centres.clear();
  halfExtents.clear();
  auto s = areaAloneDatas.find(sceneId);
  auto order = areaAloneOrder.find(sceneId);
  // Both are checked because a scene whose rows were all skipped has an entry in areaAloneDatas
  // but none in areaAloneOrder.
  if (s == areaAloneDatas.end() || order == areaAloneOrder.end()) return;
  for (int32_t id : order->second) {
    const auto& pts = s->second.at(id).points;
    const Vector3 a = pts[1], b = pts[3];
    // Lifting the centre by 11 with a half height of 11 makes the box span y 0 to 22. Corners (0,
    // 0, 0) and (20, 0, 10) give centre (10, 11, 5) and half extents (10, 11, 5). The absolute
    // values below let the corners come in either order.
    centres.push_back((a + b) * 0.5f + Vector3(0, 11, 0));
    halfExtents.emplace_back(std::fabs(b.x - a.x) / 2, 11.0f, std::fabs(b.z - a.z) / 2);
  }
}

std::string SceneDataProvider::GetSceneTimeName(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < times.size() ? times[static_cast<size_t>(index)].sName : std::string();
}

bool SceneDataProvider::IsSceneTimeNight(int32_t index) const {
  // An index outside the table counts as not night.
  return index >= 0 && static_cast<size_t>(index) < times.size() && times[static_cast<size_t>(index)].IsDark;
}

std::optional<std::string> SceneDataProvider::SceneFileOf(int32_t sceneId) {
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  const SceneInfo* info = p ? p->GetSceneInfo(sceneId) : nullptr;
  // nullopt covers both a provider that is not set and an unknown scene; a scene whose file name
  // is blank still returns a string.
  if (!info) return std::nullopt;
  return info->sSceneFileName;
}

const SceneWeatherDefine* SceneDataProvider::GetSceneWeatherDefine(int32_t weatherId) const {
  auto it = weathers.find(weatherId);
  return it == weathers.end() ? nullptr : &it->second;
}

const SceneWeatherConfig* SceneDataProvider::GetSceneWeatherConfig(int32_t sceneId) const {
  // Keyed by the DupId column; scenes without a row get null, so callers need a default of their
  // own.
  auto it = weatherConfigs.find(sceneId);
  return it == weatherConfigs.end() ? nullptr : &it->second;
}

}  // namespace OvyraExtend
