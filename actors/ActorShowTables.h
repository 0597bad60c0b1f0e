#pragma once
// The look tables of player-like actors: body models, the display parts of each look,
// running footprints and the weapon, back and wing assets.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actors/ActorExtendPart.h"
#include "actors/ActorTypes.h"
#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

// A row of "configs/player/actor_model.csv".
struct ActorModelData {
  uint16_t Id = 0;
  std::string Name;
  std::string AssetBundleName;
  std::string AssetName;
  std::string WeaponIdle0;
  std::string WeaponIdle1;
  std::string Weapon0;
  std::string Weapon1;
  std::string Back;
  std::string Wings;
  float BodyHeight = 0;
  float CameraYOffset = 0;
  float CameraZOffset = 0;
  std::string sActionName;
  bool bSpeRes = false;
  std::string sSpeAssetBundleName;
  std::string sSpeAssetName;
  // Bones of each weapon, idle bone first; empty names are left out.
  std::vector<std::string> weapon_0_attach;
  std::vector<std::string> weapon_1_attach;
  static const CSVFieldTable<ActorModelData>& CSVFields();
};

// A row of "configs/player/actor_show.csv": one display part of one look.
struct ActorShowData {
  uint16_t ModelId = 0;
  uint16_t ShowId = 0;
  uint16_t PartId = 0;
  std::string Type;
  std::string Mesh;
  std::string Mat;
  bool IsAnim = false;
  std::string AssetBundle;
  bool bSpeRes = false;
  std::string sSpeAssetBundle;
  std::string sSpeMesh;
  static const CSVFieldTable<ActorShowData>& CSVFields();
};

// A row of "configs/player/foot_print.csv" is an ActorFootPrint (actors/ActorExtendPart.h).

// A row of "configs/player/weapon_show.csv".
struct WeaponShowData {
  uint32_t nUniId = 0;
  std::string AssetBundle;
  static const CSVFieldTable<WeaponShowData>& CSVFields();
};

// The kind named by a show row's "Type" cell, or none.
std::optional<CommonModelType> ParseCommonModelType(const std::string& name);

class ActorModelDataProvider : public TableProvider {
 public:
  static constexpr const char* kTable = "configs/player/actor_model.csv";
  ActorModelDataProvider() : TableProvider({kTable}) {}
  void Load() override;
  void loadModelData(const CSVDocument* doc);
  const ActorModelData* GetActorModelInfo(uint32_t actorId) const { return m_actor_models.Get(actorId); }
  // Files a row with its attach lists made.
  void Add(ActorModelData row);
  DictionaryContainer<ActorModelData> m_actor_models;
};

class ActorShowDataProvider : public TableProvider {
 public:
  static constexpr const char* kShowTable = "configs/player/actor_show.csv";
  static constexpr const char* kFootTable = "configs/player/foot_print.csv";
  static constexpr const char* kWeaponTable = "configs/player/weapon_show.csv";
  using ShowRows = std::vector<const ActorShowData*>;
  ActorShowDataProvider() : TableProvider({kShowTable, kFootTable, kWeaponTable}) {}
  void Load() override;
  // Preloads every footprint effect once through the effect manager.
  void Build() override;

  // Each throws a clear Exception for a table it cannot represent.
  void loadShowData(const CSVDocument* doc);
  void loadFootPrintData(const CSVDocument* doc);
  void loadWeaponShowData(const CSVDocument* doc);

  static uint32_t ShowKey(uint16_t modelId, CommonModelType type) {
    return static_cast<uint32_t>(type) | (static_cast<uint32_t>(modelId) << 16);
  }
  // The rows in file order, or none.
  std::optional<ShowRows> GetActorShowData(uint16_t model_id, CommonModelType type, uint16_t show_id) const;
  // 1 run, 2 fight run, 3 ride run; null for any other kind or a missing id.
  const ActorFootPrint* GetFootPrintInfo(uint8_t type, uint32_t id) const;
  const WeaponShowData* GetWeaponShowData(uint32_t id) const { return m_weaponShowData.Get(id); }
  void AddShow(ActorShowData row, CommonModelType type);

  // Rows live in a list so that the index can point at them for the whole run.
  std::vector<std::unique_ptr<ActorShowData>> rows_;
  std::map<uint32_t, std::map<uint16_t, std::vector<const ActorShowData*>>> m_data;
  std::map<uint32_t, ActorFootPrint> m_runFootPrint;
  std::map<uint32_t, ActorFootPrint> m_fightRunFootPrint;
  std::map<uint32_t, ActorFootPrint> m_rideRunFootPrint;
  DictionaryContainer<WeaponShowData> m_weaponShowData;
  std::set<uint32_t> effectId;
  // How Build preloads one effect; the effect manager of the facade when unset.
  static inline std::function<void(uint32_t)> preloadEffect;
};

}  // namespace OvyraExtend
