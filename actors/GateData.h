#pragma once
// The gate table: every gate's scene, position, target scene, look and range.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/TableProvider.h"

namespace OvyraExtend {

// A row of "configs/scene/sceneGate.csv".
struct GateInfo {
  int32_t nId = 0;
  std::string sName;
  uint16_t nModelId = 0;
  int32_t nScale = 1000;
  int32_t nSceneId = 0;
  float nPosX = 0;
  float nPosZ = 0;
  bool bHideInMap = true;
  int32_t nTargetSceneId = 0;
  bool bVisibleTask = false;
  float nScope = 0;
  static const CSVFieldTable<GateInfo>& CSVFields();
};

class GateDataProvider : public TableProvider {
 public:
  static constexpr const char* kTable = "configs/scene/sceneGate.csv";
  GateDataProvider() : TableProvider({kTable}) {}
  void Load() override;
  void Build() override {}
  void Add(const GateInfo& row);
  const GateInfo* GetGateInfo(int32_t id) const;
  const std::vector<GateInfo>* GetSceneGateInfo(int32_t sceneId) const;
  // The first gate of the base scene, in table order, that leads straight to the target.
  const GateInfo* GetGateToTargetScene(int32_t baseSceneId, int32_t targetSceneId) const;

  std::map<int32_t, GateInfo> gateInfos;
  std::map<int32_t, std::vector<GateInfo>> sceneGateInfos;
  int32_t _findLoopCnt = 0;
};

}  // namespace OvyraExtend
