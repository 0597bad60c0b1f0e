// The sound manager's update with 100 playing sounds, beside a plain loop over their sources.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "fx/SoundManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Starts 100 sounds through a SoundManager and times its update against a bare loop over the same
// audio sources. The World keeps both the sessions and the objects that half of them follow, and
// each benchmark builds a new one, resetting the engine before and after. The plain loop does the
// least a follower needs: ask whether the source plays, then move it to its parent.
struct World {
  Ref<GameObject> host;
  Ref<SoundManager> mgr;
  std::vector<Ref<AudioSession>> held;
  std::vector<Ref<GameObject>> targets;
  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    host = GameObject::Create("SoundManager");
    mgr = host->AddComponent<SoundManager>();
    mgr->loadClip = [](const std::string& path, bool, bool, const std::string&,
                       std::function<bool(Ref<AudioClip>)> done) {
      // Answers within the call, so no clip is still loading when the timing starts.
      done(Ref<AudioClip>(new AudioClip(path, 60, 22050, 1)));
    };
    mgr->releaseClip = [](const std::string&) {};
    for (int i = 0; i < 100; ++i) {
      Ref<GameObject> t = GameObject::Create("t");
      t->transform()->SetPosition(Vector3(static_cast<float>(i), 0, 0));
      targets.push_back(t);
      // Ten clip names are shared by ten sounds each, and only odd ones get a parent: sound 13
      // plays "amb3" and follows the object at x = 13.
      held.push_back(mgr->PlaySound(SoundType::Scene, "amb" + std::to_string(i % 10), true,
                                    i % 2 ? t->transform() : nullptr, Vector3(0, 1, 0), 0, false, false,
                                    SoundFuncType::eCommon));
    }
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    Engine::Frame(0.5f);  // past the start grace: the sources answer
  }
  ~World() {
    // Releases the sessions before the engine is reset; left to the member destructors, they would
    // go after it.
    held.clear();
    Engine::Reset();
  }
};

void BM_PlainLoopOver100Sources(benchmark::State& state) {
  World w;
  std::vector<std::pair<AudioSource*, Transform*>> srcs;
  // Plain pointers, valid while w.held keeps the sessions. The parent is null for the even sounds.
  for (auto& s : w.held) srcs.push_back({s->Source.Get(), s->Parent.Get()});
  for (auto _ : state) {
    int playing = 0;
    for (auto& [src, parent] : srcs) {
      if (!src->isPlaying()) continue;
      ++playing;
      if (parent) src->transform()->SetLocalPosition(parent->position() + Vector3(0, 1, 0));
    }
    benchmark::DoNotOptimize(playing);
  }
}
BENCHMARK(BM_PlainLoopOver100Sources)->Unit(benchmark::kMicrosecond);

void BM_SoundUpdate100Sessions(benchmark::State& state) {
  World w;
  for (auto _ : state) w.mgr->UpdateNow();
  // Fewer sounds would make the update look faster, so a lost one fails the run.
  if (w.mgr->GetCurrentPlayCount() != 100) state.SkipWithError("sounds were dropped");
}
BENCHMARK(BM_SoundUpdate100Sessions)->Unit(benchmark::kMicrosecond);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_SoundUpdate100Sessions", "BM_PlainLoopOver100Sources", 1.5, 200})
