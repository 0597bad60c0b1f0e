/*
 * Carries out script calls by passing them on to the actor registry, the scene manager and area
 * blocks, or the remote-call layer, and keeps no state of its own. Calls about an actor that is
 * not there do nothing, whereas the protocol set-up goes through Rpc(), which throws when no layer
 * is installed. Showing a task's collection points or an NPC can also create actors that ActorMgr
 * still holds back; the live ones are looked up first.
 */
#include "script_api/Export2Lua.h"

#include "engine/core/Exception.h"
#include "net/rpc/LuaRpc.h"

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/CollectionObj.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "control/LocalPlayer.h"
#include "resources/SceneSwitcher.h"
#include "scene/CustomSceneManager.h"
#include "scene/SceneAreaAloneBlock.h"

namespace OvyraExtend {

void Export2Lua::UpdateSelectedEffect() {
  if (CustomActor* a = ActorMgr::GetCurrentTarget()) a->UpdateSelectedEffect();
}

void Export2Lua::SetFuncType(int32_t funcType, bool hangUpLock) {
  if (LocalPlayer* me = ActorMgr::localPlayer.Get()) me->SetPlayFuncData(funcType, hangUpLock);
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const PlayFuncInfo* info = g ? g->GetPlayFuncDataInfo(funcType) : nullptr;
  // Written on every call, with or without a local player, so the previous function's distance
  // does not linger; a table value of 1500 becomes 1.5.
  ActorItor::SetActorCompareDisCache(info ? info->nActorCompDis * 0.001f : 0.0f);
}


using namespace OvyraEngine;
using Game::LuaRpc::LuaRpc;

namespace {
// A script call before the script host installed its instance fails as a script error
// (CltLogicLuaRpc has logged the assertion), not as a crash.
LuaRpc& Rpc() {
  LuaRpc* rpc = LuaRpc::CltLogicLuaRpc();
  if (!rpc) throw Exception("no script remote-call layer is installed");
  return *rpc;
}
}  // namespace

void Export2Lua::SetPackName(const std::string& name) { Rpc().SetPackTableName(name); }
void Export2Lua::SetUnPackName(const std::string& name) { Rpc().SetUnPackTableName(name); }
void Export2Lua::AddPackProtocol(int32_t id, const std::string& name, const std::string& param) {
  Rpc().AddPackProtocol(id, name, param);
}
void Export2Lua::AddUnPackProtocol(int32_t id, const std::string& name, const std::string& param) {
  Rpc().AddUnPackProtocol(id, name, param);
}
uint32_t Export2Lua::GetUnpackKey() { return Rpc().GetUnpackKey(); }
uint32_t Export2Lua::GetPackKey() { return Rpc().GetPackKey(); }

bool Export2Lua::CheckNodesReady(int32_t x, int32_t z) {
  auto* m = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene);
  // No scene manager counts as ready, so a script waiting for nodes is not held up without one.
  return !m || m->CheckNodesReady(static_cast<float>(x), static_cast<float>(z));
}

void Export2Lua::SetAloneAreaBlockEffect(uint32_t mask) {
  SceneAreaAloneBlock::LoadBlocksByMask(LogicManager::sceneId, mask);
}

void Export2Lua::SetDupLimitAreaEffect(float halfWidth, float halfDepth) {
  if (!OvyraEngine::Alive(ActorMgr::localPlayer)) return;
  SceneAreaAloneBlock::LoadLimitArea(ActorMgr::localPlayer->GetPositon(), halfWidth, halfDepth);
}

bool Export2Lua::CheckCollectionShow(int32_t taskId, bool isShow) {
  // Every path returns true, so the result does not tell a script whether a point was found.
  if (!ActorMgr::localPlayer) return true;
  // Gathered before any is called, so a check that adds or removes actors cannot upset the walk
  // over _dictActors; the Refs keep the points alive meanwhile.
  std::vector<OvyraEngine::Ref<CollectionObj>> points;
  for (auto& [id, a] : ActorMgr::_dictActors)
    if (auto* c = dynamic_cast<CollectionObj*>(a.Get()); c && c->GetShowTaskId() == taskId) points.emplace_back(c);
  for (auto& c : points) c->CheckCollectionShow(isShow);
  // Hiding leaves the held points uncreated, with their records in place.
  if (!isShow) return true;
  // Made first, records kept until every point stands: a point's own check may look at them.
  std::vector<uint32_t> held;
  // The ids are copied out so that the loops below do not walk records they may be changing.
  if (const auto* records = ActorMgr::GetDelayCollectionDic(taskId))
    for (const auto& [gid, record] : *records) held.push_back(gid);
  for (uint32_t gid : held) ActorMgr::CreateDelayCreateActor(gid, false);
  for (uint32_t gid : held) ActorMgr::DestroyDelayCreateActor(gid);
  return true;
}

void Export2Lua::TrackNearestCollection(int32_t collectionId, int32_t nCount) {
  if (ActorMgr::localPlayer) CollectionObj::TrackNearestCollection(collectionId, nCount);
}

void Export2Lua::SetActorDisposeState(uint32_t globalId, bool isDispose) {
  if (CustomActor* a = ActorMgr::GetActor(globalId)) a->SetActorDisposeState(isDispose);
}

void Export2Lua::CheckUnusedCommonModel() {
  if (ActorMgr* m = ActorMgr::Instance()) m->CheckUnusedCommonModel(OvyraEngine::Time::time(), true);
}

void Export2Lua::UpdateNpcState(int32_t nGlobalId, int32_t state, bool isShow) {
  if (!ActorMgr::localPlayer) return;
  const auto globalId = static_cast<uint32_t>(nGlobalId);  // the id's bits, as actors key them
  auto* npc = dynamic_cast<NPC*>(ActorMgr::GetActor(globalId));
  // Created only to be shown: a call to hide an NPC still held back ends below, and its new state
  // is dropped.
  if (!npc && isShow) npc = dynamic_cast<NPC*>(ActorMgr::CreateDelayCreateActor(globalId, true));
  if (!npc) return;
  npc->UpdateNpcState(state);
  // Once bShowNpc is set, calls here change the state alone and leave visibility as it is, even
  // with isShow false.
  if (!npc->bShowNpc) {
    npc->SetVisible(isShow);
    npc->bShowNpc = isShow;
  }
}

}  // namespace OvyraExtend
