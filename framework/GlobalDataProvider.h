#pragma once
// The game-wide tables: tuning values by key (global.csv), the preload action list, the
// background download list, play functions and the device-quality tables.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/IBaseProvider.h"
#include "interop/CSVDocument.h"

namespace OvyraExtend {

struct GlobalInfo {
  std::string Name;
  int32_t IntegerValue = 0;
  double DoubleValue = 0;  // a 32-bit float cell widened
  std::string StringValue;
  bool BooleanValue = false;
  static const CSVFieldTable<GlobalInfo>& CSVFields();
};

struct PreLoadInfo {
  std::string Action, Arg1, Arg2, Arg3, Arg4;
  static const CSVFieldTable<PreLoadInfo>& CSVFields();
};

struct QualityData {
  std::string Name;
  int32_t Quality = 0;
  static const CSVFieldTable<QualityData>& CSVFields();
};

struct QualityInfo {
  bool sceneUseHighMat = false;
  bool actorUseHighMat = false;
  bool sceneUseShadow = false;
  bool showSceneEffect = false;
  // A column missing from the file leaves these.
  uint16_t resolutionX = 1280;
  uint8_t antiAliasing = 0;
  uint8_t normalFps = 30;
  uint8_t highFps = 30;
  int32_t nShowPlayers = 20;
  uint16_t nStaticBreakTime = 5;
  bool bShowList = false;
  uint16_t nMaxUseEffect = 1000;
  static const CSVFieldTable<QualityInfo>& CSVFields();
};

struct PlayFuncInfo {
  int32_t nType = 0;
  bool bIdleLongTimeAction = false;
  float nActorCompDis = 0;  // thousandths
  static const CSVFieldTable<PlayFuncInfo>& CSVFields();
};

class GlobalDataProvider : public IBaseProvider {
 public:
  void Load() override;
  void Build() override {}

  // Exact, case-sensitive; null when there is no row.
  const GlobalInfo* GetGlobalInfo(const std::string& sName) const;
  // Level k (1-based) is row k; null outside 1..rows.
  const QualityInfo* GetQualityInfo(int qualityInfo) const;
  const PlayFuncInfo* GetPlayFuncDataInfo(int32_t nType) const;

  std::vector<PreLoadInfo> PreLoadInfos;
  std::vector<QualityData> Qualitys;
  std::vector<QualityInfo> QualityInfos;
  std::unordered_map<std::string, GlobalInfo> dicGlobalInfo;
  std::vector<std::string> DownloadInfos;
  std::map<int32_t, PlayFuncInfo> playFuncInfos;

  // The settings manager's quality choice (fx/), installed by the composition root. Unset,
  // a level counts as stored when the settings key exists, and the rules are only handed over.
  static inline std::function<bool()> HasQualityLevel;
  static inline std::function<void(const std::vector<QualityData>&)> BuildQualityLevel;
};

// Every row of a table as records, columns matched by field name. Throws when the table
// cannot be loaded (GetCSVLoader has logged which).
template <class T>
std::vector<T> ReadCSVRows(const OvyraEngine::Ref<CSVDocument>& doc) {
  std::vector<T> rows;
  auto f = CSVDocument::CSVDataReader<T>::Build(doc);
  rows.reserve(doc->RowCount());
  for (int32_t r = 0; r < doc->RowCount(); ++r) rows.push_back(f.Parse(doc, r));
  return rows;
}

}  // namespace OvyraExtend
