#pragma once
// The monster table, the monster spawn points of each scene and the change-model rules.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

// A row of "configs/monster/monster.csv".
struct MonsterInfo {
  enum class VisibleType : int32_t { eVisible = 0, eHide = 1, eAttackShow = 2, eSelectShow = 3 };
  enum FlagType : uint32_t {
    eInitiative = 0,
    ePassive,
    ePatrol,
    eRecoverHPInIdle,
    eInvincibleInReturn,
    eSkillHateFactor,
    eBoss,
    eInvicibility,
    eSuperBody,
    eCount,
  };
  uint16_t Id = 0;
  std::string Name;
  uint16_t Level = 0;
  uint16_t ModelId = 1;
  float Height = 2.2f;
  int32_t Scale = 1000;
  // Rebuilt from the columns F0 … F8 at load; a column named "flag" is not read.
  uint32_t flag = 0;
  uint8_t nDucTiredValue = 0;
  VisibleType nShowName = VisibleType::eVisible;
  VisibleType nShowHpBar = VisibleType::eVisible;
  uint32_t nDescEffectId = 0;
  std::string sDescEffectBone;
  bool bNotShowLevel = false;
  uint16_t nBornActionId = 0;
  uint16_t nBornActionTime = 0;  // ms
  int32_t nMonsterType = 0;
  uint16_t nBornEffectId = 0;
  uint16_t nHurtVoiceId = 0;
  uint32_t nPerHpValue = 0;
  std::string sNameColor;
  bool bNotBattleDelHp = false;
  bool bShowTargetInfo = false;
  uint8_t nAngerValue = 0;
  bool bHideHpVal = false;
  uint8_t nSpecialTiredType = 0;
  uint8_t nSpecialTiredValue = 0;

  bool HasFlag(FlagType f) const { return (flag & (1u << f)) != 0; }
  bool IsBoss() const { return HasFlag(eBoss); }
  static const CSVFieldTable<MonsterInfo>& CSVFields();
};

// A row of "configs/scene/sceneMonster.csv".
struct MonsterSpawnInfo {
  enum class IdType : int32_t { eMon = 0, eCollect = 1 };
  int32_t nSceneId = 0;
  float nPosX = 0;
  float nPosZ = 0;
  int32_t nMonsterId = 0;
  IdType nIdType = IdType::eMon;
  bool bHideInMap = true;
  static const CSVFieldTable<MonsterSpawnInfo>& CSVFields();
};

// A row of "configs/monster/monsterChangeModel.csv".
struct MonsterChangeModel {
  uint16_t Id = 0;
  uint16_t nNewMonId = 0;
  uint16_t nJobId = 0;
  static const CSVFieldTable<MonsterChangeModel>& CSVFields();
};

// The server's monster state bits.
struct MonsterState {
  static constexpr uint32_t eNone = 0;
  static constexpr uint32_t eCantSelect = 1;
  static constexpr uint32_t eCantAttack = 2;
};

class MonsterDataProvider : public TableProvider {
 public:
  static constexpr const char* kMonsterTable = "configs/monster/monster.csv";
  static constexpr const char* kSpawnTable = "configs/scene/sceneMonster.csv";
  static constexpr const char* kChangeModelTable = "configs/monster/monsterChangeModel.csv";
  static constexpr float kDefaultHeight = 2.2f;

  MonsterDataProvider() : TableProvider({kMonsterTable, kSpawnTable, kChangeModelTable}) {}
  void Load() override;
  void Build() override {}
  const MonsterInfo* GetMonsterInfo(uint16_t id) const { return monsterInfos.Get(id); }
  // The replacement for that job, or 0.
  uint16_t GetChangeNewMonId(uint16_t monsterId, uint16_t jobId) const;
  const std::vector<MonsterSpawnInfo>* GetMonsterRespawnInfo(int32_t sceneId) const;
  // 2.2 for a model that no monster row uses.
  float GetModelHeight(uint16_t modelId) const;

  // Files a row as the table's loader does: a later row of an id replaces the earlier one;
  // the first row of a model gives its height.
  void AddMonsterInfo(MonsterInfo row);
  void loadMonsterInfo(const OvyraEngine::Ref<CSVDocument>& doc);
  void loadMonsterSpawnInfo(const OvyraEngine::Ref<CSVDocument>& doc);
  void loadMonsterChangeModel(const OvyraEngine::Ref<CSVDocument>& doc);

  DictionaryContainer<MonsterInfo> monsterInfos;
  std::map<int32_t, std::vector<MonsterSpawnInfo>> monsterSpawnInfos;
  std::unordered_map<uint16_t, float> modelHeight;
  std::unordered_map<uint32_t, uint16_t> monsterChangeModels;
};

}  // namespace OvyraExtend
