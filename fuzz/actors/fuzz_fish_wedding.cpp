// Player states (44) and wedding-procession descriptions (42) in any order and with any
// values, against two players and a procession, while the fishing bundles arrive late,
// empty or full. The input is a run of 10-byte messages: a selector byte and a 9-byte body
// whose id is taken from the registry's actors; the selector's top bit delivers the loads
// in flight, its other bits saying how.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "actors/LogicMessages.h"
#include "framework/DataManager.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/bundle/Template.h"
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

constexpr uint32_t kIds[] = {2, 9, 6, 77};
constexpr const char* kBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}]}}], "children": [{"name": "diao_yu"}]})";
constexpr const char* kRod = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "DiaoYu2", "length": 1}]}}]})";

struct Load {
  bool clip;
  ResHelper::BoolAction<ResHelper::Objects> done;
};
std::vector<Load>& Loads() {
  static std::vector<Load> loads;
  return loads;
}

ActorModelDataProvider& Models() {
  static ActorModelDataProvider models;
  return models;
}

void Populate() {
  Loads().clear();
  ActorMgr::Clear();
  for (uint32_t id : {2u, 9u}) {
    auto* p = dynamic_cast<Player*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, id, 1, 0, 0, 0));
    if (p) p->onModelLoaded(Template::Parse("body", kBody)->Instantiate().Get(), 1);
  }
  ActorMgr::CreateActor(ActorType::eActorWeddingObj, 0, 6, 600, 0, 0, 1);
}

// Delivers the pending loads: nothing, or the fishing objects or clips, by the selector bits.
void Deliver(uint8_t how) {
  auto loads = std::move(Loads());
  Loads().clear();
  for (Load& l : loads) {
    const uint8_t pick = how & 3;
    how = static_cast<uint8_t>(how >> 2 | how << 6);
    if (pick == 3) {
      Loads().push_back(std::move(l));  // still on its way
      continue;
    }
    std::vector<Ref<Object>> objs;
    if (pick == 1 && l.clip) objs = {MakeRef<AnimationClip>("DiaoYu2", 1.0f), MakeRef<AnimationClip>("DiaoYu3", 1.0f)};
    if (pick == 1 && !l.clip) objs = {Template::Parse("yu_gan", kRod), Template::Parse("yu_lou", "{}")};
    if (pick == 2) objs = {MakeRef<AnimationClip>("Other", 1.0f)};
    l.done(objs.empty() ? nullptr : MakeRef<ObjectArray>(TypeOf<Object>(), std::move(objs)));
  }
}

void Check() {
  for (auto& [id, a] : ActorMgr::_dictActors) {
    if (!a || a->globalId() != id || !Alive(a->gameObject)) std::abort();
    auto* p = dynamic_cast<Player*>(a.Get());
    // A rod is only on the player's own root or on a bone of its current model.
    if (p && Alive(p->yuGanObj) && p->yuGanObj->transform()->parent()) {
      Transform* t = p->yuGanObj->transform()->parent();
      while (t && t != p->TF) t = t->parent();
      if (!t) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogicManager* lm = [] {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    held_loads::Install();
    ActorModelData m;
    m.Id = 1;
    m.sSpeAssetBundleName = "f";
    Models().Add(m);
    DataManager::actorModelDataProvider = &Models();
    Player::loadBundle = [](Player*, const std::string&, bool clip, ResHelper::BoolAction<ResHelper::Objects> done) {
      Loads().push_back({clip, std::move(done)});
    };
    Player::unloadBundle = [](Player*, const std::string&) {};
    LogicMessages::Install();
    Ref<LogicManager> l = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    l->Initialize();
    return l.Get();
  }();
  Populate();
  size_t at = 0;
  for (; at + 10 <= size; at += 10) {
    std::vector<uint8_t> msg(data + at, data + at + 10);
    msg[0] = (data[at] & 1) ? 44 : 42;
    const uint32_t id = kIds[(data[at] >> 1) % std::size(kIds)];
    for (int i = 0; i < 4; ++i) msg[1 + i] = static_cast<uint8_t>(id >> (8 * i));
    ByteBuffer b(Game::Network::ByteArray::From(std::span<const uint8_t>(msg.data(), msg.size())), true);
    MessageDispatcher::CltLogicDispatcher().Dispatch(b);
    if (data[at] & 0x80) Deliver(static_cast<uint8_t>(data[at] >> 3 | data[at] << 5));
    Engine::Frame(0.05f);
    Check();
  }
  Deliver(at < size ? data[at] : 0);
  // The actors go; loads still on their way arrive after them.
  ActorMgr::Clear();
  Deliver(0x55);
  held_loads::AnswerAll();
  (void)lm;
  return 0;
}
