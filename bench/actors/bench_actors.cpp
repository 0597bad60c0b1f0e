// The registry's whole update and the movement step, each beside the plain work it adds to.
#include <benchmark/benchmark.h>

#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "bench/actors/bench_world.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr float kStep = 0.033f;

// Gives each benchmark the same empty start. The asset loader is replaced by one that never calls
// back, so no loading work gets into the timings.
void Quiet() {
  Debug::SetEcho(false);
  Engine::Reset();
  ActorMgr::ResetAll();
  bench_world::PlainMonsterRows();
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)>) {};
}

// 100 players, 150 monsters and 50 scene objects; the first 100 walk back and forth.
std::vector<CustomActor*> Populate() {
  std::vector<CustomActor*> actors = bench_world::Populate300();
  // The index ranges give the update different kinds of work: 0 to 99 can walk, 100 to 119 carry a
  // loop effect, and the actor at 150 is the selected target. The size checks allow for a shorter
  // list.
  for (size_t i = 0; i < actors.size() && i < 100; ++i) actors[i]->_speed = 3;
  for (size_t i = 100; i < actors.size() && i < 120; ++i) actors[i]->m_LoopEffect = MakeRef<EffectInstance>();
  ActorMgr::SelectedTarget = actors.size() > 150 ? actors[150]->globalId() : 0;
  return actors;
}

void KeepWalking(const std::vector<CustomActor*>& actors) {
  for (size_t i = 0; i < actors.size() && i < 100; ++i) {
    CustomActor* a = actors[i];
    // Only actors that have arrived get a new walk. One standing at x = 50 is sent to 0, and one
    // at 0 is sent to 50, with z unchanged.
    if (a->IsMoving()) continue;
    Vector3 p = a->GetPositon();
    a->StartMove(Vector3(p.x > 25 ? 0.0f : 50.0f, 0, p.z), 0, false, false, true, false);
  }
}

void BM_RegistryUpdate300Actors(benchmark::State& state) {
  Quiet();
  std::vector<CustomActor*> actors = Populate();
  KeepWalking(actors);
  for (auto _ : state) {
    Engine::Frame(kStep);
    // Restarting walks is kept out of the measured time. At speed 3 and 0.033 s a frame, an actor
    // covers about 0.1 units, so a 50-unit walk lasts some 500 frames and few frames restart any.
    state.PauseTiming();
    KeepWalking(actors);
    state.ResumeTiming();
  }
  state.counters["actors"] = static_cast<double>(actors.size());
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_RegistryUpdate300Actors)->Unit(benchmark::kMicrosecond);

// The same 300 scene objects in a frame without actors.
void BM_BaselineEngineFrame300Objects(benchmark::State& state) {
  Quiet();
  Ref<GameObject> root = GameObject::Create("root");
  for (int i = 0; i < 300; ++i) GameObject::Create("CustomActor")->transform()->SetParent(root->transform(), false);
  for (auto _ : state) Engine::Frame(kStep);
  Engine::Reset();
}
BENCHMARK(BM_BaselineEngineFrame300Objects)->Unit(benchmark::kMicrosecond);

// One long walk each, already facing its way, stepped without the rest of the frame.
void BM_UpdateMoving300(benchmark::State& state) {
  Quiet();
  std::vector<CustomActor*> actors;
  for (uint32_t id = 1; id <= 300; ++id) {
    CustomActor* a = ActorMgr::CreateActor(ActorType::eMonster, 0, id, 1, 0, 0, 0);
    a->_speed = 3;
    a->SetDirection(Vector3(1, 0, 0), true);
    // The target is far enough away that no actor arrives during the run, so each step measured is
    // an ordinary moving step.
    a->StartMove(Vector3(1e6f, 0, 0), 0, false, false, true, false);
    actors.push_back(a);
  }
  // The timed loop runs no frames, so this one sets the delta time that the steps use.
  Engine::Frame(kStep);
  for (auto _ : state)
    for (CustomActor* a : actors) a->UpdateMoving();
  ActorMgr::ResetAll();
  Engine::Reset();
}
BENCHMARK(BM_UpdateMoving300)->Unit(benchmark::kMicrosecond);

// The same segment arithmetic over plain structs writing transforms hung, like the
// actors' roots, under one parent.
void BM_BaselineSegmentStep300(benchmark::State& state) {
  Quiet();
  struct Segment {
    Vector3 start, velocity;
    float distance, speed, elapsed, scale;
    Transform* tf;
  };
  // The objects are held for the whole run because each Segment keeps a bare Transform pointer.
  Ref<GameObject> root = GameObject::Create("root");
  std::vector<Ref<GameObject>> objects;
  std::vector<Segment> segs;
  for (int i = 0; i < 300; ++i) {
    objects.push_back(GameObject::Create("o"));
    objects.back()->transform()->SetParent(root->transform(), false);
    segs.push_back({Vector3(), Vector3(1, 0, 0), 1e6f, 3, 0, 1, objects.back()->transform()});
  }
  Engine::Frame(kStep);
  for (auto _ : state) {
    for (Segment& s : segs) {
      s.elapsed += Time::deltaTime();
      // The position is worked out from the start and the total elapsed time, so rounding does not
      // build up in it. After 2 s at speed 3 the segment has moved 6, and it can never pass its
      // distance.
      float moved = std::min(s.distance, s.elapsed * s.speed);
      s.tf->SetPosition(s.start + s.velocity * (moved * s.scale));
    }
  }
  Engine::Reset();
}
BENCHMARK(BM_BaselineSegmentStep300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
