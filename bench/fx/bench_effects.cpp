// The effect manager's late pass and a request served from the free list, each beside the
// plain work on the same objects. The allocation counter reads the pass's allocations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "bench/support/GoalRatio.h"
#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr int kEffects = 100;
// 100 effects with 5 instances each give the 500 in the benchmark names.
constexpr int kPerEffect = 5;

// The data manager holds a plain pointer to the table in here, so the destructor clears it before
// the table goes.
struct World {
  EffectDataProvider table;
  Ref<GameObject> host;
  Ref<EffectManager> mgr;
  std::vector<Ref<GameObject>> targets;
  std::vector<Ref<EffectInstance>> held;

  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    for (int i = 0; i < kEffects; ++i) {
      CommonEffectData d;
      // Ids start at 1 but bundle numbers at 0, so effect 1 lives in fx/b0, the name the free-list
      // benchmark looks up.
      d.Id = static_cast<uint16_t>(i + 1);
      d.AssetBundleName = "fx/b" + std::to_string(i);
      d.AssetName = "e";
      d.AttachPositon = true;
      d.BuildVariantNames();
      table.m_effects.Set(d.Id, d);
    }
    DataManager::effectDataProvider = &table;
    host = GameObject::Create("EffectManager");
    mgr = host->AddComponent<EffectManager>();
    // Calls done before returning, so no load is left pending; the benchmarks read an instance's
    // obj right after PlayEffect and rely on this.
    mgr->loadAsset = [](const std::string&, const std::string&,
                        std::function<void(const ResourceManager::Objects&)> done) {
      Ref<GameObject> tpl = GameObject::Create("tpl");
      // A looping system does not run out by itself, so instances stay alive however many passes
      // the benchmark makes.
      tpl->AddComponent<ParticleSystem>()->loop = true;
      done(MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(tpl.Get())}));
    };
    mgr->unloadBundle = [](const std::string&) {};
  }
  // Kept apart from the constructor because the free-list benchmark and its baseline need a single
  // instance, not 500. Integer division spreads the effects: i = 0 to 4 play effect 1, and i = 495
  // to 499 play effect 100. Each instance follows a target of its own.
  void Populate() {
    for (int i = 0; i < kEffects * kPerEffect; ++i) {
      Ref<GameObject> t = GameObject::Create("target");
      t->transform()->SetPosition(Vector3(static_cast<float>(i), 0, 0));
      targets.push_back(t);
      held.push_back(mgr->PlayEffect(static_cast<uint32_t>(i / kPerEffect + 1), t->transform(), true, Vector3(0, 1, 0),
                                     nullptr, 1, Vector3(), 3, false, Vector3(), false));
    }
    Engine::Frame(0.016f);
  }
  ~World() {
    // The instances are released while the manager and the engine objects still exist, before the
    // engine is reset.
    held.clear();
    DataManager::effectDataProvider = nullptr;
    Engine::Reset();
  }
};

void BM_PlainFollowLoop500(benchmark::State& state) {
  World w;
  w.Populate();
  struct Pair {
    EffectInstance* inst;
    Transform* target;
  };
  // Pointers are collected before timing, so the loop measures only the alive test and the
  // position write. They stay valid because the world holds references to the instances and
  // targets.
  std::vector<Pair> pairs;
  for (auto& h : w.held) pairs.push_back({h.Get(), h->parent.Get()});
  for (auto _ : state) {
    int alive = 0;
    for (const Pair& p : pairs) {
      if (!p.inst->particle_system->IsAlive(true)) continue;
      ++alive;
      p.inst->obj->transform()->SetLocalPosition(p.target->position() + p.inst->EffectOffset);
    }
    benchmark::DoNotOptimize(alive);
  }
}
BENCHMARK(BM_PlainFollowLoop500);

void BM_UpdateEffectInfo500(benchmark::State& state) {
  World w;
  w.Populate();
  // One pass runs before the counter is read, so allocations made only the first time do not count
  // towards allocs_per_pass.
  w.mgr->UpdateEffectInfo(false);
  long before = g_allocs.load();
  for (auto _ : state) w.mgr->UpdateEffectInfo(false);
  state.counters["allocs_per_pass"] =
      static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
  // A pass that skipped instances would look fast, so the result stands only if the last pass
  // counted all 500.
  if (EffectManager::nUseTotolEffect != kEffects * kPerEffect) state.SkipWithError("not every instance counted");
}
BENCHMARK(BM_UpdateEffectInfo500)->Unit(benchmark::kMicrosecond);

void BM_PlainActivateAndPlace(benchmark::State& state) {
  World w;
  // The object a request is served with: the effect's own clone, particle system included.
  Ref<EffectInstance> inst = w.mgr->PlayEffect(1, nullptr, true, Vector3(), nullptr, 1, Vector3(), 3, false, Vector3(), false);
  Ref<GameObject> go = inst->obj;
  // The object starts inactive, so that every round, the first included, does one real activation
  // and one real deactivation.
  go->SetActive(false);
  float x = 0;
  for (auto _ : state) {
    // x grows each round, so the position written differs from the one before, as it does in the
    // free-list benchmark.
    go->transform()->SetLocalPosition(Vector3(x += 1, 0, 0));
    go->SetActive(true);
    go->SetActive(false);
  }
}
BENCHMARK(BM_PlainActivateAndPlace);

void BM_PlayEffectFromFreeList(benchmark::State& state) {
  World w;
  Ref<EffectInstance> first = w.mgr->PlayEffect(1, nullptr, true, Vector3(), nullptr, 1, Vector3(), 3, false, Vector3(), false);
  // A raw pointer does not count as a holder, so the instance can still be recognised after the
  // loop without being kept out of the pool.
  EffectInstance* inst = first.Get();
  // The order matters: the instance is ended, then the last outside reference is dropped, and only
  // then does the late pass run, which puts it on the free list before timing starts.
  first->Destory();
  // Let go before the late pass: an instance something still holds leaves the pool.
  first = nullptr;
  w.mgr->UpdateEffectInfo(false);
  Effect* e = w.mgr->FindEffect("fx/b0", "e_h");
  float x = 0;
  for (auto _ : state) {
    Ref<EffectInstance> i =
        w.mgr->PlayEffect(1, nullptr, true, Vector3(x += 1, 0, 0), nullptr, 1, Vector3(), 3, false, Vector3(), false);
    // Back to the free list as the late pass would move it.
    i->__Discard();
    // Remove hands the instance over from the used list and PushBack puts it on the free list, so
    // the next round finds it there again.
    e->free.PushBack(e->used.Remove(i.Get()).Get());
  }
  if (e->free.First() != inst) state.SkipWithError("the request was not served from the free list");
}
BENCHMARK(BM_PlayEffectFromFreeList);

}  // namespace

// The first pair has a ratio goal of 1.5 and a time limit of 500 µs; the second has only a ratio
// goal, 3.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_UpdateEffectInfo500", "BM_PlainFollowLoop500", 1.5, 500},
                                {"BM_PlayEffectFromFreeList", "BM_PlainActivateAndPlace", 3.0})
