// Raw client-logic messages from a forged stream: the first byte picks the id, the rest is
// the body. Each input goes through the dispatcher into a small world and must leave the
// registry consistent: every registered actor still has its live root object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/LogicMessages.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "net/ByteArray.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "net/MessageDispatcher.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using OvyraExtend::Game::Network::ByteBuffer;
using OvyraExtend::Game::Network::MessageDispatcher;

namespace {

void Populate() {
  ActorMgr::Clear();
  ActorMgr::localPlayerId = 1;
  if (!ActorMgr::localPlayer) ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 2, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::eMonster, 0, 3, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::ePet, 0, 4, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::eSceneObj, 7, 5, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::eActorWeddingObj, 0, 6, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::eArenaRobot, 0, 7, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::eFunNpc, 0, 8, 1, 0, 0, 0);
}

void CheckRegistry() {
  for (auto& [id, a] : ActorMgr::_dictActors)
    if (!a || a->globalId() != id || !Alive(a->gameObject)) std::abort();
  if (ActorMgr::localPlayer && !Alive(ActorMgr::localPlayer->gameObject)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogicManager* lm = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)>) {};
    // Monsters and pets of table id 1 need their row.
    static MonsterDataProvider rows;
    MonsterInfo row;
    row.Id = 1;
    row.bNotShowLevel = true;
    rows.AddMonsterInfo(row);
    DataManager::monsterDataProvider = &rows;
    LogicMessages::Install();
    Ref<LogicManager> m = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    m->Initialize();
    return m.Get();
  }();
  if (size == 0) return 0;
  Populate();
  // The body fills its array exactly, so a read past its end is a read outside the input.
  ByteBuffer b(Game::Network::ByteArray::From(std::span<const uint8_t>(data, size)), true);
  MessageDispatcher::CltLogicDispatcher().Dispatch(b);
  CheckRegistry();
  lm->listDropTargetInfo.clear();
  return 0;
}
