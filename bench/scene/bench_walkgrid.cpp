// Walk-grid queries beside plain forms of the same work over the same grid: grid paths beside
// an 8-neighbour A* over a binary heap (same costs and estimate), heights beside the bare
// ray/triangle test, the probe beside a bare cell walk, loading beside copying the bytes.
#include "bench/support/GoalRatio.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <queue>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "native/core/PavFormat.h"
#include "interop/Vade.h"
#include "scene/MateScene.h"
#include "tools/blockbuild/BlockBuilder.h"
#include "tools/navbuild/NavMeshBuilder.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend;
using OvyraEngine::Vector2;
using OvyraEngine::Vector3;

namespace {

// 256 x 256 open ground with a few long walls, each with a gap.
OvyraTools::Block::Plan OpenPlan() {
  OvyraTools::Block::Plan p(256, 256);
  // The fixed seed gives the same walls on each run, so timings from different runs compare the
  // same ground.
  std::mt19937 rng(11);
  for (int wall = 0; wall < 24; ++wall) {
    const uint32_t x0 = rng() % 230, z0 = rng() % 230, len = 10 + rng() % 25;
    const bool along = rng() % 2;
    // The cell at the middle index stays free, which is the wall's gap: a wall of length 10 blocks
    // i = 0 to 4 and 6 to 9.
    for (uint32_t i = 0; i < len; ++i)
      if (i != len / 2) p.Block(along ? x0 + i : x0, along ? z0 : z0 + i);
  }
  // One flat quad at height 0 spans the whole plan; the walls live in the blocked cells, not in
  // the triangles.
  p.AddQuad(0, 0, 256, 256, 0, 0);
  return p;
}

// A plan, its serialised bytes, the grid loaded from them and a list of start/end pairs. The timed
// grid query and its baseline draw on the same instance, so both see identical cells and identical
// requests.
struct Fixture {
  OvyraTools::Block::Plan plan;
  std::string bytes;
  std::shared_ptr<MateScene> grid = std::make_shared<MateScene>();
  std::vector<std::pair<Vector2, Vector2>> requests;
  // minCells and maxCells bound the larger of the two axis distances, both ends inclusive.
  // cellCentres moves the request points from the cell corner to its middle.
  explicit Fixture(OvyraTools::Block::Plan p, uint32_t minCells, uint32_t maxCells, bool cellCentres, size_t count = 64)
      : plan(std::move(p)) {
    OvyraEngine::Debug::SetEcho(false);
    bytes = OvyraTools::Block::Write(plan);
    // The grid is filled through its own loader from the written bytes, so the plan and the loaded
    // cells must agree before requests are drawn below.
    grid->LoadMateInfoData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::mt19937 rng(5);
    const float off = cellCentres ? 0.5f : 0.0f;
    // Rejection sampling: the loop ends when count pairs have passed, so the plan must contain
    // free pairs within the distance bounds or it would run forever.
    while (requests.size() < count) {
      Vector2 s(static_cast<float>(rng() % plan.width) + off, static_cast<float>(rng() % plan.height) + off);
      Vector2 e(static_cast<float>(rng() % plan.width) + off, static_cast<float>(rng() % plan.height) + off);
      // From (10, 20) to (170, 60) this gives max(160, 40) = 160, which passes the 150 to 220
      // range of the open ground.
      const float d = std::max(std::fabs(s.x - e.x), std::fabs(s.y - e.y));
      if (d < static_cast<float>(minCells) || d > static_cast<float>(maxCells)) continue;
      // Both end cells must be free; the casts drop the half, so 3.5 tests cell 3. This does not
      // prove that a route joins them, so a request may still be one without a path.
      if (grid->IsBlock(static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y), false) ||
          grid->IsBlock(static_cast<uint32_t>(e.x), static_cast<uint32_t>(e.y), false))
        continue;
      requests.push_back({s, e});
    }
  }
};

Fixture& Open() {
  // Built on the first call and kept for the process. The benchmarks call it before their timed
  // loop starts, so the construction is not measured.
  static Fixture f(OpenPlan(), 150, 220, false);
  return f;
}
Fixture& Maze() {
  // Ends lie on cell centres here, which makes the coordinates fractional and matters for how the
  // search below rounds its estimate.
  static Fixture f(OvyraTools::Block::Maze(1024, 1024, 9), 200, 1000, true);
  return f;
}

// 1024 x 1024 with 30 % of the cells blocked at random: no corridors to follow, many ties.
OvyraTools::Block::Plan ScatteredPlan() {
  // No triangles are added: this plan serves path searches, which the baseline answers from
  // blocked cells alone.
  OvyraTools::Block::Plan p(1024, 1024);
  std::mt19937 rng(17);
  for (uint32_t z = 0; z < 1024; ++z)
    for (uint32_t x = 0; x < 1024; ++x)
      if (rng() % 100 < 30) p.Block(x, z);
  return p;
}
Fixture& Scattered() {
  // The bounds 0 to 1024 reject nothing, since two cells are at most 1023 apart; start and end may
  // even coincide. The longer list of 200 spreads the timing over easy and hard requests.
  static Fixture f(ScatteredPlan(), 0, 1024, true, 200);
  return f;
}

// The plain search: 8 neighbours, a binary heap of (value, cell), closed flags.
struct HeapAStar {
  // Lowest cost found so far for each cell, indexed x + y * width; UINT32_MAX means not reached.
  std::vector<uint32_t> weight;
  std::vector<uint8_t> closed;
  // The cell each one was reached from; -1 for the start and for cells not reached, which ends the
  // walk back.
  std::vector<int32_t> from;
  // Returns the number of cells on the path, both ends counted. The result is 1 when start and
  // goal share a cell, and also when the goal was not reached, because its predecessor is then
  // still -1. Both ends must lie inside the grid, as they index the arrays unchecked.
  size_t Run(const MateScene& g, Vector2 s, Vector2 e) {
    const int w = static_cast<int>(g.mateWidth), h = static_cast<int>(g.mateHeight);
    // The three arrays are refilled over the whole grid on each call, so that cost is part of the
    // timing: 1,048,576 cells each for a 1024 x 1024 grid. Their storage is reused between calls.
    weight.assign(size_t(w) * h, UINT32_MAX);
    closed.assign(size_t(w) * h, 0);
    from.assign(size_t(w) * h, -1);
    using Item = std::pair<int64_t, int32_t>;
    // std::greater turns the queue into a min-heap; entries of equal value come out by the smaller
    // cell index.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const int sx = static_cast<int>(s.x), sy = static_cast<int>(s.y), ex = static_cast<int>(e.x), ey = static_cast<int>(e.y);
    const int32_t goal = ex + ey * w;
    weight[sx + sy * w] = 0;
    // The start goes in without its estimate, which changes nothing as it is the sole entry and is
    // popped first.
    open.push({0, sx + sy * w});
    while (!open.empty()) {
      const int32_t c = open.top().second;
      open.pop();
      // The heap has no way to lower an entry, so a cell improved twice sits in it twice. The
      // cheaper copy comes out first and closes the cell; later copies are dropped here.
      if (closed[c]) continue;
      closed[c] = 1;
      if (c == goal) break;
      const int cx = c % w, cy = c / w;
      for (const auto& o : MateScene::tOffset) {
        const int gx = cx + o[0], gy = cy + o[1];
        // The bounds are tested before IsBlock is asked. Only the target cell is checked, so a
        // diagonal step may pass between two blocked neighbours.
        if (gx < 0 || gy < 0 || gx >= w || gy >= h || g.IsBlock(gx, gy, false)) continue;
        const int32_t n = gx + gy * w;
        if (closed[n]) continue;
        // A straight step costs 10 and a diagonal one 14, about ten times the square root of 2,
        // which keeps the costs in integers.
        const uint32_t cost = weight[c] + ((o[0] == 0 || o[1] == 0) ? 10 : 14);
        // Equal cost is refused too, so the first predecessor found stays.
        if (cost >= weight[n]) continue;
        weight[n] = cost;
        from[n] = c;
        // The estimate is the sum of both axis distances times 10. It can exceed the true cost:
        // one diagonal step from the goal it says 20 where the step costs 14. As closed cells are
        // not reopened, the path found need not be the cheapest. The cast truncates towards zero,
        // so with e.x = 100.5 cell 97 counts 3 and cell 103 counts 2.
        const int64_t est = (std::llabs(static_cast<int64_t>(e.x - gx)) + std::llabs(static_cast<int64_t>(e.y - gy))) * 10;
        open.push({cost + est, n});
      }
    }
    size_t len = 0;
    for (int32_t c = goal; c >= 0; c = from[c]) ++len;
    return len;
  }
};

void PathsOf(benchmark::State& state, Fixture& f) {
  // Declared outside the loop so that its storage can serve later calls.
  std::vector<Vector2> path;
  size_t i = 0;
  for (auto _ : state) {
    // Requests are taken in turn and wrap around. A run shorter than the list times just its first
    // part, so the mean depends on the iteration count; HeapPathsOf walks the list in the same
    // order.
    const auto& r = f.requests[i++ % f.requests.size()];
    benchmark::DoNotOptimize(f.grid->CreatePath(r.first, r.second, FindPathType::ForceAstar, 0, path));
  }
}
void HeapPathsOf(benchmark::State& state, Fixture& f) {
  // One searcher for the whole run, so its arrays are allocated in the first iteration and reused
  // after that.
  HeapAStar a;
  size_t i = 0;
  for (auto _ : state) {
    const auto& r = f.requests[i++ % f.requests.size()];
    benchmark::DoNotOptimize(a.Run(*f.grid, r.first, r.second));
  }
}

void BM_CreatePath_OpenGround(benchmark::State& s) { PathsOf(s, Open()); }
void BM_CreatePath_OpenGround_BaselineHeapAStar(benchmark::State& s) { HeapPathsOf(s, Open()); }
void BM_CreatePath_Maze1024(benchmark::State& s) { PathsOf(s, Maze()); }
void BM_CreatePath_Maze1024_BaselineHeapAStar(benchmark::State& s) { HeapPathsOf(s, Maze()); }
void BM_CreatePath_Scattered1024(benchmark::State& s) { PathsOf(s, Scattered()); }
void BM_CreatePath_Scattered1024_BaselineHeapAStar(benchmark::State& s) { HeapPathsOf(s, Scattered()); }
BENCHMARK(BM_CreatePath_OpenGround)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePath_OpenGround_BaselineHeapAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePath_Maze1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePath_Maze1024_BaselineHeapAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePath_Scattered1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreatePath_Scattered1024_BaselineHeapAStar)->Unit(benchmark::kMicrosecond);

// For information: the navigation mesh of the same free cells, path plus corners.
void BM_DetourPath_OpenGround_ForInformation(benchmark::State& state) {
  // The mesh is built once, on the first entry, and the query lives until the process ends. A null
  // result is kept as well, so later entries skip without building again.
  static dtNavMeshQuery* query = [] {
    OvyraTools::SimpleMesh mesh;
    std::string error, pav;
    OvyraTools::ParseObj(OvyraTools::Block::FreeCellsObj(Open().plan), mesh, error);
    // The mesh is mirrored in x, which is why the request points below go in with x negated.
    OvyraTools::MirrorX(mesh);
    OvyraTools::NavBuildSettings settings;
    settings.cellSize = 0.5f;
    OvyraTools::BuildPav(mesh, settings, pav, error);
    OvyraNative::Pav::File f;
    if (!OvyraNative::Pav::Read(pav, f, error)) return static_cast<dtNavMeshQuery*>(nullptr);
    dtNavMesh* nav = dtAllocNavMesh();
    nav->init(&f.params);
    for (auto& t : f.tiles) {
      // DT_TILE_FREE_DATA hands the buffer to the mesh, which releases it with Detour's allocator.
      // It therefore has to come from dtAlloc, and the tile has to be copied, since f dies when
      // the lambda returns.
      auto* d = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
      std::memcpy(d, t.data(), t.size());
      nav->addTile(d, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr);
    }
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    q->init(nav, 4096);
    return q;
  }();
  if (!query) {
    state.SkipWithError("no navigation mesh");
    return;
  }
  dtQueryFilter filter;
  const float ext[3] = {2, 4, 2};
  // Both buffers match the limit of 2048 passed to the calls below; a corner takes three floats.
  std::vector<dtPolyRef> polys(2048);
  std::vector<float> corners(2048 * 3);
  size_t i = 0;
  for (auto _ : state) {
    const auto& r = Open().requests[i++ % Open().requests.size()];
    // The grid's second coordinate becomes Detour's z, and y is up.
    const float a[3] = {-r.first.x, 0, r.first.y}, b[3] = {-r.second.x, 0, r.second.y};
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    query->findNearestPoly(a, ext, &filter, &ra, pa);
    query->findNearestPoly(b, ext, &filter, &rb, pb);
    int n = 0, m = 0;
    query->findPath(ra, rb, pa, pb, &filter, polys.data(), &n, 2048);
    // The corner search needs at least one polygon; without a corridor m stays 0.
    if (n > 0) query->findStraightPath(pa, pb, polys.data(), n, corners.data(), nullptr, nullptr, &m, 2048);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_DetourPath_OpenGround_ForInformation)->Unit(benchmark::kMicrosecond);

// ---- heights: the grid's query beside the same test over a flat per-cell triangle array.
std::vector<Vector2> RandomPoints(uint32_t w, uint32_t h) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> ux(0, static_cast<float>(w)), uz(0, static_cast<float>(h));
  // 4096 is a power of two, so the benchmarks wrap with i & 4095 instead of a division; changing
  // the size means changing that mask.
  std::vector<Vector2> pts(4096);
  for (auto& p : pts) p = Vector2(ux(rng), uz(rng));
  return pts;
}

// 256 x 256 with two triangles per cell, heights varying.
Fixture& Tiled() {
  static Fixture f(
      [] {
        OvyraTools::Block::Plan p(128, 128);
        for (uint32_t z = 0; z < 128; ++z)
          for (uint32_t x = 0; x < 128; ++x) {
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            // Cells are added row by row, x fastest, which the flat baseline relies on for its
            // index. Neighbours in x pass the same sine value for their common edge.
            p.AddQuad(fx, fz, fx + 1, fz + 1, std::sin(fx * 0.1f), std::sin((fx + 1) * 0.1f));
          }
        return p;
      }(),
      1, 1000, false);
  return f;
}

void BM_GetPositionHeight(benchmark::State& state) {
  auto& f = Tiled();
  auto pts = RandomPoints(128, 128);
  size_t i = 0;
  for (auto _ : state) {
    const Vector2 p = pts[i++ & 4095];
    benchmark::DoNotOptimize(f.grid->GetPositionHeight(p.x, p.y, 0));
  }
}
void BM_GetPositionHeight_BaselineFlatTriangles(benchmark::State& state) {
  auto& f = Tiled();
  auto pts = RandomPoints(128, 128);
  // Per cell its two triangles, in place.
  std::vector<NavTriangle> flat(f.grid->triangles);
  // The direction has length 1, so the hit distance t is in height units and the ground lies at
  // 1000 - t: t = 999.25 means a height of 0.75.
  MateRay ray{{0, 1000, 0}, {0, -1, 0}};
  size_t i = 0;
  for (auto _ : state) {
    const Vector2 p = pts[i++ & 4095];
    // Cell (3, 2) starts at (3 + 2 * 128) * 2 = 518, the first of its two triangles.
    const size_t k = (static_cast<size_t>(p.x) + static_cast<size_t>(p.y) * 128) * 2;
    ray.origin = Vector3(p.x, 1000, p.y);
    // A negative best means no hit yet. On the shared diagonal both triangles may answer, and the
    // smaller t, the higher surface, is kept.
    float t = -1, best = -1;
    for (size_t j = k; j < k + 2; ++j)
      if (flat[j].IntersectTriangle(ray, t) && (best < 0 || t < best)) best = t;
    benchmark::DoNotOptimize(1000 - best);
  }
}
BENCHMARK(BM_GetPositionHeight)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_GetPositionHeight_BaselineFlatTriangles)->Unit(benchmark::kNanosecond);

// ---- the straight-line probe beside a bare walk over the same cells.
void BM_BresenhamLine(benchmark::State& state) {
  auto& f = Open();
  size_t i = 0;
  Vector3 last;
  for (auto _ : state) {
    const auto& r = f.requests[i++ % f.requests.size()];
    benchmark::DoNotOptimize(
        f.grid->BresenhamLine({r.first.x, 0, r.first.y}, {r.second.x, 0, r.second.y}, last, false));
  }
}
void BM_BresenhamLine_BaselineCellWalk(benchmark::State& state) {
  auto& f = Open();
  const auto& blocks = f.grid->mateInfo;
  const int64_t w = f.grid->mateWidth;
  size_t i = 0;
  for (auto _ : state) {
    const auto& r = f.requests[i++ % f.requests.size()];
    int64_t x = static_cast<int64_t>(r.first.x), z = static_cast<int64_t>(r.first.y);
    const int64_t ex = static_cast<int64_t>(r.second.x), ez = static_cast<int64_t>(r.second.y);
    // Integer Bresenham over both axes: dx is kept positive and dz negative, so err holds their
    // balance and no division is needed.
    const int64_t dx = std::llabs(ex - x), dz = -std::llabs(ez - z), sx = x < ex ? 1 : -1, sz = z < ez ? 1 : -1;
    int64_t err = dx + dz;
    bool blocked = false;
    while ((x != ex || z != ez) && !blocked) {
      // Both tests use the same e2, so one pass can move in x and z together. With dx = 4 and dz =
      // -2, err starts at 2 and e2 at 4: the first pass moves diagonally, the second in x alone.
      const int64_t e2 = 2 * err;
      if (e2 >= dz) err += dz, x += sx;
      if (e2 <= dx) err += dx, z += sz;
      // The cell just entered is tested, so the end cell counts and the start cell does not. The
      // walk stays within the rectangle of its two ends, which keeps the index inside the grid.
      blocked = blocks[x + z * w] == 1;
    }
    benchmark::DoNotOptimize(blocked);
  }
}
BENCHMARK(BM_BresenhamLine)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BresenhamLine_BaselineCellWalk)->Unit(benchmark::kNanosecond);

// ---- loading a 1024 x 1024 grid from the package beside reading its bytes from there.
struct BigPackage {
  OvyraTest::TempDir root{"benchblock"};
  const std::string path = "configs/block/Bench/Bench.block";
  BigPackage() {
    OvyraTools::PackageWriter w;
    w.AddFile(path, OvyraTools::Block::Write(OvyraTools::Block::Maze(1024, 1024, 4)));
    // The package is written before the package path is set to its directory, so the reads that
    // follow find it there. The path is process-wide and stays set.
    w.Write(root.path());
    Vade::SetAPKPath(root.string());
  }
};
BigPackage& Big() {
  static BigPackage p;
  return p;
}
void BM_LoadMateInfo1024(benchmark::State& state) {
  auto& p = Big();
  // One scene takes the repeated loads, so iterations after the first load over an already filled
  // grid.
  MateScene g;
  for (auto _ : state) benchmark::DoNotOptimize(g.LoadMateInfo(p.path));
  // The width is checked once after the loop, so a load that did not produce the expected grid is
  // reported as an error rather than as a fast time.
  if (g.mateWidth != 1024) state.SkipWithError("not loaded");
}
void BM_LoadMateInfo1024_BaselinePackageRead(benchmark::State& state) {
  auto& p = Big();
  for (auto _ : state) benchmark::DoNotOptimize(Vade::GetPkgFileData(p.path, true));
}
BENCHMARK(BM_LoadMateInfo1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMateInfo1024_BaselinePackageRead)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must match the registered functions exactly. Of the pairs above, the scattered grid
// alone carries a goal.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_CreatePath_Scattered1024", "BM_CreatePath_Scattered1024_BaselineHeapAStar", 2.0});
