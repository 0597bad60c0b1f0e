// The visibility pass and the next-target query, each beside the plain sort of the same
// positions it is built on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "bench/actors/bench_world.h"
#include "actors/ActorItor.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "skills/AttrDataProvider.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

void Quiet() {
  Debug::SetEcho(false);
  Engine::Reset();
  ActorMgr::ResetAll();
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)>) {};
  ActorMgr::localPlayerId = 1;
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0)->SetPosition(Vector3(0, 1, 0));
}

// Spread over a 40 x 40 square around the local player; every third one kept since creation.
Vector3 Spot(uint32_t i) { return Vector3(static_cast<float>((i * 37) % 40) - 20, 1, static_cast<float>((i * 53) % 40) - 20); }

void BM_VisibilityPass100Players(benchmark::State& state) {
  Quiet();
  for (uint32_t i = 0; i < 100; ++i) {
    CustomActor* p = ActorMgr::CreateActor(ActorType::ePlayer, 0, 100 + i, 1, 0, 0, 0);
    p->SetPosition(Spot(i));
    p->SetbInitVisible(i % 3 == 0);
  }
  ActorMgr::MaxViewPlayer = 20;
  ActorItor::SetActorCompareDisCache(15);
  ActorItor::UpdatePlayerVisibility();
  for (auto _ : state) ActorItor::UpdatePlayerVisibility();
  state.counters["shown"] = static_cast<double>(ActorMgr::MaxViewPlayer);
  ActorItor::Reset();
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_VisibilityPass100Players)->Unit(benchmark::kMicrosecond);

// The same 100 (kept, distance) pairs sorted with std::sort, then 100 flags written.
void BM_BaselineSortPairs100(benchmark::State& state) {
  std::vector<std::pair<int, float>> keys(100);
  std::vector<std::pair<int, float>> work;
  std::vector<uint8_t> shown(100);
  const float keep = 15 * 15;
  for (uint32_t i = 0; i < 100; ++i) {
    float d = Spot(i).sqrMagnitude() - 1;
    keys[i] = {i % 3 == 0 && d <= keep ? 0 : 1, d};
  }
  for (auto _ : state) {
    work = keys;
    std::sort(work.begin(), work.end());
    for (size_t i = 0; i < work.size(); ++i) shown[i] = i < 20;
    benchmark::DoNotOptimize(shown.data());
  }
}
BENCHMARK(BM_BaselineSortPairs100)->Unit(benchmark::kMicrosecond);

// 300 monsters, 150 of them within reach of the local player.
Vector3 TargetSpot(uint32_t i) {
  float r = i % 2 == 0 ? 2.0f + static_cast<float>(i % 8) : 12.0f + static_cast<float>(i % 20);
  float a = static_cast<float>(i) * 0.37f;
  return Vector3(r * std::cos(a), 1, r * std::sin(a));
}

void BM_NextTarget300Actors(benchmark::State& state) {
  Quiet();
  bench_world::PlainMonsterRows();
  // The monsters are the local player's enemies, as in a hunting ground.
  AttrDataProvider camps;
  camps.campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
  DataManager::attrDataProvider = &camps;
  for (uint32_t i = 0; i < 300; ++i) ActorMgr::CreateActor(ActorType::eMonster, 0, 100 + i, 1, 0, 0, 0)->SetPosition(TargetSpot(i));
  Vector3 center = ActorMgr::localPlayer->GetPositon();
  CustomActor* found = nullptr;
  for (auto _ : state) {
    found = ActorItor::GetNextTarget(center, true, 0);
    benchmark::DoNotOptimize(found);
  }
  if (!found) state.SkipWithError("no target was found");
  ActorItor::Reset();
  ActorMgr::ResetAll();
  Engine::Reset();
  DataManager::attrDataProvider = nullptr;
}
BENCHMARK(BM_NextTarget300Actors)->Unit(benchmark::kMicrosecond);

// The same positions: distances, the ones in reach, the nearest first by a partial sort.
void BM_BaselineNearest300(benchmark::State& state) {
  std::vector<Vector3> spots;
  for (uint32_t i = 0; i < 300; ++i) spots.push_back(TargetSpot(i));
  const Vector3 center(0, 1, 0);
  std::vector<std::pair<float, uint32_t>> reach;
  reach.reserve(300);
  for (auto _ : state) {
    reach.clear();
    for (uint32_t i = 0; i < spots.size(); ++i) {
      float d = Vector3::Distance(spots[i], center);
      if (d <= 10) reach.emplace_back(d, i);
    }
    std::partial_sort(reach.begin(), reach.begin() + 1, reach.end());
    benchmark::DoNotOptimize(reach.front());
  }
  state.counters["inReach"] = static_cast<double>(reach.size());
}
BENCHMARK(BM_BaselineNearest300)->Unit(benchmark::kMicrosecond);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS(
    {"BM_VisibilityPass100Players", "BM_BaselineSortPairs100", 3, 300},
    {"BM_NextTarget300Actors", "BM_BaselineNearest300", 3, 50})
