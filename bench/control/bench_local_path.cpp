// The local player's path query with its walk-grid check, for a 40-corner walk along a
// serpentine of corridors, beside the same query made straight on the navigation mesh
// (path and straight path through the native layer) plus a plain walk of the grid cells
// along its segments.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "native/core/PackageNames.h"
#include "net/LogicManager.h"
#include "interop/NavMesh.h"
#include "interop/Vade.h"
#include "scene/MateScene.h"
#include "tools/blockbuild/BlockBuilder.h"
#include "tools/navbuild/NavMeshBuilder.h"
#include "tools/pkgbuild/PackageWriter.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// 11 corridors of 3 x 56 units joined at alternate ends: some 40 corners.
constexpr int kRows = 11;
// Corridors start every 5 units and are 3 wide, so a wall 2 units thick stays between neighbours.
constexpr float kLength = 56, kWidth = 3, kPitch = 5;

// Holds the same serpentine twice, as a navigation mesh and as a walk grid, with a player standing
// at its start.
struct World {
  std::filesystem::path dir;
  Ref<LocalPlayer> me;
  Vector2 start{1.5f, 1.5f}, end;

  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    OvyraTools::SimpleMesh mesh;
    OvyraTools::Block::Plan plan(64, static_cast<uint32_t>(kRows * kPitch + 4));
    // Every cell starts blocked and open() clears the walkable ones, so whatever is not opened
    // stays wall.
    std::fill(plan.blocks.begin(), plan.blocks.end(), 1);
    // Adds one rectangle to both the mesh and the grid, so that the two agree on what is walkable.
    // The corners must be whole numbers, since the casts cut fractions off; the upper bounds are
    // exclusive, so 53 to 56 clears cells 53, 54 and 55.
    auto open = [&](float x0, float z0, float x1, float z1) {
      OvyraTools::AddQuad(mesh, x0, z0, x1, z1);
      plan.AddQuad(x0, z0, x1, z1, 0, 0);
      for (auto x = static_cast<uint32_t>(x0); x < static_cast<uint32_t>(x1); ++x)
        for (auto z = static_cast<uint32_t>(z0); z < static_cast<uint32_t>(z1); ++z) plan.Block(x, z, false);
    };
    for (int r = 0; r < kRows; ++r) {
      const float z = static_cast<float>(r) * kPitch;
      open(0, z, kLength, z + kWidth);
      if (r + 1 < kRows) {
        // Even rows join the next one at the right end and odd rows at the left. Row 0 covers z 0
        // to 3, and its link covers x 53 to 56 and z 3 to 5, which closes the gap up to row 1.
        const float x = r % 2 == 0 ? kLength - kWidth : 0;
        open(x, z + kWidth, x + kWidth, z + kPitch);
      }
    }
    const float lastZ = static_cast<float>(kRows - 1) * kPitch + 1.5f;
    // Row 10 is even and is entered from row 9 at its left end, so the goal lies at its right end,
    // at (54.5, 51.5), and the path has to run through every corridor.
    end = Vector2((kRows - 1) % 2 == 0 ? kLength - 1.5f : 1.5f, lastZ);
    // Only the mesh is mirrored, after its last quad; the grid keeps the unmirrored x. Code that
    // queries the mesh directly must therefore negate x on the way in and out.
    OvyraTools::MirrorX(mesh);
    std::string pav, error;
    if (!OvyraTools::BuildPav(mesh, OvyraTools::NavBuildSettings{}, pav, error)) std::abort();
    char tmpl[] = "/tmp/benchpathXXXXXX";
    dir = mkdtemp(tmpl);
    Vade::SetCachePath(dir.string());
    // The file name is the MD5 of the very path that LoadNav gets below, so the two strings must
    // change together.
    OvyraTools::PackageWriter::WriteFile(dir / OvyraNative::MD5Hex("configs/block/b/b.pav"), pav);
    if (!NavMesh::LoadNav("configs/block/b/b.pav")) std::abort();
    const std::string bytes = OvyraTools::Block::Write(plan);
    auto grid = std::make_shared<MateScene>();
    if (!grid->LoadMateInfoData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) std::abort();
    LogicManager::MateScene = grid;
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    if (!me->Init(ActorType::ePlayer, 1, 1, 0)) std::abort();
    // CreatePath is given only the goal, so the player must stand at the start point that the
    // baseline passes explicitly.
    me->TF->SetPosition(Vector3(start.x, 0, start.y));
  }
  ~World() {
    me.Reset();
    NavMesh::ReleaseNav();
    Vade::SetCachePath("");
    std::filesystem::remove_all(dir);
    LogicManager::MateScene.reset();
    Engine::Reset();
  }
};

// Built on the first call and shared by both benchmarks; it is never deleted, so its destructor
// does not run at exit.
World& TheWorld() {
  static World* w = new World();
  return *w;
}

void BM_LocalPlayerCreatePath(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<Vector2> corners;
  // Reserved once, and clear() keeps the capacity, so the timed loop does not pay for growing the
  // vector.
  corners.reserve(NavMesh::MaxCorners);
  for (auto _ : state) {
    corners.clear();
    if (!w.me->CreatePath(w.end.x, w.end.y, corners, true)) state.SkipWithError("no path");
    benchmark::DoNotOptimize(corners.data());
  }
  state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_LocalPlayerCreatePath)->Unit(benchmark::kMicrosecond);

// The baseline: the mesh query and a plain cell walk over the same segments.
void BM_MeshQueryAndCellWalk(benchmark::State& state) {
  World& w = TheWorld();
  MateScene& grid = *LogicManager::MateScene;
  int32_t n = 0;
  for (auto _ : state) {
    float* c = nullptr;
    n = NavMesh::QueryPathSimple(-w.start.x, 0, w.start.y, -w.end.x, 0, w.end.y, c);
    if (n <= 0) state.SkipWithError("no path");
    // Corners are x, y, z triples, and n corners make n - 1 segments. For i = 1 the segment runs
    // from c[0], c[2] to c[3], c[5], with x negated back to grid space. When the query fails, n is
    // at most 0 and c is not read.
    for (int32_t i = 1; i < n; ++i) {
      Vector3 last;
      grid.BresenhamLine(Vector3(-c[3 * i - 3], 0, c[3 * i - 1]), Vector3(-c[3 * i], 0, c[3 * i + 2]), last, true);
      benchmark::DoNotOptimize(last);
    }
  }
  state.counters["corners"] = n;
}
BENCHMARK(BM_MeshQueryAndCellWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
