// Reading a 1,000-event plot script beside a plain split of the same bytes at each line's
// first colon; one mid-play timeline update beside a plain loop over the same flags and
// children.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "plot/PlotManager.h"
#include "interop/CSVDocument.h"
#include "tests/plot/plot_types.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr int kEvents = 1000;

const PlotDataProvider& Types() { return plot_test::SampleTypes(); }

// A mix of the common records: moves, animations, effects, camera moves.
std::string ScriptText() {
  std::string s = "1\x01\x02id:1\nname:bench\nscene id:3\nhide actors:False\nevent count:" + std::to_string(kEvents) + "\n";
  for (int i = 0; i < kEvents; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    switch (i % 4) {
      case 0:
        s += "type:CharacterMove\ntime:" + std::to_string(t) +
             "\nparam count:7\nchar_id:1\npos_x:10.5\npos_y:0\npos_z:-3.25\ntime:2\nauto_rot:True\naction_name:Run\n";
        break;
      case 1:
        s += "type:CharacterAnimate\ntime:" + std::to_string(t) +
             "\nparam count:5\nchar_id:2\nclip_name:Attack3\nspeed:1.5\nloop:False\nis_fade:True\n";
        break;
      case 2:
        s += "type:EffectPlay\ntime:" + std::to_string(t) +
             "\nparam count:12\nres_id:637\npos_x:0\npos_y:1\npos_z:0\nrot_x:0\nrot_y:90\nrot_z:0\nspeed:1\n"
             "attach_char_id:-1\nattach_rot:False\nui_effect:False\ntime:2\n";
        break;
      default:
        s += "type:CameraMove\ntime:" + std::to_string(t) + "\nparam count:4\npos_x:1\npos_y:5\npos_z:-8\ntime:1.5\n";
        break;
    }
  }
  return s;
}

const std::string& Text() {
  static const std::string text = ScriptText();
  return text;
}

void BM_PlotScriptLoad(benchmark::State& state) {
  const std::string& text = Text();
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  const PlotDataProvider& types = Types();
  for (auto _ : state) {
    Ref<PlotScript> s = PlotScript::Load(bytes, &types);
    benchmark::DoNotOptimize(s.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlotScriptLoad)->Unit(benchmark::kMicrosecond);

// Baseline: every line split at its first colon into key and value.
void BM_PlainLineSplit(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    std::vector<std::pair<std::string_view, std::string_view>> lines;
    std::string_view v(text);
    v.remove_prefix(3);
    size_t pos = 0;
    while (pos < v.size()) {
      size_t end = v.find('\n', pos);
      if (end == std::string_view::npos) end = v.size();
      std::string_view line = v.substr(pos, end - pos);
      size_t colon = line.find(':');
      lines.emplace_back(line.substr(0, colon), colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1));
      pos = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMicrosecond);

// An event that stays live and does nothing per frame.
struct IdleEvent : PlotEventBase {
  void OnUpdate() override { benchmark::ClobberMemory(); }
};

// A manager put straight into mid-play: 500 events fired, the first 100 of them live on
// their own children; the other 500 are due later.
struct MidPlay : PlotManager {
  void Arrange(Ref<PlotScript> script, Camera* camera) {
    m_playing = script;
    playingId = 1;
    m_loaded_camera = camera;
    m_load_complete = true;
    m_ready = true;
    m_play_start_time = 0;
    m_time_skipped = 0;
    auto& events = script->GetEvents();
    for (int i = 0; i < 500; ++i) {
      if (i < 100) {
        FireEvent<IdleEvent>(events[i].Get(), i);
      } else {
        events[i]->Fire();
        events[i]->Complete();
      }
    }
    for (int i = 500; i < static_cast<int>(events.size()); ++i) events[i]->SetTime(1e6f);
  }
};

struct Play {
  Ref<GameObject> gm;
  Ref<MidPlay> plot;
  Ref<PlotScript> script;
  Play() {
    Debug::SetEcho(false);
    Engine::Reset();
    const std::string& text = Text();
    script = PlotScript::Load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                              &Types());
    gm = GameObject::Create("GameManager");
    plot = gm->AddComponent<MidPlay>();
    Ref<GameObject> cam = GameObject::Create("camera");
    cam->transform()->SetParent(gm->transform(), false);
    plot->Arrange(script, cam->AddComponent<Camera>().Get());
  }
};

void BM_PlotUpdateMidPlay(benchmark::State& state) {
  Play p;
  for (auto _ : state) p.plot->Update();
  if (!p.plot->IsPlaying()) state.SkipWithError("the plot ended");
}
BENCHMARK(BM_PlotUpdateMidPlay)->Unit(benchmark::kMicrosecond);

// Baseline: the same children's components updated and the same flags read.
void BM_PlainUpdateLoop(benchmark::State& state) {
  Play p;
  const auto& events = p.script->GetEvents();
  for (auto _ : state) {
    std::vector<Ref<GameObject>> children;
    for (Transform* t : p.gm->transform()->children()) children.emplace_back(t->gameObject());
    for (auto& c : children)
      if (Ref<PlotEventBase> ev = c->GetComponent<PlotEventBase>()) ev->OnUpdate();
    int live = 0;
    for (const auto& e : events) live += e->IsFired() && !e->IsComplete();
    for (const auto& e : events) {
      if (e->GetTime() > 10) break;
      benchmark::DoNotOptimize(e->IsFired());
    }
    benchmark::DoNotOptimize(live);
  }
}
BENCHMARK(BM_PlainUpdateLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

// glibc hands a freed block above its mmap threshold back to the system, and trims the heap
// top once its free end passes the trim threshold; both move with what was freed last. The
// baseline's growing vector then page-faults afresh on some runs and not on others. Fixed
// thresholds, set once before any run, keep the freed memory in the heap for both sides.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return bench_goals::RunWithGoals(argc, argv,
                                   {{"BM_PlotScriptLoad", "BM_PlainLineSplit", 3, 5000},
                                    {"BM_PlotUpdateMidPlay", "BM_PlainUpdateLoop", 2, 200}});
}
