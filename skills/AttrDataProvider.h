#pragma once
// Attribute tables: player definitions by job, the jump settings and the camp relations.
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>

#include "framework/TableProvider.h"
#include "interop/CSVDocument.h"
#include "skills/SkillData.h"

namespace OvyraExtend {

// Relation of one camp to another.
enum class CampInfo : uint8_t { Friend = 0, Enemy = 1, Peace = 2 };

// The camp relations by `AttrDataProvider::GetCampKey`. Every change gives the table a stamp
// no other table in the process has had, so a relation cached from it can tell it is stale.
class CampRelations {
  using Map = std::unordered_map<uint32_t, CampInfo>;

 public:
  CampInfo& operator[](uint32_t key) {
    Touch();
    return map_[key];
  }
  void clear() {
    Touch();
    map_.clear();
  }
  Map::const_iterator find(uint32_t key) const { return map_.find(key); }
  Map::const_iterator begin() const { return map_.begin(); }
  Map::const_iterator end() const { return map_.end(); }
  const CampInfo& at(uint32_t key) const { return map_.at(key); }
  size_t count(uint32_t key) const { return map_.count(key); }
  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  uint64_t Stamp() const { return stamp_; }

 private:
  static uint64_t Fresh() { return next_.fetch_add(1, std::memory_order_relaxed) + 1; }
  void Touch() { stamp_ = Fresh(); }
  Map map_;
  uint64_t stamp_ = Fresh();
  static inline std::atomic<uint64_t> next_{0};
};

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
  CampRelations campInfo;
  static inline std::optional<JumpConfig> JumpCfg;

 private:
  mutable std::set<uint32_t> loggedPairs_;
};

}  // namespace OvyraExtend
