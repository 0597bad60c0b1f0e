/*
 * Fills three lookup tables from CSV files and answers queries by job and by camp pair. Load runs
 * the three loaders, which do not depend on each other's results. Player and camp rows go into
 * maps of the provider itself, while the jump settings are static and shared by all providers.
 * Loading writes over matching keys without clearing first, so entries a new table lacks stay.
 */
#include "skills/AttrDataProvider.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "actors/TableRows.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

const CSVFieldTable<AttrDataProvider::JumpConfig>& AttrDataProvider::JumpConfig::CSVFields() {
  static const CSVFieldTable<JumpConfig> t = {{"nJumpFar", &JumpConfig::nJumpFar},
                                              {"nJumpNear", &JumpConfig::nJumpNear},
                                              {"nJumpSpeed", &JumpConfig::nJumpSpeed},
                                              {"nJumpCD", &JumpConfig::nJumpCD},
                                              {"nBigJumpSpeed", &JumpConfig::nBigJumpSpeed}};
  return t;
}

void AttrDataProvider::Load() {
  loadPlayerDefs();
  loadCampDefs();
  loadPlayerJumpConfig();
  Debug::Log("AttrDataProvider loaded");
}

void AttrDataProvider::loadPlayerDefs() {
  const char* name = "configs/player/player_def.csv";
  // When two rows share an Id, the later one wins.
  ReadTableRows<PlayerDef>(LoadTable(name), name, [&](PlayerDef d) { playerDefs[d.Id] = d; });
}

void AttrDataProvider::loadCampDefs() {
  if (auto doc = LoadTable("configs/attr/camp_define.csv")) LoadCampTable(*doc);
}

void AttrDataProvider::LoadCampTable(const CSVDocument& doc) {
  // The counters are 8-bit: at most 255 camps and 255 relation columns.
  int32_t rows = std::min(doc.RowCount(), 255);
  // Column 0 is skipped below, so 256 columns leave 255 relations, with c - 1 from 0 to 254.
  int32_t cols = std::min(doc.ColumnCount(), 256);
  for (int32_t c = 1; c < cols; ++c) {
    auto column = doc.GetColumn(c);
    if (!column) continue;
    for (int32_t r = 0; r < rows; ++r) {
      // Any numeric column reads as its 8-bit value; a text column holds no relation.
      std::optional<uint8_t> v = std::visit(
          [](const auto& x) -> std::optional<uint8_t> {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_integral_v<V>)
              return static_cast<uint8_t>(x);
            else
              return std::nullopt;
          },
          column->GetValue(r));
      if (!v) {
        Debug::LogError(Format("camp_define.csv: cell ({0}, {1}) is not a number", r, c));
        continue;
      }
      // Row 2, column 4 gives key 2003, the relation of camp 2 to camp 3; the reverse is a
      // separate cell. Each write also renews the table's stamp, even when the value is unchanged.
      campInfo[GetCampKey(static_cast<uint8_t>(r), static_cast<uint8_t>(c - 1))] = static_cast<CampInfo>(*v);
    }
  }
}

void AttrDataProvider::loadPlayerJumpConfig() {
  const char* name = "configs/player/jump.csv";
  bool first = true;
  ReadTableRows<JumpConfig>(LoadTable(name), name, [&](JumpConfig j) {
    // Only the first row counts; with no rows, JumpCfg keeps its earlier value.
    if (first) JumpCfg = j;
    first = false;
  });
}

// The pointer leads into playerDefs: it survives later insertions, but a reload overwrites the row
// behind it.
const PlayerDef* AttrDataProvider::GetPlayerDef(uint8_t job) const {
  auto it = playerDefs.find(job);
  return it == playerDefs.end() ? nullptr : &it->second;
}

CampInfo AttrDataProvider::GetCampInfo(uint8_t a, uint8_t b) const {
  uint32_t key = GetCampKey(a, b);
  // Looked up with find, because operator[] would insert a missing pair as Friend (0) and change
  // the stamp.
  auto it = campInfo.find(key);
  if (it != campInfo.end()) return it->second;
  if (loggedPairs_.insert(key).second)
    Debug::LogError(Format("GetCampInfo: camp pair ({0}, {1}) is not in the camp table", a, b));
  return CampInfo::Peace;
}

static const bool kAttrDataProviderDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "jump table", OvyraEngine::ProcessState::Layer::World, AttrDataProvider::JumpCfg);
}  // namespace OvyraExtend
