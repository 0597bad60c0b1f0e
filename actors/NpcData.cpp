/*
 * Keeps the rows of the two NPC tables in memory and answers lookups by id or by scene. Each row
 * type pairs column names with the members that take their values, and loadNpcRows drops the old
 * rows before it reads both tables again. The getters return pointers into these containers
 * instead of copies, so a pointer taken before a reload must not be used after it.
 */
#include "actors/NpcData.h"

#include "actors/ActorProviders.h"
#include "actors/TableRows.h"

namespace OvyraExtend {

// Built on the first call and shared by later ones, which is why a reference can be returned.
const CSVFieldTable<NPCInfo>& NPCInfo::CSVFields() {
  static const CSVFieldTable<NPCInfo> t = {
      {"nId", &NPCInfo::nId},
      {"sName", &NPCInfo::sName},
      {"nModelId", &NPCInfo::nModelId},
      {"nHeight", &NPCInfo::nHeight},
      {"nScale", &NPCInfo::nScale},
      {"nSceneId", &NPCInfo::nSceneId},
      {"nPosX", &NPCInfo::nPosX},
      {"nPosZ", &NPCInfo::nPosZ},
      {"sTitle", &NPCInfo::sTitle},
      {"sTitleColor", &NPCInfo::sTitleColor},
      {"nTitleSize", &NPCInfo::nTitleSize},
      {"bHideInMap", &NPCInfo::bHideInMap},
      {"nNearVoice1", &NPCInfo::nNearVoice1},
      {"nNearVoice2", &NPCInfo::nNearVoice2},
      {"nNearVoice3", &NPCInfo::nNearVoice3},
      {"nVoice1", &NPCInfo::nVoice1},
      {"nVoice2", &NPCInfo::nVoice2},
      {"nVoice3", &NPCInfo::nVoice3},
      {"sIdleClip", &NPCInfo::sIdleClip},
      {"bVisibleTask", &NPCInfo::bVisibleTask},
      {"bHideName", &NPCInfo::bHideName},
      {"bNotInteractive", &NPCInfo::bNotInteractive},
      {"bFacePlayer", &NPCInfo::bFacePlayer}};
  return t;
}

const CSVFieldTable<TaskNPCInfo>& TaskNPCInfo::CSVFields() {
  static const CSVFieldTable<TaskNPCInfo> t = {{"nId", &TaskNPCInfo::nId},
                                               {"sName", &TaskNPCInfo::sName},
                                               {"nModelId", &TaskNPCInfo::nModelId},
                                               {"nHeight", &TaskNPCInfo::nHeight},
                                               {"nScale", &TaskNPCInfo::nScale},
                                               {"nHideNpcId", &TaskNPCInfo::nHideNpcId}};
  return t;
}

void NPCDataProvider::loadNpcRows() {
  npcInfos.clear();
  sceneNpcInfos.clear();
  sceneTaskNpcInfos.clear();
  taskBoundNpcs.clear();
  std::vector<NPCInfo> rows;
  ReadTableRows<NPCInfo>(GetTable("configs/scene/sceneNpc.csv"), "configs/scene/sceneNpc.csv",
                         [&](NPCInfo d) { rows.push_back(std::move(d)); });
  // Two rows with the same nId end up differently: npcInfos keeps the later one, while the scene
  // lists keep both, in file order.
  for (NPCInfo& d : rows) {
    // The range check comes before the narrowing cast, because an id such as 65537 would wrap to 1
    // and mark another NPC as task bound.
    if (d.bVisibleTask && d.nId >= 0 && d.nId <= 0xFFFF) taskBoundNpcs.insert(static_cast<uint16_t>(d.nId));
    // This copy has to precede the move below, which leaves the strings of d unspecified.
    sceneNpcInfos[d.nSceneId].push_back(d);
    npcInfos[d.nId] = std::move(d);
  }
  ReadTableRows<TaskNPCInfo>(GetTable("configs/scene/sceneTaskNpc.csv"), "configs/scene/sceneTaskNpc.csv",
                             [&](TaskNPCInfo d) { sceneTaskNpcInfos[d.nId] = std::move(d); });
}

const NPCInfo* NPCDataProvider::GetNPCInfo(int32_t id) const {
  auto it = npcInfos.find(id);
  return it == npcInfos.end() ? nullptr : &it->second;
}

// A scene without rows gives null, not an empty list, so callers test the pointer before they
// iterate.
const std::vector<NPCInfo>* NPCDataProvider::GetSceneNpcInfo(int32_t sceneId) const {
  auto it = sceneNpcInfos.find(sceneId);
  return it == sceneNpcInfos.end() ? nullptr : &it->second;
}

const TaskNPCInfo* NPCDataProvider::GetTaskNpcInfo(int32_t id) const {
  auto it = sceneTaskNpcInfos.find(id);
  return it == sceneTaskNpcInfos.end() ? nullptr : &it->second;
}

}  // namespace OvyraExtend
