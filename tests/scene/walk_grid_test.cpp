// Walk-grid heights, block tests, the straight-line probe, and refused files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "net/LogicManager.h"
#include "scene/SceneAreaAloneBlock.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend;
using OvyraEngine::Vector2;
using OvyraEngine::Vector3;

namespace {

class WalkGrid : public ::testing::Test {
 protected:
  std::shared_ptr<MateScene> grid = OvyraTest::LoadGrid(OvyraTest::FixturePlan());
};

TEST_F(WalkGrid, Heights) {
  ASSERT_TRUE(grid);
  struct Case {
    const char* what;
    // The fallback is the third argument of the call. NaN there asks for the cell's own stored
    // value where nothing is near.
    float x, z, fallback, height;
  };
  // Both ramp cases fit height = x - 22: 25 gives 3 and 27 gives 5, whatever z is. The floor
  // beside it lies at 2.
  const Case cases[] = {
      {"flat floor", 3.3f, 4.8f, -1, 2},
      {"ramp a quarter of the way up", 25, 21.5f, -1, 3},
      {"ramp at three quarters", 27, 23.9f, -1, 5},
      // (5.8, 20.8) lies beside the triangle: along the slanted edge (6, 3)-(5, 1) at its middle.
      {"beside the triangle: the nearest edge", 5.8f, 20.8f, -1, 2},
      {"inside the triangle", 5.4f, 20.2f, -1, 1.8f},
      // (10, 16) has no triangle: the corners of its row-15 neighbours lie on the floor.
      {"no triangle: the neighbours' mean", 10.5f, 16.5f, -1, 2},
      // The ramp's side cells at x = 27 answer 5 at their corners; (28, 21) and (28, 23) have none.
      {"no triangle beside the ramp", 28.5f, 22.5f, -1, 5},
      {"nothing near: the default", 20.5f, 28.5f, -3, -3},
      {"nothing near, default NaN: the cell's fallback", 20.5f, 28.5f, NAN, 7},
      {"outside, default NaN: NaN", 40, 40, NAN, NAN},
      {"outside: the default", -5, 3, 9, 9},
      {"past the last column is not the next row", 32.5f, 3, -4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float h = grid->GetPositionHeight(c.x, c.z, c.fallback);
    // NaN compares unequal to everything, itself included, so it needs its own test.
    if (std::isnan(c.height))
      EXPECT_TRUE(std::isnan(h)) << h;
    else
      EXPECT_NEAR(h, c.height, 1e-4f);
  }
}

// The ground points of moving actors (a point, or x and y) and of barriers, over the
// current walk grid: the actors' default goes to the grid, a barrier's only outside it.
TEST_F(WalkGrid, TerrainPositions) {
  ASSERT_TRUE(grid);
  struct Case {
    const char* what;
    float x, z, fallback;
    // The forms differ in what they do with the fallback. With -3 and nothing near, point gives -3
    // while the other two give the cell's 7. Far outside with 5, plane gives NaN. At x = 32.5 with
    // -4, barrier gives -4 although the neighbours would answer 2.
    float point, plane, barrier;  // the three answers' heights
  };
  const Case cases[] = {
      {"a cell with triangles", 3.3f, 4.8f, -1, 2, 2, 2},
      {"no triangles: the neighbours' mean", 10.5f, 16.5f, -1, 2, 2, 2},
      {"nothing near: the actor keeps its height", 20.5f, 28.5f, -3, -3, 7, 7},
      {"nothing near, default NaN: the cell's fallback", 20.5f, 28.5f, NAN, 7, 7, 7},
      {"just past the last column: the neighbours inside", 32.5f, 3, -4, 2, 2, -4},
      {"just past the last column, default NaN", 32.5f, 3, NAN, 2, 2, NAN},
      {"far outside", 40, 40, 5, 5, NAN, 5},
  };
  // A NaN result against a number also fails, because the comparison with the tolerance is then
  // false.
  auto same = [](float got, float want) { return std::isnan(want) ? std::isnan(got) : std::fabs(got - want) < 1e-4f; };
  // The current grid is static and outlives the test, so it is reset further down; that also sets
  // up the checks without a grid.
  LogicManager::MateScene = grid;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The 99 is far from every expected height, so an input y that slipped through would show up.
    const Vector3 point = TerrainUtil::GetTerrainPosition(Vector3(c.x, 99, c.z), c.fallback);
    const Vector3 plane = TerrainUtil::GetTerrainPosition(c.x, c.z, c.fallback);
    const Vector3 barrier = SceneAreaAloneBlock::GetTerrainPosition(Vector3(c.x, 99, c.z), c.fallback);
    EXPECT_TRUE(same(point.y, c.point)) << point.y;
    EXPECT_TRUE(same(plane.y, c.plane)) << plane.y;
    EXPECT_TRUE(same(barrier.y, c.barrier)) << barrier.y;
    EXPECT_EQ(Vector2(point.x, point.z), Vector2(c.x, c.z));
    EXPECT_EQ(Vector2(plane.x, plane.z), Vector2(c.x, c.z));
  }
  EXPECT_FLOAT_EQ(TerrainUtil::GetTerrainPosition(Vector3(20.5f, 0, 28.5f)).y, 7);  // NaN is the default
  LogicManager::MateScene.reset();
  // Without a walk grid every form answers its default.
  EXPECT_FLOAT_EQ(TerrainUtil::GetTerrainPosition(Vector3(1, 2, 3), 6).y, 6);
  EXPECT_FLOAT_EQ(TerrainUtil::GetTerrainPosition(1, 3, 6).y, 6);
  EXPECT_TRUE(std::isnan(TerrainUtil::GetTerrainPosition(1, 3).y));
}

TEST_F(WalkGrid, TheNearestHitFromAboveAndTheHeightOffset) {
  OvyraTools::Block::Plan p(4, 4);
  // A floor at 1 covers the whole grid, with a patch at 3 over cell (1, 1) and one at -2 below
  // cell (2, 2). The higher surface counts, so the cells answer 3 and 1.
  p.AddQuad(0, 0, 4, 4, 1, 1);
  p.AddQuad(1, 1, 2, 2, 3, 3);
  p.AddQuad(2, 2, 3, 3, -2, -2);
  auto g = OvyraTest::LoadGrid(p);
  ASSERT_TRUE(g);
  EXPECT_FLOAT_EQ(g->GetPositionHeight(1.5f, 1.5f, 0), 3);
  EXPECT_FLOAT_EQ(g->GetPositionHeight(2.5f, 2.5f, 0), 1);
  // The offset is subtracted from the height found: 3 - 0.25 = 2.75 and 1 - 0.25 = 0.75.
  MateScene::HightDiff = 0.25f;
  EXPECT_FLOAT_EQ(g->GetPositionHeight(1.5f, 1.5f, 0), 2.75f);
  EXPECT_FLOAT_EQ(g->GetPositionHeight(0.5f, 3.5f, 0), 0.75f);
  // Static and so shared by all grids; left at 0.25 it would shift the heights in later tests.
  MateScene::HightDiff = 0;
  float h = 0;
  EXPECT_TRUE(g->GetTerrainHeight(0.5f, 0.5f, h));
  EXPECT_FLOAT_EQ(h, 1);
}

TEST_F(WalkGrid, BlockTestBounds) {
  // A row's last column and the next row's first cell: x past the width is outside.
  OvyraTools::Block::Plan p(4, 3);
  p.Block(3, 0);
  auto g = OvyraTest::LoadGrid(p);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->IsBlock(3, 0, false));
  EXPECT_FALSE(g->IsBlock(0, 1, false));
  // Without a check of x alone, column 4 of row 0 would be index 4, which is the free cell (0, 1).
  EXPECT_TRUE(g->IsBlock(4, 0, false));
  EXPECT_TRUE(g->IsBlock(0, 3, false));
  // This is what -1 becomes as an unsigned coordinate.
  EXPECT_TRUE(g->IsBlock(UINT32_MAX, 1, false));
  EXPECT_FALSE(g->IsBlock(3, 0, true));  // the block value does not count for the area test
}

TEST(WalkGridUnloaded, AnswersBlockedDefaultAndNoPath) {
  MateScene g;
  EXPECT_TRUE(g.IsBlock(0, 0, false));
  EXPECT_TRUE(g.IsBlock(0, 0, true));
  EXPECT_FLOAT_EQ(g.GetPositionHeight(1, 1, 4), 4);
  EXPECT_TRUE(std::isnan(g.GetPositionHeight(1, 1, NAN)));
  // One point is put in beforehand to show that a refused request does not touch the list.
  std::vector<Vector2> path{{1, 1}};
  EXPECT_EQ(g.CreatePath({0, 0}, {1, 1}, FindPathType::Normal, 0, path), 1u);
  EXPECT_EQ(path.size(), 1u);
  Vector3 last;
  EXPECT_FALSE(g.BresenhamLine({0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}, last, false));
}

TEST_F(WalkGrid, StraightLineProbe) {
  struct Case {
    const char* what;
    Vector3 start, end;
    // False only when the very first step is blocked. A line stopped later still answers true, so
    // a caller has to compare last with the end.
    bool result;
    Vector3 last;
  };
  // The wall case runs from cell 10 along row 12 and meets the wall at column 15. It stops in cell
  // 14 and reports that cell's corner, (14, 12), not its centre. Off the grid, the last column 31
  // is reported in the same way.
  const Case cases[] = {
      {"free line: the end", {10.5f, 0, 3.5f}, {20.5f, 0, 9.5f}, true, {20.5f, 0, 9.5f}},
      {"same cell: the end", {3.2f, 0, 3.1f}, {3.9f, 0, 3.8f}, true, {3.9f, 0, 3.8f}},
      {"wall: the corner of the last free cell", {10.5f, 0, 12.5f}, {20.5f, 0, 12.5f}, true, {14, 0, 12}},
      {"first step blocked: false with the start cell's corner", {14.7f, 0, 10.2f}, {18.5f, 0, 10.5f}, false,
       {14, 0, 10}},
      {"z major, stepping back", {14.5f, 0, 30.5f}, {12.5f, 0, 2.5f}, true, {12.5f, 0, 2.5f}},
      {"off the grid", {30.5f, 0, 3.5f}, {40.5f, 0, 3.5f}, true, {31, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at values that no case expects, so an output left unwritten is noticed, in y too.
    Vector3 last(-1, -1, -1);
    EXPECT_EQ(grid->BresenhamLine(c.start, c.end, last, false), c.result);
    EXPECT_FLOAT_EQ(last.x, c.last.x);
    EXPECT_FLOAT_EQ(last.y, c.last.y);
    EXPECT_FLOAT_EQ(last.z, c.last.z);
  }
}

// ---- refused files

std::string Fixture() { return OvyraTools::Block::Write(OvyraTest::FixturePlan()); }

// Copies the four bytes in the machine's own order, at any alignment. The caller must keep at + 4
// within the string.
void PutWord(std::string& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
uint32_t Word(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

TEST(WalkGridFile, CorruptFilesAreRefusedAndTheGridStays) {
  const std::string good = Fixture();
  // The offsets mirror the file's layout: a 28-byte header with the triangle count at 16 and the
  // index count at 24, one block byte per cell, a 4-byte height per cell, 36 bytes per triangle,
  // an 8-byte range per cell, then 2-byte indexes. For 1024 cells the heights start at 1052 and
  // the triangles at 5148. A change of format must be followed here.
  const uint32_t cells = 32 * 32, tris = Word(good, 16), idx = Word(good, 24);
  const size_t heightsAt = 28 + cells, trisAt = heightsAt + cells * 4, rectsAt = trisAt + tris * 36,
               indexAt = rectsAt + cells * 8;
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  // Some entries aim at arithmetic. 0x10000 times 0x10000 is 0 in 32 bits. A range starting at -2
  // with length 1 ends at -1, which a check of the end alone would accept. The triangle number is
  // written as one low byte and a zero, so the fixture must stay below 256 triangles.
  const std::vector<Case> cases = {
      {"wrong magic", [](std::string& b) { PutWord(b, 0, 0x12345678); }},
      {"w x h overflows 32 bits", [](std::string& b) { PutWord(b, 4, 0x10000); PutWord(b, 8, 0x10000); }},
      {"zero width", [](std::string& b) { PutWord(b, 4, 0); }},
      {"more triangles than the file holds", [](std::string& b) { PutWord(b, 16, Word(b, 16) + 1); }},
      {"more indexes than the file holds", [](std::string& b) { PutWord(b, 24, Word(b, 24) + 1); }},
      {"a height count other than the cells", [](std::string& b) { PutWord(b, 12, 5); }},
      {"a range beyond the index count", [=](std::string& b) { PutWord(b, rectsAt + 4, idx + 1); PutWord(b, rectsAt, 0); }},
      {"a range starting below zero", [=](std::string& b) { PutWord(b, rectsAt, static_cast<uint32_t>(-2)); PutWord(b, rectsAt + 4, 1); }},
      {"a triangle number past the triangles", [=](std::string& b) { b[indexAt] = static_cast<char>(tris); b[indexAt + 1] = 0; }},
      {"cut in the header", [](std::string& b) { b.resize(20); }},
      {"cut in the blocks", [](std::string& b) { b.resize(28 + 100); }},
      {"cut in the heights", [=](std::string& b) { b.resize(heightsAt + 10); }},
      {"cut in the triangles", [=](std::string& b) { b.resize(trisAt + 40); }},
      {"cut in the ranges", [=](std::string& b) { b.resize(rectsAt + 12); }},
      {"cut in the indexes", [=](std::string& b) { b.resize(indexAt + 1); }},
      {"a byte too many", [](std::string& b) { b.push_back(0); }},
      {"empty", [](std::string& b) { b.clear(); }},
  };
  // A small grid is loaded first, so a refused file that had replaced even part of it would show
  // in the width or the block cells.
  OvyraTools::Block::Plan small(3, 3);
  small.Block(1, 1);
  auto g = OvyraTest::LoadGrid(small);
  ASSERT_TRUE(g);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.spoil(bytes);
    // A new capture for each case, so that one refusal has to log exactly one error.
    OvyraTest::LogCapture log;
    EXPECT_FALSE(g->LoadMateInfoData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(g->mateWidth, 3u);
    EXPECT_TRUE(g->IsBlock(1, 1, false));
    EXPECT_FALSE(g->IsBlock(0, 0, false));
  }
  // The same object takes the unspoilt bytes after all the refusals, which also proves that the
  // cases fail through their damage and not through the source data.
  EXPECT_TRUE(g->LoadMateInfoData(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
  EXPECT_EQ(g->mateWidth, 32u);
}

TEST(WalkGridFile, ReadsThroughThePackageByDataPath) {
  // An absent file: false, logged, nothing replaced.
  MateScene g;
  OvyraTest::LogCapture log;
  EXPECT_FALSE(g.LoadMateInfo("configs/block/Nowhere/Nowhere.block"));
  // The grid was never loaded, so a width of 0 means that the failed read set nothing.
  EXPECT_EQ(g.mateWidth, 0u);
  EXPECT_EQ(log.Texts().size(), 1u);
}

}  // namespace
