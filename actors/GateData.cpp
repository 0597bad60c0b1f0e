/*
 * Loads the gate table and keeps each row twice, by gate id and in its scene's list in table
 * order. Load empties both maps and fills them through Add; the lookups return pointers into these
 * maps, or null when nothing matches, and such pointers last only until the next Load.
 */
#include "actors/GateData.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

const CSVFieldTable<GateInfo>& GateInfo::CSVFields() {
  using G = GateInfo;
  static const CSVFieldTable<G> t = {{"nId", &G::nId},
                                     {"sName", &G::sName},
                                     {"nModelId", &G::nModelId},
                                     {"nScale", &G::nScale},
                                     {"nSceneId", &G::nSceneId},
                                     {"nPosX", &G::nPosX},
                                     {"nPosZ", &G::nPosZ},
                                     {"bHideInMap", &G::bHideInMap},
                                     {"nTargetSceneId", &G::nTargetSceneId},
                                     {"bVisibleTask", &G::bVisibleTask},
                                     {"nScope", &G::nScope}};
  return t;
}

void GateDataProvider::Add(const GateInfo& row) {
  // A repeated id replaces the earlier row here, while the scene list below keeps both.
  gateInfos[row.nId] = row;
  sceneGateInfos[row.nSceneId].push_back(row);
}

void GateDataProvider::Load() {
  gateInfos.clear();
  sceneGateInfos.clear();
  auto doc = LoadTable(kTable);
  auto factory = CSVDocument::CSVDataReader<GateInfo>::Build(doc);
  for (int32_t r = 0; r < doc->RowCount(); ++r) {
    try {
      Add(factory.Parse(doc, r));
    } catch (const std::exception& e) {
      // Rows are named from 1, so r = 0 is reported as row 1. The throw ends the load with the
      // earlier rows already added.
      throw OvyraEngine::Exception(OvyraEngine::Format("{0} row {1}: {2}", kTable, r + 1, e.what()));
    }
  }
}

const GateInfo* GateDataProvider::GetGateInfo(int32_t id) const {
  auto it = gateInfos.find(id);
  return it == gateInfos.end() ? nullptr : &it->second;
}

const std::vector<GateInfo>* GateDataProvider::GetSceneGateInfo(int32_t sceneId) const {
  auto it = sceneGateInfos.find(sceneId);
  return it == sceneGateInfos.end() ? nullptr : &it->second;
}

const GateInfo* GateDataProvider::GetGateToTargetScene(int32_t baseSceneId, int32_t targetSceneId) const {
  const std::vector<GateInfo>* gates = GetSceneGateInfo(baseSceneId);
  if (!gates) return nullptr;
  // Looks at direct links only; a route through a third scene is not searched.
  for (const GateInfo& g : *gates)
    if (g.nTargetSceneId == targetSceneId) return &g;
  return nullptr;
}

}  // namespace OvyraExtend
