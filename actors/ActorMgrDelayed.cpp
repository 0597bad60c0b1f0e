// Records of held-back actors, and the actors made from them.
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/CustomActor.h"
#include "actors/DelayCreateActor.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "actors/ScriptAnswers.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void DelayCreateNPC::OnCreate() {
  Util::PCallMethod("", "NpcAppear", Util::ScriptArgs{Box(globalId), Box(configId)});
}

void DelayCreateNPC::OnDestroy() {
  Util::PCallMethod("", "NpcDisappear", Util::ScriptArgs{Box(globalId), Box(configId)});
}

// Gives 0 when the table or the row is missing. OnCreate and OnDestroy both treat a value below 1
// as having no task, so a point that skipped its filing skips the removal too.
int32_t DelayCreateCollection::TaskId() const {
  const CollectionInfo* row =
      DataManager::collectionDataProvider ? DataManager::collectionDataProvider->GetConfigInfo(configId) : nullptr;
  return row ? row->nShowTaskId : 0;
}

void DelayCreateCollection::OnCreate() {
  const int32_t t = TaskId();
  if (t < 1) return;
  ActorMgr::AddTaskDelayCollection(t, globalId, this);
  // No answer, or one that is not a boolean, keeps the point held.
  auto answer = ScriptAnswers::At(
      ScriptAnswers::Values(Util::PCallMethod("", "CollAddCheck", Util::ScriptArgs{Box(t), Box(globalId)})), 0);
  // A true answer ends the hold at once: the record is looked up by id, its OnDestroy undoes the
  // filing made above, and the actor is created, all before this method returns.
  if (ScriptAnswers::ToBool(answer)) ActorMgr::CreateDelayCreateActor(globalId, true);
}

void DelayCreateCollection::OnDestroy() {
  const int32_t t = TaskId();
  if (t < 1) return;
  ActorMgr::RemoveTaskDelayCollection(t, globalId);
  Util::PCallMethod("", "CollRemoveCheck", Util::ScriptArgs{Box(t), Box(globalId)});
}

// True means a record was made, and it stays true when the record's OnCreate has already turned
// the record into an actor. False leaves no trace in the registry.
bool ActorMgr::HoldBack(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId, uint32_t extra) {
  // CreateDelayCreateActor passes the same 1 as the last argument of CreateActor.
  if (extra == 1) return false;
  Ref<DelayCreateActor> record;
  if (type == ActorType::eSceneObj && static_cast<SceneObjType>(subType) == SceneObjType::eCollect) {
    const CollectionInfo* row =
        DataManager::collectionDataProvider ? DataManager::collectionDataProvider->GetConfigInfo(configId) : nullptr;
    if (row && row->nShowTaskId != 0) record = MakeRef<DelayCreateCollection>();
  } else if (type == ActorType::eFunNpc) {
    if (DataManager::npcDataProvider && DataManager::npcDataProvider->IsTaskBound(configId))
      record = MakeRef<DelayCreateNPC>();
  }
  if (!record) return false;
  record->type = type;
  record->subType = subType;
  record->globalId = globalId;
  record->configId = configId;
  // Filed before OnCreate, because a collection point may ask for its own record by id from there
  // and would otherwise find none.
  _dictDelayCreateActors[globalId] = record;
  record->OnCreate();
  return true;
}

DelayCreateActor* ActorMgr::GetDelayCreateActor(uint32_t globalId) {
  auto it = _dictDelayCreateActors.find(globalId);
  return it == _dictDelayCreateActors.end() ? nullptr : it->second.Get();
}

// The entry is erased before OnDestroy calls scripts, so they find the id no longer held. The
// local reference keeps the record usable for the caller; an unknown id gives null.
Ref<DelayCreateActor> ActorMgr::DestroyDelayCreateActor(uint32_t globalId) {
  auto it = _dictDelayCreateActors.find(globalId);
  if (it == _dictDelayCreateActors.end()) return nullptr;
  Ref<DelayCreateActor> record = it->second;
  _dictDelayCreateActors.erase(it);
  record->OnDestroy();
  return record;
}

CustomActor* ActorMgr::CreateDelayCreateActor(uint32_t globalId, bool bDelete) {
  Ref<DelayCreateActor> record(GetDelayCreateActor(globalId));
  if (!record) return nullptr;
  if (bDelete) DestroyDelayCreateActor(globalId);
  return CreateDelayCreateActor(record.Get());
}

CustomActor* ActorMgr::CreateDelayCreateActor(DelayCreateActor* record) {
  if (!record) return nullptr;
  // The record is still read after CreateActor returns, so this reference keeps it valid even if
  // the registry lets go of its own meanwhile.
  Ref<DelayCreateActor> keep(record);
  CustomActor* a = CreateActor(record->type, record->subType, record->globalId, record->configId, 0, 0, 1);
  if (!a) return nullptr;
  if (record->actorMoveInfo) a->SetMoveInfo(*record->actorMoveInfo);
  // The stored pair lies on the ground plane, so dirY goes into z. A pair of zeros leaves the
  // direction as CreateActor set it.
  if (record->dirX != 0 || record->dirY != 0) a->SetDirection(Vector3(record->dirX, 0, record->dirY), true);
  if (record->initEnd) {
    a->InitEnd();
    a->FrameInitEnd();
  }
  return a;
}

// The task index holds plain pointers, while _dictDelayCreateActors owns the records. OnDestroy
// therefore has to take the pointer out before the record goes.
void ActorMgr::AddTaskDelayCollection(int32_t taskId, uint32_t globalId, DelayCreateActor* record) {
  _dictTaskDelayCollections[taskId][globalId] = record;
}

void ActorMgr::RemoveTaskDelayCollection(int32_t taskId, uint32_t globalId) {
  auto it = _dictTaskDelayCollections.find(taskId);
  if (it == _dictTaskDelayCollections.end()) return;
  it->second.erase(globalId);
  // Dropping an emptied task lets GetDelayCollectionDic answer null instead of an empty map.
  if (it->second.empty()) _dictTaskDelayCollections.erase(it);
}

const OrderedIdMap<uint32_t, DelayCreateActor*>* ActorMgr::GetDelayCollectionDic(int32_t taskId) {
  auto it = _dictTaskDelayCollections.find(taskId);
  return it == _dictTaskDelayCollections.end() ? nullptr : &it->second;
}

void ActorMgr::ClearDelayCreateActors() {
  // The records are moved out first, since OnDestroy calls scripts and a change to the registry's
  // map would upset a loop running over it.
  auto all = std::move(_dictDelayCreateActors);
  _dictDelayCreateActors.clear();
  for (auto& [id, record] : all) record->OnDestroy();
  _dictTaskDelayCollections.clear();
}

}  // namespace OvyraExtend
