#pragma once
// The tables of the scene-object actors: bonfires, family roasts and fly-back levels.
#include <cstdint>
#include <map>
#include <string>

#include "framework/TableProvider.h"
#include "scene/DictionaryContainer.h"

namespace OvyraExtend {

// A fly-back ornament level ("configs/advance/KunlunMirrorInfo.csv"); the position is the
// ornament's offset behind its actor.
struct FlyBackData {
  static const CSVFieldTable<FlyBackData>& CSVFields();
  uint16_t nLevel = 0;
  std::string sOpenHole;
  int32_t nShowName = 0;
  std::string AssetBundleName;
  double PosX = 0;
  double PosY = 0;
  double PosZ = 0;
};

// A row of "configs/bonfire/bonFire.csv".
struct BonfireInfo {
  int32_t nId = 0;
  uint16_t nModelId = 0;
  float nHeight = 2.2f;
  int32_t nScale = 1000;
  static const CSVFieldTable<BonfireInfo>& CSVFields();
};

// A row of "configs/familyroastclient/FamilyRoast.csv".
struct FamilyRoastInfo {
  int32_t nId = 0;
  uint16_t nModelId = 0;
  float nHeight = 2.2f;
  int32_t nScale = 1000;
  static const CSVFieldTable<FamilyRoastInfo>& CSVFields();
};

class BonFireDataProvider : public TableProvider {
 public:
  static constexpr const char* kTable = "configs/bonfire/bonFire.csv";
  BonFireDataProvider() : TableProvider({kTable}) {}
  void Load() override;
  void Build() override {}
  const BonfireInfo* GetConfigInfo(int32_t id) const { return configInfos.Get(static_cast<uint32_t>(id)); }
  DictionaryContainer<BonfireInfo> configInfos;
};

class FamilyRoastDataProvider : public TableProvider {
 public:
  static constexpr const char* kTable = "configs/familyroastclient/FamilyRoast.csv";
  FamilyRoastDataProvider() : TableProvider({kTable}) {}
  void Load() override;
  void Build() override {}
  const FamilyRoastInfo* GetConfigInfo(int32_t id) const { return configInfos.Get(static_cast<uint32_t>(id)); }
  DictionaryContainer<FamilyRoastInfo> configInfos;
};

// The fly-back ornament levels; made and loaded only by a caller that needs them.
class FlyBackDataProvider : public TableProvider {
 public:
  static constexpr const char* kTable = "configs/advance/KunlunMirrorInfo.csv";
  FlyBackDataProvider() : TableProvider({kTable}) {}
  // A level given twice is reported and the first row kept.
  void Load() override;
  void Build() override {}
  const FlyBackData* GetFlyBackData(uint16_t level) const;
  size_t GetFlyBackDataCount() const { return dicFlyBackData.size(); }
  std::map<uint16_t, FlyBackData> dicFlyBackData;
};

}  // namespace OvyraExtend
