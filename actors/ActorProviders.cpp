/*
 * Fills in-memory lookup tables from CSV files and answers queries from them. Each CSVFields list
 * ties column names to record members; ReadTableRows hands finished records to a callback, which
 * files them under their id, or for item models in a sorted vector. Most loads first drop the old
 * rows, so a reload starts from nothing, while language files refuse to be loaded twice. Lookups
 * return null for an unknown key and otherwise a pointer into the provider's own container, so
 * callers should fetch it again after a reload.
 */
#include "actors/ActorProviders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "actors/TableRows.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "engine/core/ProcessState.h"
#include "framework/Util.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

namespace {
// A numeric cell as a double; 0 for a missing column or a text cell.
double CellNumber(const Ref<CSVDocument::Column>& c, int32_t r) {
  if (!c) return 0;
  return std::visit(
      [](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        // A bool cell counts as arithmetic too and becomes 1 or 0, which is what the bInitInActive
        // test in loadSceneTrigger relies on.
        if constexpr (std::is_arithmetic_v<V>)
          return static_cast<double>(v);
        else
          return 0;
      },
      c->GetValue(r));
}
}  // namespace

const CSVFieldTable<LangDataDefine::LanguageData>& LangDataDefine::LanguageData::CSVFields() {
  // Built on the first call and shared from then on. The strings must match the column headers of
  // the table, not just the member names.
  static const CSVFieldTable<LanguageData> t = {{"nIndex", &LanguageData::nIndex}, {"sString", &LanguageData::sString}};
  return t;
}

// Nothing is cleared here, so a second Load logs an error for each number and keeps the texts
// already held.
void LangDataProvider::Load() {
  loadLanguage(3);
  loadLanguage(8);
}

void LangDataProvider::loadLanguage(uint32_t n) {
  if (langFiles.count(n)) {
    Debug::LogError(Format("LangDataProvider: language file {0} is loaded already", n));
    return;
  }
  // The number 3 gives "configs/lang/Lang3.csv", which has to be one of the names handed to the
  // TableProvider constructor.
  std::string name = Format("configs/lang/Lang{0}.csv", n);
  LangDataDefine file;
  ReadTableRows<LangDataDefine::LanguageData>(LoadTable(name), name.c_str(), [&](LangDataDefine::LanguageData d) {
    uint32_t index = d.nIndex;
    file.Set(index, std::move(d));
  });
  // The file is registered only after its last row. If reading throws, the number stays unloaded
  // and loadLanguage can be called for it again.
  langFiles.emplace(n, std::move(file));
}

const CSVFieldTable<MilitaryDataDefine>& MilitaryDataDefine::CSVFields() {
  static const CSVFieldTable<MilitaryDataDefine> t = {{"nId", &MilitaryDataDefine::nId},
                                                      {"sName", &MilitaryDataDefine::sName}};
  return t;
}

void MilitaryDataProvider::Load() {
  TableProvider::Load();
  militaryInfos.Clear();
  const char* name = "configs/militaryrank/militaryRank.csv";
  ReadTableRows<MilitaryDataDefine>(GetTable(name), name, [&](MilitaryDataDefine d) {
    // The key is copied out before the record is given away, so it never depends on a moved-from
    // object.
    uint32_t id = d.nId;
    militaryInfos.Set(id, std::move(d));
  });
}

const CSVFieldTable<LineData>& LineData::CSVFields() {
  static const CSVFieldTable<LineData> t = {{"Id", &LineData::Id},
                                            {"AssetBundleName", &LineData::AssetBundleName},
                                            {"AssetName", &LineData::AssetName},
                                            {"sStartAttachPosName", &LineData::sStartAttachPosName},
                                            {"sEndAttachPosName", &LineData::sEndAttachPosName},
                                            {"nDisplacement", &LineData::nDisplacement},
                                            {"nCount", &LineData::nCount}};
  return t;
}

void LineDataProvider::Load() {
  TableProvider::Load();
  dicLineData.clear();
  // Lives for one load only, so a reload warns afresh. With Id 7 on three rows, the second row
  // warns, the third is silent because insert reports it as known, and the third row is the one
  // kept.
  std::set<uint16_t> reported;
  ReadTableRows<LineData>(GetTable("configs/line/line.csv"), "configs/line/line.csv", [&](LineData d) {
    // The later row wins; the clash is reported once per id.
    if (dicLineData.count(d.Id) && reported.insert(d.Id).second)
      Debug::LogWarning(Format("LineDataProvider: Id {0} appears more than once; the last row is used", d.Id));
    // std::move is only a cast here; the contents leave d in the assignment, after d.Id has served
    // as the key.
    dicLineData[d.Id] = std::move(d);
  });
}

const LineData* LineDataProvider::GetLineData(uint16_t id) const {
  auto it = dicLineData.find(id);
  return it == dicLineData.end() ? nullptr : &it->second;
}

void NPCDataProvider::Load() {
  TableProvider::Load();
  loadNpcRows();
  loadSceneTrigger(GetTable("configs/scene/sceneTrigger.csv"));
}

void NPCDataProvider::loadSceneTrigger(const Ref<CSVDocument>& doc) {
  dicSceneTrigger.clear();
  // The map is emptied before this test, so without a table there are no triggers rather than
  // stale ones.
  if (!doc) return;
  auto col = [&](const char* n) { return doc->GetColumn(n); };
  // Columns are looked up once, before the loop. A missing one stays null and reads as 0 through
  // CellNumber, or as an empty text for sData, so it does not stop the load.
  auto cId = col("nId"), cScene = col("nSceneId"), cX = col("fPosX"), cZ = col("fPosZ"), cW = col("fWidth"),
       cH = col("fHeight"), cData = col("sData"), cRes = col("nShowRes"), cDir = col("fDirDeg"),
       cInactive = col("bInitInActive");
  auto num = CellNumber;
  for (int32_t r = 0; r < doc->RowCount(); ++r) {
    TriggerInfo t;
    // A double holds every 32-bit integer exactly, so ids lose nothing on the way through
    // CellNumber.
    t.nId = static_cast<int32_t>(num(cId, r));
    t.nSceneId = static_cast<int32_t>(num(cScene, r));
    t.SetRect(static_cast<float>(num(cX, r)), static_cast<float>(num(cZ, r)), static_cast<float>(num(cW, r)),
              static_cast<float>(num(cH, r)));
    // This has to come before the dataType test below: the loop never assigns dataType itself, and
    // SetJumpData is given no text to work on.
    t.SetData(cData ? cData->GetString(r) : std::string());
    t.nShowRes = static_cast<uint16_t>(num(cRes, r));
    t.fDirDeg = static_cast<float>(num(cDir, r));
    t.bDisableOnInit = num(cInactive, r) != 0;
    std::string why;
    if (t.dataType == 4 && !t.SetJumpData(why)) {
      // A half-read jump would throw the player at made-up points.
      Debug::LogError(Format("sceneTrigger row {0}: {1}; the row is left out", t.nId, why));
      continue;
    }
    // Triggers keep their table order within a scene, and rows sharing an nId are all kept.
    dicSceneTrigger[t.nSceneId].push_back(std::move(t));
  }
}

const CSVFieldTable<WujiangInfo>& WujiangInfo::CSVFields() {
  static const CSVFieldTable<WujiangInfo> t = {
      {"nId", &WujiangInfo::nId}, {"nMonsterId", &WujiangInfo::nMonsterId}, {"nHeadIcon", &WujiangInfo::nHeadIcon}};
  return t;
}

const CSVFieldTable<WujiangStar>& WujiangStar::CSVFields() {
  static const CSVFieldTable<WujiangStar> t = {{"Id", &WujiangStar::Id},
                                               {"Star", &WujiangStar::Star},
                                               {"nDescEffectId", &WujiangStar::nDescEffectId},
                                               {"sDescEffectBone", &WujiangStar::sDescEffectBone}};
  return t;
}

void WujiangDataProvider::Load() {
  TableProvider::Load();
  wujiangInfos.Clear();
  const char* name = "configs/wujiangclient/wujiang.csv";
  ReadTableRows<WujiangInfo>(GetTable(name), name, [&](WujiangInfo w) {
    uint32_t id = w.nId;
    wujiangInfos.Set(id, std::move(w));
  });
}

// Load does not fill the star rows; they need this separate call, which asks DataManager for the
// table directly.
void WujiangDataProvider::loadSceneWujiangStarData() {
  const char* name = "configs/wujiangclient/wj_star.csv";
  Ref<CSVDocument> doc = DataManager::GetCSVLoader(name, false);
  if (!doc) throw OvyraEngine::Exception("load wj_star.csv exception");
  // Cleared only once the table is in hand, so a failed fetch leaves the earlier stars in place.
  wujiangStars.clear();
  ReadTableRows<WujiangStar>(doc, name, [&](WujiangStar w) {
    uint32_t id = w.Id, star = w.Star;
    // For a repeated pair of id and star the later row overwrites the earlier one.
    wujiangStars[id][star] = std::move(w);
  });
}

const WujiangStar* WujiangDataProvider::FindWujiangStarData(uint32_t id, uint32_t star) const {
  auto it = wujiangStars.find(id);
  if (it == wujiangStars.end()) return nullptr;
  auto s = it->second.find(star);
  return s == it->second.end() ? nullptr : &s->second;
}

const CSVFieldTable<ItemTypeModelInfo>& ItemTypeModelInfo::CSVFields() {
  static const CSVFieldTable<ItemTypeModelInfo> t = {
      {"nType", &ItemTypeModelInfo::nType},     {"nQuality", &ItemTypeModelInfo::nQuality},
      {"nModelId", &ItemTypeModelInfo::nModelId}, {"nScale", &ItemTypeModelInfo::nScale},
      {"nHeight", &ItemTypeModelInfo::nHeight},   {"nEffectId", &ItemTypeModelInfo::nEffectId}};
  return t;
}

namespace {
// The one ordering shared by loading, inserting and searching; changing it in one place only would
// break the binary searches. Two rows count as equal when neither comes before the other. For
// example, type 10205 quality 2 precedes type 10205 quality 4, which precedes type 10300 quality
// 0.
bool ItemModelBefore(const ItemTypeModelInfo& a, const ItemTypeModelInfo& b) {
  return a.nType != b.nType ? a.nType < b.nType : a.nQuality < b.nQuality;
}
}  // namespace

void ItemDataProvider::Load() {
  TableProvider::Load();
  itemTypeModels.clear();
  const char* name = "configs/itemclient/itemTypeModel.csv";
  std::vector<ItemTypeModelInfo> rows;
  ReadTableRows<ItemTypeModelInfo>(GetTable(name), name, [&](ItemTypeModelInfo r) { rows.push_back(std::move(r)); });
  // The sort must be stable: rows with equal keys have to stay in file order for the last one to
  // win below.
  std::stable_sort(rows.begin(), rows.end(), ItemModelBefore);
  // Of rows with the same type and quality the last in the file stays.
  for (auto& r : rows) {
    // After sorting, the last kept row can never come after r, so "not before" means equal. Rows A
    // (100, 1), B (100, 1) and C (100, 2) leave B and C.
    if (!itemTypeModels.empty() && !ItemModelBefore(itemTypeModels.back(), r))
      itemTypeModels.back() = std::move(r);
    else
      itemTypeModels.push_back(std::move(r));
  }
}

void ItemDataProvider::SetItemModelInfo(ItemTypeModelInfo row) {
  // Finds the first row that does not come before the new one. That is either its equal, which is
  // replaced, or the place where inserting keeps the order. An insert may move the whole vector,
  // so pointers from GetItemModelInfo do not outlive it.
  auto at = std::lower_bound(itemTypeModels.begin(), itemTypeModels.end(), row, ItemModelBefore);
  if (at != itemTypeModels.end() && !ItemModelBefore(row, *at))
    *at = std::move(row);
  else
    itemTypeModels.insert(at, std::move(row));
}

const ItemTypeModelInfo* ItemDataProvider::GetItemModelInfo(uint16_t configType, uint32_t id) const {
  uint32_t typePart = 0, equipPart = 0;
  uint16_t quality = 0;
  if (configType == 1) {
    const Util::ScriptArgs arg{OvyraEngine::Box(id)};
    auto first = [&](const char* fn) { return ScriptAnswers::At(ScriptAnswers::Values(Util::PCallMethod("", fn, arg)), 0); };
    typePart = ScriptAnswers::ToUInt16(first("GetItemType"));
    quality = ScriptAnswers::ToUInt16(first("GetItemQuality"));
    // The equipment part is asked for only when the scripts call the item equipment; otherwise it
    // stays 0.
    if (ScriptAnswers::ToBool(first("ItemIsEquip"))) equipPart = ScriptAnswers::ToUInt16(first("GetEquipNType"));
  }
  // Kind 1, type 2 and part 5 give 10205; kind 3 gives 30000. Type and part must stay below 100 to
  // remain distinct: type 2 with part 105 and type 3 with part 5 would both give 10305.
  const uint32_t key = static_cast<uint32_t>(configType) * 10000u + typePart * 100u + equipPart;
  ItemTypeModelInfo probe;
  probe.nType = key;
  probe.nQuality = quality;
  auto at = std::lower_bound(itemTypeModels.begin(), itemTypeModels.end(), probe, ItemModelBefore);
  // lower_bound also stops at the next larger row when there is no exact match, so the reversed
  // comparison is needed to tell a hit from a neighbour.
  return at == itemTypeModels.end() || ItemModelBefore(probe, *at) ? nullptr : &*at;
}

const CSVFieldTable<CollectionInfo>& CollectionInfo::CSVFields() {
  static const CSVFieldTable<CollectionInfo> t = {
      {"nId", &CollectionInfo::nId},           {"sName", &CollectionInfo::sName},
      {"nModelId", &CollectionInfo::nModelId}, {"nHeight", &CollectionInfo::nHeight},
      {"nScale", &CollectionInfo::nScale},     {"nSceneId", &CollectionInfo::nSceneId},
      {"nPosX", &CollectionInfo::nPosX},       {"nPosZ", &CollectionInfo::nPosZ},
      {"nShowTaskId", &CollectionInfo::nShowTaskId}, {"nEffectId", &CollectionInfo::nEffectId},
      {"nShowName", &CollectionInfo::nShowName}};
  return t;
}

void CollectionDataProvider::Load() {
  TableProvider::Load();
  collectionInfos.Clear();
  const char* name = "configs/collection/collection.csv";
  ReadTableRows<CollectionInfo>(GetTable(name), name, [&](CollectionInfo c) {
    // The signed id becomes an unsigned key, the type GetConfigInfo searches by.
    uint32_t id = static_cast<uint32_t>(c.nId);
    collectionInfos.Set(id, std::move(c));
  });
}

}  // namespace OvyraExtend
