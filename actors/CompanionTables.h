#pragma once
// The pet table and the mount looks table.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

// A row of "configs/advance/PetAdvance.csv".
struct PetInfo {
  uint32_t nId = 0;
  std::string sName;
  uint32_t nMonsterId = 0;
  static const CSVFieldTable<PetInfo>& CSVFields();
};

class PetDataProvider : public TableProvider {
 public:
  PetDataProvider() : TableProvider({"configs/advance/PetAdvance.csv"}) {}
  void Load() override;
  void Build() override {}
  const PetInfo* GetPetInfo(uint32_t id) const { return petInfos.Get(id); }
  // A later row of an id replaces the earlier one.
  DictionaryContainer<PetInfo> petInfos;
};

// A row of "configs/mount/mountFacade.csv".
struct MountFacadeInfo {
  int32_t nId = 0;
  std::string sName;
  float nHeight = 0;
  int32_t nModel = 0;
  bool bForceSoundFoot = false;
  bool bBornAction = false;
  static const CSVFieldTable<MountFacadeInfo>& CSVFields();
};

class MountDataProvider : public TableProvider {
 public:
  MountDataProvider() : TableProvider({"configs/mount/mountFacade.csv"}) {}
  void Load() override;
  void Build() override {}
  const MountFacadeInfo* GetMountFacadeInfoById(int32_t id) const {
    auto it = dicMountFacade.find(id);
    return it == dicMountFacade.end() ? nullptr : &it->second;
  }
  // The first row of an id wins; later duplicates are ignored.
  std::unordered_map<int32_t, MountFacadeInfo> dicMountFacade;
};

}  // namespace OvyraExtend
