/*
 * Reads the configuration tables into records and answers lookups by name, level or type. Each
 * record type supplies a static map from column name to member, which ReadCSVRows uses to fill one
 * record per row. Load must run before the getters can find anything; a table that cannot be
 * loaded throws and ends Load, leaving the tables after it unread.
 */
#include "framework/GlobalDataProvider.h"

#include "framework/DataManager.h"
#include "framework/QualityDataType.h"
#include "engine/PlayerPrefs.h"

namespace OvyraExtend {

const CSVFieldTable<GlobalInfo>& GlobalInfo::CSVFields() {
  // Built on the first call and shared afterwards; the pointers to members let one reader fill
  // fields of different types.
  static const CSVFieldTable<GlobalInfo> f{{"Name", &GlobalInfo::Name},
                                           {"IntegerValue", &GlobalInfo::IntegerValue},
                                           {"DoubleValue", &GlobalInfo::DoubleValue},
                                           {"StringValue", &GlobalInfo::StringValue},
                                           {"BooleanValue", &GlobalInfo::BooleanValue}};
  return f;
}

const CSVFieldTable<PreLoadInfo>& PreLoadInfo::CSVFields() {
  static const CSVFieldTable<PreLoadInfo> f{{"Action", &PreLoadInfo::Action},
                                            {"Arg1", &PreLoadInfo::Arg1},
                                            {"Arg2", &PreLoadInfo::Arg2},
                                            {"Arg3", &PreLoadInfo::Arg3},
                                            {"Arg4", &PreLoadInfo::Arg4}};
  return f;
}

}  // namespace OvyraExtend

// A specialization of an OvyraEngine template cannot be defined inside OvyraExtend, hence the
// namespace is closed before it and reopened after.
const OvyraEngine::Type* OvyraEngine::TypeOfT<OvyraExtend::QualityData>::Get() {
  static const Type* t = Type::Register({"QualityData", "", kGameModule, ValueTypeRoot(), kTypeValueType, nullptr});
  return t;
}

namespace OvyraExtend {

const CSVFieldTable<QualityData>& QualityData::CSVFields() {
  static const CSVFieldTable<QualityData> f{{"Name", &QualityData::Name}, {"Quality", &QualityData::Quality}};
  return f;
}

const CSVFieldTable<QualityInfo>& QualityInfo::CSVFields() {
  static const CSVFieldTable<QualityInfo> f{{"sceneUseHighMat", &QualityInfo::sceneUseHighMat},
                                            {"actorUseHighMat", &QualityInfo::actorUseHighMat},
                                            {"sceneUseShadow", &QualityInfo::sceneUseShadow},
                                            {"showSceneEffect", &QualityInfo::showSceneEffect},
                                            {"resolutionX", &QualityInfo::resolutionX},
                                            {"antiAliasing", &QualityInfo::antiAliasing},
                                            {"normalFps", &QualityInfo::normalFps},
                                            {"highFps", &QualityInfo::highFps},
                                            {"nShowPlayers", &QualityInfo::nShowPlayers},
                                            {"nStaticBreakTime", &QualityInfo::nStaticBreakTime},
                                            {"bShowList", &QualityInfo::bShowList},
                                            {"nMaxUseEffect", &QualityInfo::nMaxUseEffect}};
  return f;
}

const CSVFieldTable<PlayFuncInfo>& PlayFuncInfo::CSVFields() {
  static const CSVFieldTable<PlayFuncInfo> f{{"nType", &PlayFuncInfo::nType},
                                             {"bIdleLongTimeAction", &PlayFuncInfo::bIdleLongTimeAction},
                                             {"nActorCompDis", &PlayFuncInfo::nActorCompDis}};
  return f;
}

namespace {
DataManager::DocRef Table(const std::string& name) {
  auto doc = DataManager::GetCSVLoader(name, false);
  // Turning null into an exception here lets callers use the document without a check.
  if (!doc) throw OvyraEngine::Exception(OvyraEngine::Format("load {0} failure", name));
  return doc;
}
}  // namespace

void GlobalDataProvider::Load() {
  // Rows are appended in file order and nothing is cleared first, so Load expects empty
  // containers.
  for (auto& r : ReadCSVRows<PreLoadInfo>(Table("configs/preload.csv"))) PreLoadInfos.push_back(std::move(r));
  // The first row of a name wins.
  for (auto& r : ReadCSVRows<GlobalInfo>(Table("configs/global.csv"))) dicGlobalInfo.try_emplace(r.Name, r);
  {
    auto doc = Table("configs/DownloadInfo.csv");
    // A missing MD5 column leaves the list empty without an error, whereas a missing file has
    // already thrown.
    if (auto col = doc->GetColumn("MD5"))
      for (int32_t i = 0; i < doc->RowCount(); ++i) DownloadInfos.push_back(col->GetString(i));
  }
  // As with the names above, try_emplace keeps the first row of a repeated nType.
  for (auto& r : ReadCSVRows<PlayFuncInfo>(Table("configs/playfunc/playFunc.csv")))
    playFuncInfos.try_emplace(r.nType, r);
  // An installed HasQualityLevel replaces the PlayerPrefs test; the two are not combined.
  bool stored = HasQualityLevel ? HasQualityLevel() : OvyraEngine::PlayerPrefs::HasKey("SETTING_QUALITY_LEVEL_NEW");
  if (!stored) {
    Qualitys = ReadCSVRows<QualityData>(Table("configs/quality.csv"));
    if (BuildQualityLevel) BuildQualityLevel(Qualitys);
    // The rows last only for the callback, which must copy whatever it wants to keep.
    Qualitys.clear();
  }
  // Row order is significant, since a level is a position in this vector.
  for (auto& r : ReadCSVRows<QualityInfo>(Table("configs/qualityInfo.csv"))) QualityInfos.push_back(r);
}

const GlobalInfo* GlobalDataProvider::GetGlobalInfo(const std::string& sName) const {
  auto it = dicGlobalInfo.find(sName);
  return it == dicGlobalInfo.end() ? nullptr : &it->second;
}

const QualityInfo* GlobalDataProvider::GetQualityInfo(int qualityInfo) const {
  // With three rows, level 1 gives index 0 and level 3 gives index 2, while 0 and 4 give null.
  if (qualityInfo < 1 || qualityInfo > static_cast<int>(QualityInfos.size())) return nullptr;
  // Points into the vector, so a later reallocation or clear of QualityInfos invalidates it; the
  // pointers from the two map lookups survive insertions.
  return &QualityInfos[qualityInfo - 1];
}

const PlayFuncInfo* GlobalDataProvider::GetPlayFuncDataInfo(int32_t nType) const {
  auto it = playFuncInfos.find(nType);
  return it == playFuncInfos.end() ? nullptr : &it->second;
}

}  // namespace OvyraExtend
