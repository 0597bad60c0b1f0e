#pragma once
// Table providers of the actors and world objects. Their records are filled by the actor
// code; here they load their tables.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "actors/ActorShowTables.h"
#include "actors/GateData.h"
#include "actors/TriggerInfo.h"
#include "app/framework/TableProvider.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

OVYRA_TABLE_PROVIDER(PetDataProvider, "configs/advance/PetAdvance.csv")
OVYRA_TABLE_PROVIDER(ItemDataProvider, "configs/itemclient/itemTypeModel.csv")
OVYRA_TABLE_PROVIDER(CollectionDataProvider, "configs/collection/collection.csv")
OVYRA_TABLE_PROVIDER(MountDataProvider, "configs/mount/mountFacade.csv")
OVYRA_TABLE_PROVIDER(WujiangDataProvider, "configs/wujiangclient/wujiang.csv")
OVYRA_TABLE_PROVIDER(BonFireDataProvider, "configs/bonfire/bonFire.csv")
OVYRA_TABLE_PROVIDER(FamilyRoastDataProvider, "configs/familyroastclient/FamilyRoast.csv")

// A row of "configs/monster/monster.csv".
struct MonsterInfo {
  enum class VisibleType : int32_t { eVisible = 0, eHide = 1, eAttackShow = 2, eSelectShow = 3 };
  uint16_t nId = 0;
  std::string Name;
  uint16_t Level = 0;
  uint16_t ModelId = 0;
  float Height = 0;
  int32_t Scale = 1000;
  VisibleType nShowName = VisibleType::eVisible;
  VisibleType nShowHpBar = VisibleType::eVisible;
  uint32_t nDescEffectId = 0;
  std::string sDescEffectBone;
  bool bNotShowLevel = false;
  std::string sNameColor;
  int32_t nMonsterType = 0;
  bool bBoss = false;
  static const CSVFieldTable<MonsterInfo>& CSVFields();
};

class MonsterDataProvider : public TableProvider {
 public:
  MonsterDataProvider()
      : TableProvider({"configs/monster/monster.csv", "configs/scene/sceneMonster.csv",
                       "configs/monster/monsterChangeModel.csv"}) {}
  void Load() override;
  const MonsterInfo* GetMonsterInfo(uint16_t id) const;
  std::unordered_map<uint16_t, MonsterInfo> dicMonster;
};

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

}  // namespace OvyraExtend
