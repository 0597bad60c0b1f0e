// A crowd-battle frame with 100 soldiers (cells, moves, side checks, triggers, soldier
// updates) beside a plain loop over the same soldiers and cell map.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Time.h"
#include "tests/control/mini_human_world.h"

using namespace mini_world;
using MiniHuman::Human;
using MiniHuman::MiniHumanCamp;
using MiniHuman::MiniHumanCampType;

namespace {

// 50 soldiers of each camp packed in their own halves of the lane; the clock stands still,
// so each frame repeats the same work: every soldier steps by nothing, checks its cells and
// the triggers, and runs its own update.
struct Field {
  MiniWorld world;
  MiniHumanControl* ctl = nullptr;
  float t = 0;
  Field() {
    MiniHumanControl::InitMiniHumanGame(nullptr, kScene, kTank, kSmall, kBig, 1000, 0, kTank, kSmall, kBig, 1000, 0,
                                        1000, 1000000, 1000000, 100, 50, 10, nullptr, nullptr, 7, 100);
    ctl = world.Controller();
    ctl->ourCamp->bAttackState = ctl->enemyCamp->bAttackState = false;
    for (int i = 0; i < 100; ++i) {
      const bool our = i < 50;
      MiniHumanCamp* camp = our ? ctl->ourCamp.get() : ctl->enemyCamp.get();
      const uint32_t id = ++MiniHumanCamp::humanglobalId;
      Ref<Human> h = MakeRef<Human>(id);
      h->Init(camp->eCampType, kSmall, camp->nSpeed, camp->nSize, camp->nKeyCheckDir);
      const int k = i % 50;
      h->SetPos(Vector3((our ? 16.1f : 26.1f) + 0.5f * static_cast<float>(k / 10), 15, 0.3f + 0.9f * static_cast<float>(k % 10)));
      h->nSucessX = camp->nSucessX;
      h->vSucessPos = camp->vSucessPos;
      h->nMovePointX = camp->nMovePointX;
      ctl->AddHuman(id, h);
    }
    t = Time::time();
    ctl->Step(t);
  }
};

void BM_MiniHumanFrame(benchmark::State& state) {
  Field f;
  if (f.ctl->_dictHumans.size() != 100) state.SkipWithError("the field does not hold 100 soldiers");
  for (auto _ : state) f.ctl->Step(f.t);
  state.counters["soldiers"] = static_cast<double>(f.ctl->_dictHumans.size());
}
BENCHMARK(BM_MiniHumanFrame);

// The same soldier array and cell map: each soldier's position, its cell ahead and beside.
void BM_PlainLoopOverTheSoldiers(benchmark::State& state) {
  Field f;
  std::vector<Human*> soldiers;
  for (auto& [id, h] : f.ctl->_dictHumans) soldiers.push_back(h.Get());
  const auto& cells = f.ctl->_posDicHumans;
  for (auto _ : state) {
    uint32_t found = 0;
    float sum = 0;
    for (Human* h : soldiers) {
      const Vector3 p = h->Pos();
      const uint32_t k = MiniHumanControl::GetPosKey(p, h->nSize);
      found += cells.count(k + 1000u * static_cast<uint32_t>(h->nKeyCheckDir)) + cells.count(k - 1) + cells.count(k + 1);
      sum += p.x + p.z;
    }
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainLoopOverTheSoldiers);

}  // namespace

BENCHMARK_MAIN();
