#pragma once
// Attribute tables: player definitions by job, the jump settings and the camp relations.
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>

#include "app/framework/TableProvider.h"
#include "resources/interop/CSVDocument.h"
#include "skills/SkillData.h"

namespace OvyraExtend {

// Relation of one camp to another.
enum class CampInfo : uint8_t { Friend = 0, Enemy = 1, Peace = 2 };

class AttrDataProvider : public TableProvider {
 public:
  // Row 0 of "configs/player/jump.csv".
  struct JumpConfig {
    float nJumpFar = 0;
    float nJumpNear = 0;
    uint32_t nJumpSpeed = 0;
    float nJumpCD = 0;
    float nBigJumpSpeed = 0;
    static const CSVFieldTable<JumpConfig>& CSVFields();
  };

  AttrDataProvider()
      : TableProvider({"configs/player/player_def.csv", "configs/attr/camp_define.csv", "configs/player/jump.csv"}) {}
  void Load() override;

  const PlayerDef* GetPlayerDef(uint8_t job) const;
  static uint32_t GetCampKey(uint8_t a, uint8_t b) { return static_cast<uint32_t>(a) * 1000u + b; }
  // A pair the table lacks answers Peace, logged once per pair, so a camp id the table
  // does not know cannot fail every frame.
  CampInfo GetCampInfo(uint8_t a, uint8_t b) const;

  void loadPlayerDefs();
  void loadCampDefs();
  void loadPlayerJumpConfig();
  // The camp table from a parsed document (row r, column c >= 1 -> key r * 1000 + c - 1).
  void LoadCampTable(const CSVDocument& doc);

  std::unordered_map<uint8_t, PlayerDef> playerDefs;
  std::unordered_map<uint32_t, CampInfo> campInfo;
  static inline std::optional<JumpConfig> JumpCfg;

 private:
  mutable std::set<uint32_t> loggedPairs_;
};

}  // namespace OvyraExtend
