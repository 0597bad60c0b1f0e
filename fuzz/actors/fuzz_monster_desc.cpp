// The monster and pet description messages (33, 39, 41, 42, 48) on arbitrary bodies and
// ids, against a registry of monsters with several kinds of rows, pets and a player. The
// first byte picks the message; the rest is its body, read from an array it fills exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/LogicMessages.h"
#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "fuzz/actors/HeldLoads.h"
#include "net/ByteArray.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "net/MessageDispatcher.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using OvyraExtend::Game::Network::ByteBuffer;
using OvyraExtend::Game::Network::MessageDispatcher;

namespace {

constexpr uint8_t kIds[] = {33, 39, 41, 42, 48};

MonsterDataProvider& Rows() {
  static MonsterDataProvider rows;
  return rows;
}

void AddRow(uint16_t id, MonsterInfo::VisibleType show, uint32_t flag, uint16_t born) {
  MonsterInfo m;
  m.Id = id;
  m.Name = "M";
  m.ModelId = static_cast<uint16_t>(id + 10);
  m.nShowName = show;
  m.nShowHpBar = show;
  m.flag = flag;
  m.nBornEffectId = born;
  m.nBornActionTime = 1500;
  m.bNotShowLevel = true;
  Rows().AddMonsterInfo(m);
}

void Populate() {
  ActorMgr::Clear();
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 2, 1, 0, 0, 0);
  // Ids 3 to 6 are monsters of each head rule, 7 and 8 pets, 9 a player again.
  for (uint32_t id = 3; id <= 6; ++id) ActorMgr::CreateActor(ActorType::eMonster, 0, id, static_cast<uint16_t>(id - 2), 0, 0, 0);
  ActorMgr::CreateActor(ActorType::ePet, 0, 7, 1, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::ePet, 0, 8, 2, 0, 0, 0);
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 9, 1, 0, 0, 0);
}

void Check() {
  for (auto& [id, a] : ActorMgr::_dictActors) {
    if (!a || a->globalId() != id || !Alive(a->gameObject)) std::abort();
    if (auto* p = dynamic_cast<Pet*>(a.Get()); p && p->petBodyId == 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogicManager* lm = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    held_loads::Install();
    AddRow(1, MonsterInfo::VisibleType::eVisible, 0, 0);
    AddRow(2, MonsterInfo::VisibleType::eSelectShow, 1u << MonsterInfo::eBoss, 31);
    AddRow(3, MonsterInfo::VisibleType::eAttackShow, 1u << MonsterInfo::eSuperBody, 0);
    AddRow(4, MonsterInfo::VisibleType::eHide, 1u << MonsterInfo::eInvicibility, 7);
    DataManager::monsterDataProvider = &Rows();
    LogicMessages::Install();
    Ref<LogicManager> m = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    m->Initialize();
    return m.Get();
  }();
  if (size == 0) return 0;
  Populate();
  // The message id, then the body; the array holds exactly the body, so a read past its end
  // is a read outside the input.
  std::vector<uint8_t> msg(data, data + size);
  msg[0] = kIds[data[0] % std::size(kIds)];
  ByteBuffer b(Game::Network::ByteArray::From(std::span<const uint8_t>(msg.data(), msg.size())), true);
  MessageDispatcher::CltLogicDispatcher().Dispatch(b);
  // A description may start the born action or an effect; the next frame runs them.
  Engine::Frame(0.05f);
  Check();
  // The model loads answer with nothing; the actors carry on without their models.
  held_loads::AnswerAll();
  Engine::Frame(0.05f);
  Check();
  (void)lm;
  return 0;
}
