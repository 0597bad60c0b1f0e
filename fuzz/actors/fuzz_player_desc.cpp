// The player description messages on forged bodies. The input is a run of records: a byte
// picking the message (19, 20, 25, 29, 31, 44, 55, 56), a byte picking the player it names,
// a length byte and that many bytes of the body after the actor id. Players carry looks, mounts and riding along from a small table set; the
// registry must stay consistent and no read may leave the body.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "actors/CompanionTables.h"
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

constexpr std::array<uint8_t, 8> kMessages = {19, 20, 25, 29, 31, 44, 55, 56};
constexpr std::array<uint32_t, 4> kActors = {2, 3, 4, 99};  // three players and an unknown id

void Tables() {
  static ActorModelDataProvider models;
  static ActorShowDataProvider shows;
  static MountDataProvider mounts;
  ActorModelData m;
  m.Id = 1;
  m.AssetBundleName = "m/1";
  m.Wings = "wings";
  models.Add(m);
  for (uint16_t id = 0; id < 3; ++id)
    for (CommonModelType t : {CommonModelType::Body, CommonModelType::Weapon, CommonModelType::Wing}) {
      ActorShowData d;
      d.ModelId = 1;
      d.ShowId = id;
      d.AssetBundle = "s/" + std::to_string(static_cast<int>(t)) + "/" + std::to_string(id);
      d.Mesh = "p" + std::to_string(id);
      shows.AddShow(d, t);
    }
  for (int32_t id = 1; id < 4; ++id) {
    MountFacadeInfo r;
    r.nId = id;
    r.nModel = id * 10;
    r.nHeight = 3;
    r.bBornAction = id == 2;
    mounts.dicMountFacade[id] = r;
  }
  DataManager::actorModelDataProvider = &models;
  DataManager::actorShowDataProvider = &shows;
  DataManager::mountDataProvider = &mounts;
}

void Populate() {
  ActorMgr::Clear();
  ActorMgr::LeftViewPlayer = 2;  // the third player starts hidden with its look deferred
  for (uint32_t id : {2u, 3u, 4u}) ActorMgr::CreateActor(ActorType::ePlayer, 0, id, 1, 0, 0, 0);
}

void CheckRegistry() {
  for (auto& [id, a] : ActorMgr::_dictActors)
    if (!a || a->globalId() != id || !Alive(a->gameObject)) std::abort();
  for (uint32_t id : {2u, 3u, 4u}) {
    auto* p = ActorMgr::GetActor<Player>(id);
    if (!p) std::abort();
    // A guest's master and a master's guest name each other or nobody.
    if (p->ride_master_globalId == id || p->ride_guest_globalId == id) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    held_loads::Install();
    Tables();
    LogicMessages::Install();
    static Ref<LogicManager> m = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    m->Initialize();
    return true;
  }();
  (void)ready;
  if (size < 3) return 0;
  Populate();
  // Several messages a run, so later ones meet the state earlier ones left.
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t msg = kMessages[data[at] % kMessages.size()];
    const uint32_t actor = kActors[data[at + 1] % kActors.size()];
    const size_t len = std::min<size_t>(size - at - 3, data[at + 2]);
    at += 3;
    std::vector<uint8_t> body;
    body.push_back(msg);
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(actor >> (8 * i)));
    body.insert(body.end(), data + at, data + at + len);
    at += len;
    // The body fills its array exactly, so a read past its end is a read outside the input.
    ByteBuffer b(Game::Network::ByteArray::From(std::span<const uint8_t>(body.data(), body.size())), true);
    MessageDispatcher::CltLogicDispatcher().Dispatch(b);
    CheckRegistry();
    Engine::Frame(0.05f);
  }
  // The model loads answer with nothing; the players carry on without their models.
  held_loads::AnswerAll();
  Engine::Frame(0.05f);
  CheckRegistry();
  return 0;
}
