// Navigation meshes built with the mesh tool's builder, loaded by package path and queried.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageNames.h"
#include "native/core/PavFormat.h"
#include "interop/NavMesh.h"
#include "interop/Vade.h"
#include "tools/navbuild/NavMeshBuilder.h"
#include "tools/pkgbuild/PackageWriter.h"

namespace fs = std::filesystem;
using OvyraExtend::NavMesh;
using OvyraExtend::NavPoint;

namespace {

using OvyraTools::AddQuad;

// A U (two arms joined at z 0..6) and an island beyond it, in world coordinates.
std::string BuildMap() {
  OvyraTools::SimpleMesh m;
  // The corners are min x, min z, max x, max z. The first and third quads are the arms, x 0 to 6
  // and 14 to 20, and the second is the strip that joins them. Above z 6 there is nothing between
  // x 6 and 14, and the island at x 40 touches none of them.
  AddQuad(m, 0, 0, 6, 20);
  AddQuad(m, 0, 0, 20, 6);
  AddQuad(m, 14, 0, 20, 20);
  AddQuad(m, 40, 0, 50, 10);
  // The mesh is built with x negated. The World queries take unmirrored points and convert them,
  // while QueryPathSimple and Raycast work in the mesh's own coordinates, so world x 3 is -3
  // there.
  OvyraTools::MirrorX(m);
  std::string pav, error;
  // EXPECT is needed here because the fatal ASSERT macros return from the function without a
  // value, which a function returning a string does not allow.
  EXPECT_TRUE(OvyraTools::BuildPav(m, OvyraTools::NavBuildSettings{}, pav, error)) << error;
  return pav;
}

class NavMeshTest : public ::testing::Test {
 protected:
  // The mesh is built once for the whole suite. Tests that damage it work on a copy, since a
  // change to *pav would reach the tests that run after.
  static void SetUpTestSuite() { pav = new std::string(BuildMap()); }
  static void TearDownTestSuite() { delete pav; }

  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    // mkdtemp writes the chosen name into its argument, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/navtestXXXXXX";
    dir = mkdtemp(tmpl);
    OvyraExtend::Vade::SetCachePath(dir.string());
    Put("configs/block/m1/m1.pav", *pav);
  }
  void TearDown() override {
    // The loaded mesh and the cache path belong to the process and not to the fixture, so both are
    // reset here to keep one test from answering for the next.
    NavMesh::ReleaseNav();
    OvyraExtend::Vade::SetCachePath("");
    fs::remove_all(dir);
  }
  void Put(const std::string& dataPath, const std::string& bytes) {
    // The cache folder holds each file under the MD5 of its data path, which is how LoadNav can
    // find it by the path the test names.
    ASSERT_TRUE(OvyraTools::PackageWriter::WriteFile(dir / OvyraNative::MD5Hex(dataPath), bytes));
  }

  static std::string* pav;
  fs::path dir;
};
std::string* NavMeshTest::pav = nullptr;

TEST_F(NavMeshTest, PathGoesAroundTheGapAndTheIslandIsUnreachable) {
  ASSERT_TRUE(NavMesh::LoadNav("configs/block/m1/m1.pav"));
  // Both points are near the tops of the arms, with the gap between them. The way round turns at
  // the two inner corners of the U, so with start and end it has at least four points.
  NavPoint start{3, 0, 18}, end{17, 0, 18};
  auto path = NavMesh::QueryPathWorld(start, end);
  ASSERT_GE(path.size(), 4u) << "down one arm, along the bottom, up the other";
  EXPECT_NEAR(path.front().x, 3, 0.5);
  EXPECT_NEAR(path.back().x, 17, 0.5);
  EXPECT_NEAR(path.back().z, 18, 0.5);
  // Starts above every z on the map, so the first corner always replaces it.
  float lowest = 100;
  for (const auto& p : path) {
    EXPECT_GT(p.x, 0) << "corners come back in world coordinates";
    lowest = std::min(lowest, p.z);
  }
  EXPECT_LT(lowest, 7) << "the path must pass the joining strip";

  EXPECT_TRUE(NavMesh::QueryPathWorld(start, {45, 0, 5}).empty()) << "island";
  EXPECT_TRUE(NavMesh::QueryPathWorld(start, {30, 0, 30}).empty()) << "off the mesh";
  float* corners = nullptr;
  // Unmirrored points lie where the mesh is not.
  EXPECT_LE(NavMesh::QueryPathSimple(3, 0, 18, 17, 0, 18, corners), 0);
  // The same trip in the mesh's own coordinates succeeds, and its corners come back unconverted:
  // the first float is -3, not 3.
  EXPECT_GT(NavMesh::QueryPathSimple(-3, 0, 18, -17, 0, 18, corners), 0);
  ASSERT_NE(corners, nullptr);
  EXPECT_NEAR(corners[0], -3, 0.5);
}

TEST_F(NavMeshTest, RaycastStopsAtTheEdgeAndPassesAlongTheMesh) {
  ASSERT_TRUE(NavMesh::LoadNav("configs/block/m1/m1.pav"));
  NavPoint hit;
  // True means the ray was stopped. It starts at x 3 and heads for the gap at x 6; the accepted
  // range leaves room for a walkable edge a little inside the quad's side.
  EXPECT_TRUE(NavMesh::RaycastWorld({3, 0, 18}, {17, 0, 18}, hit));
  EXPECT_GT(hit.x, 4.5);
  EXPECT_LT(hit.x, 6.5);
  EXPECT_NEAR(hit.z, 18, 0.01);
  // This ray runs inside the joining strip and meets no edge, so the answer is false and the hit
  // point is the end of the ray.
  EXPECT_FALSE(NavMesh::RaycastWorld({2, 0, 3}, {18, 0, 3}, hit));
  EXPECT_NEAR(hit.x, 18, 0.01);
  EXPECT_TRUE(NavMesh::RaycastWorld({30, 0, 30}, {3, 0, 3}, hit)) << "no way on from off the mesh";
}

TEST_F(NavMeshTest, NothingLoadedAnswersNoPathAndFreeWay) {
  // The fixture stores the file but loads no mesh, so this releases nothing, and TearDown releases
  // once more. Both calls must be harmless.
  NavMesh::ReleaseNav();
  float* corners = nullptr;
  EXPECT_EQ(NavMesh::QueryPathSimple(-3, 0, 18, -17, 0, 18, corners), 0);
  NavPoint hit;
  EXPECT_FALSE(NavMesh::RaycastWorld({3, 0, 18}, {17, 0, 18}, hit));
  EXPECT_FALSE(NavMesh::LoadNav("configs/block/none/none.pav"));
  EXPECT_FALSE(NavMesh::LoadNav("../m1.pav"));
}

TEST_F(NavMeshTest, PointsThatAreNotNumbersAreNowhere) {
  ASSERT_TRUE(NavMesh::LoadNav("configs/block/m1/m1.pav"));
  const float nan = std::nanf(""), huge = 1e30f;
  // Each value goes into a different coordinate and end of the query. The huge ones are finite, so
  // a test for NaN alone would let them through.
  for (float bad : {nan, huge, -huge}) {
    EXPECT_TRUE(NavMesh::QueryPathWorld({bad, 0, 18}, {17, 0, 18}).empty());
    EXPECT_TRUE(NavMesh::QueryPathWorld({3, 0, 18}, {17, bad, 18}).empty());
    NavPoint hit;
    // A bad end point counts as blocked at once, with the hit left at the start.
    EXPECT_TRUE(NavMesh::RaycastWorld({3, 0, 18}, {17, 0, bad}, hit));
    EXPECT_EQ(hit.x, 3);
  }
}

TEST_F(NavMeshTest, ASecondLoadReplacesAndAFailedLoadLeavesNoMesh) {
  OvyraTools::SimpleMesh m;
  // The second mesh lies far from the first, so a point on one is off the other and each answer
  // tells which mesh is loaded.
  AddQuad(m, 100, 100, 110, 110);
  OvyraTools::MirrorX(m);
  std::string other, error;
  ASSERT_TRUE(OvyraTools::BuildPav(m, OvyraTools::NavBuildSettings{}, other, error)) << error;
  Put("configs/block/m2/m2.pav", other);
  Put("configs/block/bad/bad.pav", "OPAV garbage");

  ASSERT_TRUE(NavMesh::LoadNav("configs/block/m1/m1.pav"));
  ASSERT_TRUE(NavMesh::LoadNav("configs/block/m2/m2.pav"));
  // These points were on the first mesh; no path now means the load replaced it rather than adding
  // to it.
  EXPECT_TRUE(NavMesh::QueryPathWorld({3, 0, 18}, {3, 0, 10}).empty());
  EXPECT_FALSE(NavMesh::QueryPathWorld({102, 0, 102}, {108, 0, 108}).empty());
  EXPECT_FALSE(NavMesh::LoadNav("configs/block/bad/bad.pav"));
  EXPECT_TRUE(NavMesh::QueryPathWorld({102, 0, 102}, {108, 0, 108}).empty())
      << "the old scene's mesh must not answer for the new one";
}

TEST_F(NavMeshTest, DamagedFilesAreRefusedOrStaySafeToQuery) {
  OvyraNative::Pav::File f;
  std::string error;
  // The undamaged bytes must read first, otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_TRUE(OvyraNative::Pav::Read(*pav, f, error)) << error;
  EXPECT_FALSE(OvyraNative::Pav::Read(pav->substr(0, pav->size() - 1), f, error));
  EXPECT_FALSE(OvyraNative::Pav::Read(pav->substr(0, 20), f, error));
  std::string badVersion = *pav;
  badVersion[4] = 9;
  EXPECT_FALSE(OvyraNative::Pav::Read(badVersion, f, error));
  // Tiles too small to query (a query box would span millions of them) or not numbers.
  for (float tile : {1.4e-6f, 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // The tile's two sizes are floats at offsets 20 and 24 of the file, and each is damaged on its
    // own so that neither goes unchecked.
    for (size_t at : {size_t{20}, size_t{24}}) {
      std::string tiny = *pav;
      std::memcpy(tiny.data() + at, &tile, 4);
      EXPECT_FALSE(OvyraNative::Pav::Read(tiny, f, error)) << "tile size " << tile << " at " << at;
    }
  }

  // A polygon given as its own neighbour: a raycast across that edge would never end.
  {
    std::string self = *pav;
    const size_t tile = 44;  // after the file header and the tile's size
    int32_t verts = 0;
    std::memcpy(&verts, self.data() + tile + offsetof(dtMeshHeader, vertCount), 4);
    // The polygons follow the header, rounded up to a multiple of 4, and the vertices at three
    // floats, 12 bytes, each. The rounding adds 3 and clears the low two bits, so 101 would become
    // 104 and 100 stay 100.
    const size_t poly0 = tile + ((sizeof(dtMeshHeader) + 3) & ~size_t{3}) + 12 * size_t(verts);
    // Detour stores neighbours as index plus one, with 0 for none, so 1 in polygon 0 names polygon
    // 0 itself.
    const unsigned short me = 1;
    std::memcpy(self.data() + poly0 + offsetof(dtPoly, neis), &me, 2);
    EXPECT_FALSE(OvyraNative::Pav::Read(self, f, error));
    // The exact message shows that the neighbour check refused the file and not some other check.
    EXPECT_EQ(error, "tile 0: polygon neighbour that does not share its edge");
  }

  // No room for links: adding the tile would follow a free list that was never laid out.
  {
    std::string linkless = *pav;
    const int32_t none = 0;
    std::memcpy(linkless.data() + 44 + offsetof(dtMeshHeader, maxLinkCount), &none, 4);
    EXPECT_FALSE(OvyraNative::Pav::Read(linkless, f, error));
    EXPECT_EQ(error, "tile 0: tile without room for links");
  }

  std::mt19937 rng(1234);
  for (int i = 0; i < 300; ++i) {
    std::string bytes = *pav;
    // Offsets run from 40 to the last byte, so the first 40 bytes stay intact and the damage falls
    // on what comes after them.
    for (int k = 0; k < 4; ++k) bytes[40 + rng() % (bytes.size() - 40)] = static_cast<char>(rng());
    Put("configs/block/x/x.pav", bytes);
    // Either outcome is accepted. If a damaged file does load, the queries only have to return;
    // their answers are not checked.
    if (NavMesh::LoadNav("configs/block/x/x.pav")) {
      float* corners = nullptr;
      NavMesh::QueryPathSimple(-3, 0, 18, -17, 0, 18, corners);
      float x, y, z;
      NavMesh::Raycast(-3, 0, 18, -17, 0, 18, x, y, z);
    }
  }
}

}  // namespace
