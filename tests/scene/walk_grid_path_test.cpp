// Grid paths on the 32 x 32 fixture, and the open list's order against a plain sorted list.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/scene/WalkGridFixture.h"

using namespace OvyraExtend;
using OvyraEngine::Vector2;
using OvyraEngine::Vector3;
using Path = std::vector<Vector2>;

namespace {

// ASSERT_EQ returns from this helper alone. It keeps the loop from reading past a shorter path,
// but the calling test carries on.
void ExpectPath(const Path& got, const Path& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "entry " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "entry " << i;
  }
}

class GridPaths : public ::testing::Test {
 protected:
  std::shared_ptr<MateScene> grid = OvyraTest::LoadGrid(OvyraTest::FixturePlan());
};

TEST_F(GridPaths, ResultCodesAndStraightPaths) {
  ASSERT_TRUE(grid);
  // The list is filled beforehand so that the cases can tell a list left as it was from one that
  // was emptied.
  const Path untouched{{1, 1}, {2, 2}};
  struct Case {
    const char* what;
    Vector2 start, end;
    FindPathType type;
    uint32_t nearGrid;
    // As the cases show, 0 means the path finishes at the requested end and 2 that it finishes at
    // another point, such as a cell centre. 4 is the near test, 5 the same cell in the grid
    // search, and 1 no path.
    uint32_t code;
    Path path;
  };
  // Requests refused at the outset (a point off the grid, a blocked end cell, NaN) leave the
  // caller's list alone. Those that get further and then yield no path empty it. Cells run from 0
  // to 31, so x = 32 is already outside.
  const Case cases[] = {
      {"straight to a fractional end: its cell's centre", {10.3f, 5.2f}, {20.6f, 5.7f}, FindPathType::Normal, 0, 2,
       {{10.3f, 5.2f}, {20.5f, 5.5f}}},
      {"straight to a whole end: the end itself", {10.3f, 5.2f}, {20, 5}, FindPathType::Normal, 0, 0,
       {{10.3f, 5.2f}, {20, 5}}},
      {"start at the end cell's corner passes the near test", {20, 5}, {20.6f, 5.7f}, FindPathType::Normal, 0, 4, {}},
      {"start within the radius passes the near test", {20.2f, 5.1f}, {20.6f, 5.7f}, FindPathType::Normal, 1, 4, {}},
      {"end cell blocked: the list stays", {10.5f, 10.5f}, {15.5f, 10.5f}, FindPathType::Normal, 0, 1, untouched},
      {"straight line forced through the wall", {10.5f, 12.5f}, {20.5f, 12.5f}, FindPathType::ForceBresenham, 0, 1, {}},
      {"same cell at the grid search", {20.2f, 5.3f}, {20.6f, 5.7f}, FindPathType::ForceAstar, 0, 5, {}},
      {"start outside", {-0.5f, 5}, {20, 5}, FindPathType::Normal, 0, 1, untouched},
      {"end outside", {10, 5}, {32, 5}, FindPathType::Normal, 0, 1, untouched},
      {"end not a number", {10, 5}, {NAN, 5}, FindPathType::Normal, 0, 1, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Path path = untouched;
    EXPECT_EQ(grid->CreatePath(c.start, c.end, c.type, c.nearGrid, path), c.code);
    ExpectPath(path, c.path);
  }
}

// The wall blocks the direct line along row 12, so a Normal request has to fall through to the
// grid search.
TEST_F(GridPaths, GridSearchRoundTheWallTurnsAtCellCentres) {
  Path path;
  const Vector2 start(10.3f, 12.4f), end(20.7f, 12.2f);
  ASSERT_EQ(grid->CreatePath(start, end, FindPathType::Normal, 0, path), 0u);
  ASSERT_GE(path.size(), 3u);
  // The two ends keep their exact fractional coordinates; only the turns between them lie on cell
  // centres, whose fraction is 0.5.
  ExpectPath({path.front(), path.back()}, {start, end});
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    EXPECT_FLOAT_EQ(path[i].x - std::floor(path[i].x), 0.5f);
    EXPECT_FLOAT_EQ(path[i].y - std::floor(path[i].y), 0.5f);
  }
  // Every leg between the points keeps off the wall.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    Vector3 last;
    // The probe takes the grid's second axis as z. Its true is not enough, since it also answers
    // true when a wall stops it after the first step; only last at the leg's end shows that the
    // leg is free.
    EXPECT_TRUE(grid->BresenhamLine({path[i].x, 0, path[i].y}, {path[i + 1].x, 0, path[i + 1].y}, last, false));
    EXPECT_FLOAT_EQ(last.x, path[i + 1].x);
  }
}

TEST_F(GridPaths, NearRadiusTwo) {
  // Which cells pass the near test about (20.6, 5.7): the straight stage stops at the first.
  struct Case {
    Vector2 start;
    bool near;
  };
  // The differences are cut to whole numbers before squaring. (19, 4) gives 1.6 and 1.7, so 1 + 1
  // = 2, and passes; (18, 5) gives 2.6 and 0.7, so 4 + 0 = 4, and fails.
  const Case cases[] = {{{19, 4}, true}, {{19, 5}, true}, {{21, 6}, true}, {{22, 5}, true},
                        {{18, 5}, false}, {{23, 5}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.x << ", " << c.start.y);
    Path path;
    EXPECT_EQ(grid->CreatePath(c.start, {20.6f, 5.7f}, FindPathType::Normal, 2, path), c.near ? 4u : 2u);
  }
  // The grid search stops at the first opened near cell, the centre of a cell other than the end's.
  Path path;
  ASSERT_EQ(grid->CreatePath({10.5f, 12.5f}, {20.6f, 12.7f}, FindPathType::Normal, 2, path), 2u);
  const Vector2 last = path.back();
  // The half is taken off to get from the centre back to the cell's corner, which is what the near
  // test measures. A path ending at (19.5, 11.5) gives 1.6 and 1.7, cut to 1 and 1, sum 2.
  const int a = static_cast<int>(std::fabs(last.x - 0.5f - 20.6f)), b = static_cast<int>(std::fabs(last.y - 0.5f - 12.7f));
  EXPECT_LE(a * a + b * b, 2) << last.x << ", " << last.y;
  EXPECT_FLOAT_EQ(last.x - std::floor(last.x), 0.5f);
}

// ---- the reference: the plain sorted list with binary-search insertion, front removal.

struct RefPoint {
  int x = 0, y = 0;
  bool open = false, closed = false;
  // Leads back towards the start, whose own link stays null and ends the walk.
  RefPoint* from = nullptr;
  uint32_t weight = 0;
  // The sort key: the cost so far in weight plus the estimate to the end.
  int64_t value = 0;
};

// The tie rule matters, because it decides which of several equal routes wins. A new point goes
// before the first equal one the bisection meets, not before all equals: in 5, 5, 5 the middle is
// index 1, so a new 5 lands there.
void RefInsert(std::vector<RefPoint*>& list, RefPoint* p) {
  // Signed on purpose: an empty list gives hi = -1 and the loop is skipped.
  int lo = 0, hi = static_cast<int>(list.size()) - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (list[mid]->value == p->value) {
      list.insert(list.begin() + mid, p);
      return;
    }
    if (list[mid]->value < p->value)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  list.insert(list.begin() + lo, p);
}

// The found cells from start to finish, or empty.
std::vector<std::pair<int, int>> RefSearch(const MateScene& g, Vector2 s, Vector2 e) {
  const int w = static_cast<int>(g.mateWidth), h = static_cast<int>(g.mateHeight);
  // Sized once and never grown, since the list and the from links hold pointers into it.
  std::vector<RefPoint> pts(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pts[x + y * w].x = x, pts[x + y * w].y = y;
  const int ex = static_cast<int>(e.x), ey = static_cast<int>(e.y);
  RefPoint* start = &pts[static_cast<int>(s.x) + static_cast<int>(s.y) * w];
  start->open = true;
  std::vector<RefPoint*> list{start};
  while (!list.empty()) {
    RefPoint* p = list.front();
    list.erase(list.begin());
    // A point whose cost dropped is in the list more than once. The first entry taken closes it,
    // and the others are passed over here.
    if (p->closed) continue;
    p->closed = true;
    p->open = false;
    for (const auto& o : MateScene::tOffset) {
      int gx = p->x + o[0], gy = p->y + o[1];
      if (gx < 0 || gy < 0 || gx >= w || gy >= h || g.IsBlock(gx, gy, false)) continue;
      RefPoint* n = &pts[gx + gy * w];
      if (n->closed) continue;
      uint32_t cost = p->weight + (o[0] == 0 || o[1] == 0 ? 10 : 14);
      // Each difference is cut to a whole number: from cell (18, 4) to (20.5, 5.5) it is 2 + 1, so
      // 30. A diagonal step costs 14 but can lower this by 20, so the route found need not be the
      // cheapest; hence the comparison with this search and not with an optimum.
      int64_t est = (std::llabs(static_cast<int64_t>(e.x - gx)) + std::llabs(static_cast<int64_t>(e.y - gy))) * 10;
      if (!n->open || cost < n->weight) {
        bool fresh = !n->open;
        n->weight = cost;
        n->open = true;
        n->from = p;
        // An older entry for the same point shares this value, so it changes while waiting and the
        // list may be out of order for the next bisection. That is part of the behaviour being
        // compared.
        n->value = cost + est;
        RefInsert(list, n);
        // The search ends when the end cell is first opened, not when it is taken from the list,
        // so a cheaper way in is not awaited.
        if (fresh && gx == ex && gy == ey) {
          std::vector<std::pair<int, int>> cells;
          for (RefPoint* c = n; c; c = c->from) cells.insert(cells.begin(), {c->x, c->y});
          return cells;
        }
      }
    }
  }
  return {};
}

// The cells the path's legs pass, for comparing a path with a cell list.
std::vector<std::pair<int, int>> Corners(const std::vector<std::pair<int, int>>& cells) {
  std::vector<std::pair<int, int>> out{cells.front()};
  for (size_t i = 1; i + 1 < cells.size(); ++i) {
    const int dx0 = cells[i].first - cells[i - 1].first, dy0 = cells[i].second - cells[i - 1].second;
    const int dx1 = cells[i + 1].first - cells[i].first, dy1 = cells[i + 1].second - cells[i].second;
    // Keeps a cell only where the step changes: in (1,1), (2,1), (3,2) the steps are (1,0) and
    // (1,1), so (2,1) is a corner.
    if (dx0 != dx1 || dy0 != dy1) out.push_back(cells[i]);
  }
  out.push_back(cells.back());
  return out;
}

// Random requests on the grid; each path matches the reference's cells. Counts those compared.
int ComparePaths(const OvyraTools::Block::Plan& plan, std::mt19937& rng, int requests) {
  auto grid = OvyraTest::LoadGrid(plan);
  EXPECT_TRUE(grid);
  // ASSERT cannot be used in a function that returns a value, so the missing grid is handled by
  // hand.
  if (!grid) return 0;
  int compared = 0;
  for (int r = 0; r < requests; ++r) {
    Vector2 s(static_cast<float>(rng() % plan.width) + 0.5f, static_cast<float>(rng() % plan.height) + 0.5f);
    Vector2 e(static_cast<float>(rng() % plan.width) + 0.5f, static_cast<float>(rng() % plan.height) + 0.5f);
    // A blocked end is refused before any search, and a shared cell answers 5, so neither can be
    // compared. A blocked start is let through; the reference does not test it either.
    if (grid->IsBlock(static_cast<uint32_t>(e.x), static_cast<uint32_t>(e.y), false)) continue;
    if (static_cast<int>(s.x) == static_cast<int>(e.x) && static_cast<int>(s.y) == static_cast<int>(e.y)) continue;
    Path path;
    const uint32_t code = grid->CreatePath(s, e, FindPathType::ForceAstar, 0, path);
    auto ref = RefSearch(*grid, s, e);
    SCOPED_TRACE(testing::Message() << "request " << r);
    if (ref.empty()) {
      EXPECT_EQ(code, 1u);
      continue;
    }
    EXPECT_EQ(code, 0u);
    auto corners = Corners(ref);
    EXPECT_EQ(path.size(), corners.size());
    if (path.size() != corners.size()) continue;
    for (size_t i = 1; i + 1 < path.size(); ++i) {
      EXPECT_EQ(static_cast<int>(path[i].x), corners[i].first);
      EXPECT_EQ(static_cast<int>(path[i].y), corners[i].second);
    }
    ++compared;
  }
  return compared;
}

TEST(GridPathOrder, MazePathsMatchThePlainSortedList) {
  // A fixed seed with plain remainders gives the same requests everywhere; the standard
  // distributions may differ between libraries.
  std::mt19937 rng(7);
  int compared = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    auto plan = OvyraTools::Block::Maze(41, 37, seed);
    // Open some walls so that routes of equal cost compete.
    for (int i = 0; i < 200; ++i) plan.Block(rng() % 41, rng() % 37, false);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    compared += ComparePaths(plan, rng, 20);
  }
  // Of the 240 requests some are skipped or have no route. The minimum keeps the test from passing
  // with next to nothing compared.
  EXPECT_GT(compared, 100);
}

// Scattered blocks leave long open lists full of equal values and of points whose value
// dropped while they waited: the order must still be the plain list's, entry for entry.
TEST(GridPathOrder, ScatteredPathsMatchThePlainSortedList) {
  std::mt19937 rng(23);
  int compared = 0;
  for (const uint32_t percent : {0u, 10u, 30u, 40u}) {
    OvyraTools::Block::Plan plan(120, 90);
    for (uint32_t z = 0; z < plan.height; ++z)
      for (uint32_t x = 0; x < plan.width; ++x)
        if (rng() % 100 < percent) plan.Block(x, z);
    SCOPED_TRACE(testing::Message() << percent << " % blocked");
    compared += ComparePaths(plan, rng, 25);
  }
  EXPECT_GT(compared, 60);
}

}  // namespace
