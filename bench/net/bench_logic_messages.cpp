// Movement messages through the raw-message dispatcher: 1,000 messages (ids 0 and 2) over
// 300 actors, beside the same moves made by calling the actors directly with the values the
// messages carry (the actor found by its id, as any caller holding only the id must), in the
// same run. Prints the ratio against the goal of at most 1.3 times and under 2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/actors/bench_world.h"
#include "bench/support/GoalRatio.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/LogicMessages.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "net/MessageDispatcher.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;
using OvyraExtend::Game::Network::ByteBuffer;
using OvyraExtend::Game::Network::MessageDispatcher;

constexpr int kActors = 300;
constexpr int kMessages = 1000;

struct Move {
  uint32_t id;
  bool begin;
  float x, z, speed;
};

struct World {
  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)>) {};
    LogicMessages::Install();
    lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    lm->Initialize();
    bench_world::PlainMonsterRows();
    for (uint32_t id = 100; id < 100 + kActors; ++id) ActorMgr::CreateActor(ActorType::eMonster, 0, id, 1, 0, 0, 0);
    for (int i = 0; i < kMessages; ++i) {
      const uint32_t id = 100 + static_cast<uint32_t>(i * 7 % kActors);
      const uint32_t x = 1000 + static_cast<uint32_t>(i * 13 % 5000), z = 2000 + static_cast<uint32_t>(i * 17 % 5000);
      ByteBuffer b;
      const bool begin = i % 2 == 0;
      if (begin) {
        b.WriteByte(0);
        b.WriteUInt(id);
        b.WriteUInt(0);
        b.WriteUInt(0);
        b.WriteUInt(x);
        b.WriteUInt(z);
        b.WriteShort(350);
        b.WriteByte(0);
      } else {
        b.WriteByte(2);
        b.WriteUInt(id);
        b.WriteInt(static_cast<int32_t>(x));
        b.WriteInt(static_cast<int32_t>(z));
      }
      messages.push_back(std::move(b));
      moves.push_back({id, begin, x * CustomActor::PixelScals, z * CustomActor::PixelScals, 3.5f});
    }
  }
  Ref<LogicManager> lm;
  std::vector<ByteBuffer> messages;
  std::vector<Move> moves;
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_MovesThroughDispatcher(benchmark::State& state) {
  World& w = TheWorld();
  MessageDispatcher& d = MessageDispatcher::CltLogicDispatcher();
  for (auto _ : state) {
    for (ByteBuffer& b : w.messages) {
      b.SetReadPosition(0);
      d.Dispatch(b);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MovesThroughDispatcher)->Unit(benchmark::kMicrosecond);

// Baseline: the same moves with the values already decoded.
void BM_MovesDirect(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    for (const Move& m : w.moves) {
      CustomActor* a = ActorMgr::GetActor(m.id);
      if (m.begin) a->Speed(m.speed);
      a->StartRemoteMove(m.x, m.z, 0, false);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MovesDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

// 1,000 moves: at most 1.3x the direct calls and under 2 ms.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_MovesThroughDispatcher", "BM_MovesDirect", 1.3, 2000})
