#pragma once
// Table providers of the actors and world objects. Their records are filled by the actor
// code; here they load their tables.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "actors/ActorShowTables.h"
#include "actors/CompanionTables.h"
#include "actors/GateData.h"
#include "actors/MonsterData.h"
#include "actors/NpcData.h"
#include "actors/SceneObjTables.h"
#include "actors/TriggerInfo.h"
#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {


// A row of "configs/line/line.csv".
struct LineData {
  uint16_t Id = 0;
  std::string AssetBundleName;
  std::string AssetName;
  std::string sStartAttachPosName;
  std::string sEndAttachPosName;
  double nDisplacement = 0;
  uint8_t nCount = 0;
  static const CSVFieldTable<LineData>& CSVFields();
};

class LineDataProvider : public TableProvider {
 public:
  LineDataProvider() : TableProvider({"configs/line/line.csv"}) {}
  void Load() override;
  void Build() override {}
  const LineData* GetLineData(uint16_t id) const;
  std::map<uint16_t, LineData> dicLineData;
};

// The two NPC tables stay in the shared cache: the scripts query them too.
class NPCDataProvider : public TableProvider {
 public:
  NPCDataProvider()
      : TableProvider({"configs/scene/sceneNpc.csv", "configs/scene/sceneTaskNpc.csv", "configs/scene/sceneTrigger.csv"}) {}
  void Load() override;
  // Reads the scene-trigger rows into records by map id.
  void loadSceneTrigger(const OvyraEngine::Ref<CSVDocument>& doc);
  const std::vector<TriggerInfo>* GetSceneTriggers(int32_t sceneId) const {
    auto it = dicSceneTrigger.find(sceneId);
    return it == dicSceneTrigger.end() ? nullptr : &it->second;
  }
  std::map<int32_t, std::vector<TriggerInfo>> dicSceneTrigger;
  // NPCs of "configs/scene/sceneNpc.csv" whose "bVisibleTask" is set: held back until a task shows them.
  bool IsTaskBound(uint16_t npcId) const { return taskBoundNpcs.count(npcId) != 0; }
  std::set<uint16_t> taskBoundNpcs;
  // The NPC rows by id and by scene (table order), the task NPC rows by id.
  void loadNpcRows();
  const NPCInfo* GetNPCInfo(int32_t id) const;
  const std::vector<NPCInfo>* GetSceneNpcInfo(int32_t sceneId) const;
  const TaskNPCInfo* GetTaskNpcInfo(int32_t id) const;
  const std::vector<TriggerInfo>* GetSceneTrigger(int32_t sceneId) const { return GetSceneTriggers(sceneId); }
  std::map<int32_t, NPCInfo> npcInfos;
  std::map<int32_t, std::vector<NPCInfo>> sceneNpcInfos;
  std::map<int32_t, TaskNPCInfo> sceneTaskNpcInfos;

 protected:
  bool CacheTable(const std::string& name) const override { return name != "configs/scene/sceneTrigger.csv"; }
};

// One numbered language file: display texts by index.
class LangDataDefine {
 public:
  struct LanguageData {
    uint32_t nIndex = 0;
    std::string sString;
    static const CSVFieldTable<LanguageData>& CSVFields();
  };
  void Set(uint32_t index, LanguageData row) { langFile.Set(index, std::move(row)); }
  // The text, or null when the index has no row.
  const std::string* Item(uint32_t index) const {
    const LanguageData* d = langFile.Get(index);
    return d ? &d->sString : nullptr;
  }
  DictionaryContainer<LanguageData> langFile;
};

// "configs/lang/Lang{0}.csv" for 3 and 8, kept under their numbers.
class LangDataProvider : public TableProvider {
 public:
  LangDataProvider() : TableProvider({"configs/lang/Lang3.csv", "configs/lang/Lang8.csv"}) {}
  void Load() override;
  void Build() override {}
  // Null for a number that was not loaded.
  const LangDataDefine* GetLangFile(uint32_t nIndex) const {
    auto it = langFiles.find(nIndex);
    return it == langFiles.end() ? nullptr : &it->second;
  }
  // Refused (logged, the first kept) when that number is loaded already.
  void loadLanguage(uint32_t n);
  std::map<uint32_t, LangDataDefine> langFiles;
};

// A row of "configs/militaryrank/militaryRank.csv".
struct MilitaryDataDefine {
  uint32_t nId = 0;
  std::string sName;
  static const CSVFieldTable<MilitaryDataDefine>& CSVFields();
};

class MilitaryDataProvider : public TableProvider {
 public:
  MilitaryDataProvider() : TableProvider({"configs/militaryrank/militaryRank.csv"}) {}
  void Load() override;
  void Build() override {}
  const MilitaryDataDefine* GetMilitaryInfo(uint32_t nId) const { return militaryInfos.Get(nId); }
  DictionaryContainer<MilitaryDataDefine> militaryInfos;
};

// A row of "configs/wujiangclient/wujiang.csv".
struct WujiangInfo {
  uint32_t nId = 0;
  uint32_t nMonsterId = 0;
  uint32_t nHeadIcon = 0;
  static const CSVFieldTable<WujiangInfo>& CSVFields();
};

// A row of "configs/wujiangclient/wj_star.csv".
struct WujiangStar {
  uint32_t Id = 0;
  uint32_t Star = 0;
  uint32_t nDescEffectId = 0;
  std::string sDescEffectBone;
  static const CSVFieldTable<WujiangStar>& CSVFields();
};

class WujiangDataProvider : public TableProvider {
 public:
  WujiangDataProvider() : TableProvider({"configs/wujiangclient/wujiang.csv"}) {}
  void Load() override;
  void Build() override {}
  const WujiangInfo* GetWujiangInfo(uint32_t id) const { return wujiangInfos.Get(id); }
  // Throws "load wj_star.csv exception" when the hub has no such table.
  void loadSceneWujiangStarData();
  const WujiangStar* FindWujiangStarData(uint32_t id, uint32_t star) const;
  DictionaryContainer<WujiangInfo> wujiangInfos;
  std::map<uint32_t, std::map<uint32_t, WujiangStar>> wujiangStars;
};

// A row of "configs/itemclient/itemTypeModel.csv": the looks of a drop by type and quality.
struct ItemTypeModelInfo {
  uint32_t nType = 0;
  uint16_t nQuality = 0;
  uint16_t nModelId = 0;
  int32_t nScale = 1000;
  float nHeight = 0;
  int32_t nEffectId = 0;
  static const CSVFieldTable<ItemTypeModelInfo>& CSVFields();
};

struct ItemInfo {
  uint32_t nId = 0;
  uint32_t nType = 0;
  std::string sName;
  uint16_t nQuality = 1;
};

class ItemDataProvider : public TableProvider {
 public:
  ItemDataProvider() : TableProvider({"configs/itemclient/itemTypeModel.csv"}) {}
  void Load() override;
  void Build() override {}
  // Items (kind 1) ask the scripts for type, quality and equipment part; every other kind
  // has one row under kind × 10000, quality 0.
  const ItemTypeModelInfo* GetItemModelInfo(uint16_t configType, uint32_t id) const;
  // A later row of the same type and quality replaces the earlier one.
  void SetItemModelInfo(ItemTypeModelInfo row);
  // Sorted by type, then quality: a table of thousands of rows loads without a node each.
  std::vector<ItemTypeModelInfo> itemTypeModels;
};

// A row of "configs/collection/collection.csv".
struct CollectionInfo {
  enum class VisibleType : int32_t { eVisible = 0, eHide = 1, eCollectShow = 2 };
  int32_t nId = 0;
  std::string sName;
  uint16_t nModelId = 0;
  float nHeight = 2.2f;
  int32_t nScale = 1000;
  int32_t nSceneId = 0;
  int32_t nPosX = 0;
  int32_t nPosZ = 0;
  int32_t nShowTaskId = 0;
  uint32_t nEffectId = 0;
  VisibleType nShowName = VisibleType::eVisible;
  static const CSVFieldTable<CollectionInfo>& CSVFields();
};

class CollectionDataProvider : public TableProvider {
 public:
  CollectionDataProvider() : TableProvider({"configs/collection/collection.csv"}) {}
  void Load() override;
  void Build() override {}
  const CollectionInfo* GetConfigInfo(uint32_t id) const { return collectionInfos.Get(id); }
  DictionaryContainer<CollectionInfo> collectionInfos;
};

}  // namespace OvyraExtend
