/*
 * Fills the pet table and the mount looks table from their CSV files, each into a container keyed
 * by row id. A Load runs the base Load first, empties its container, then takes the rows one at a
 * time through a field table that pairs column names with struct members.
 */
#include "actors/CompanionTables.h"

#include "actors/TableRows.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

const CSVFieldTable<PetInfo>& PetInfo::CSVFields() {
  static const CSVFieldTable<PetInfo> t = {
      {"nId", &PetInfo::nId}, {"sName", &PetInfo::sName}, {"nMonsterId", &PetInfo::nMonsterId}};
  return t;
}

void PetDataProvider::Load() {
  TableProvider::Load();
  petInfos.Clear();
  const char* name = "configs/advance/PetAdvance.csv";
  ReadTableRows<PetInfo>(GetTable(name), name, [&](PetInfo p) {
    uint32_t id = p.nId;
    petInfos.Set(id, std::move(p));
  });
  OvyraEngine::Debug::Log("PetDataProvider loaded");
}

const CSVFieldTable<MountFacadeInfo>& MountFacadeInfo::CSVFields() {
  static const CSVFieldTable<MountFacadeInfo> t = {{"nId", &MountFacadeInfo::nId},
                                                   {"sName", &MountFacadeInfo::sName},
                                                   {"nHeight", &MountFacadeInfo::nHeight},
                                                   {"nModel", &MountFacadeInfo::nModel},
                                                   {"bForceSoundFoot", &MountFacadeInfo::bForceSoundFoot},
                                                   {"bBornAction", &MountFacadeInfo::bBornAction}};
  return t;
}

void MountDataProvider::Load() {
  TableProvider::Load();
  // Must be empty before the read: try_emplace keeps an entry that is already there, so on a
  // second Load the old rows would win over changed ones.
  dicMountFacade.clear();
  const char* name = "configs/mount/mountFacade.csv";
  ReadTableRows<MountFacadeInfo>(GetTable(name), name,
                                 [&](MountFacadeInfo m) { dicMountFacade.try_emplace(m.nId, std::move(m)); });
}

}  // namespace OvyraExtend
