// A 65-point lightning bolt rebuilt, beside a plain recursive midpoint fill of the same size.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/core/Log.h"
#include "fx/LightningChain.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Times two ways to make a jagged line of 65 points over a distance of 10: a recursive midpoint
// split, and a LightningChain component rebuilt between two objects. Both benchmarks check the
// point count after their loop, so a change in the amount of work shows as an error and not as a
// faster time.
void Fill(std::vector<Vector3>& out, Vector3 a, Vector3 b, float d) {
  // Starting from d = 4, the values 4, 2, 1, 0.5, 0.25 and 0.125 each split, and 0.0625 stops: six
  // levels, so 64 leaves.
  if (d < 0.125f) {
    out.push_back(a);
    return;
  }
  Vector3 m = (a + b) * 0.5f;
  m.x += (Random::value() - 0.5f) * d;
  m.y += (Random::value() - 0.5f) * d;
  m.z += (Random::value() - 0.5f) * d;
  Fill(out, a, m, d / 2);
  Fill(out, m, b, d / 2);
}

void BM_PlainMidpointFill65(benchmark::State& state) {
  std::vector<Vector3> pts;
  pts.reserve(65);
  for (auto _ : state) {
    pts.clear();
    Fill(pts, Vector3(0, 0, 0), Vector3(10, 0, 0), 4);
    // Each leaf adds only its start point, so the far end must be added here to reach 65.
    pts.push_back(Vector3(10, 0, 0));
    benchmark::DoNotOptimize(pts.data());
  }
  if (pts.size() != 65) state.SkipWithError("the baseline did not make 65 points");
}
BENCHMARK(BM_PlainMidpointFill65);

void BM_LightningChain65(benchmark::State& state) {
  Debug::SetEcho(false);
  Engine::Reset();
  Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b");
  b->transform()->SetPosition(Vector3(10, 0, 0));
  Ref<GameObject> go = GameObject::Create("bolt");
  Ref<LightningChain> c = go->AddComponent<LightningChain>();
  c->start = a->transform();
  c->target = b->transform();
  c->detail = 1.0f / 32;
  Engine::Frame(0.016f);
  for (auto _ : state) {
    c->Rebuild();
    benchmark::DoNotOptimize(c->lineRender()->positions().data());
  }
  if (c->lineRender()->positionCount() != 65) state.SkipWithError("the bolt did not make 65 points");
  Engine::Reset();
}
BENCHMARK(BM_LightningChain65);

}  // namespace
