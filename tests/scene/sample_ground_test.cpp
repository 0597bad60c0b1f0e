// The sample scene's ground as the demo packs it: built by the tool's code from
// samples/scene/City01, read back through the package reader by data path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "interop/Vade.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "tools/pkgbuild/PackageWriter.h"

using namespace OvyraExtend;

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so
// the problem surfaces in the parser's assertion.
std::string ReadSample(const char* name) {
  std::ifstream in(OvyraTest::SamplesDir() / "scene" / "City01" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleGround, City01LoadsFromThePackage) {
  OvyraTools::SimpleMesh mesh;
  std::string error;
  ASSERT_TRUE(OvyraTools::ParseObj(ReadSample("floor.obj"), mesh, error)) << error;
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> words;
  ASSERT_TRUE(OvyraTools::Block::ParseAreaText(ReadSample("areas-1.txt"), w, h, words, error)) << error;

  OvyraTest::TempDir dir{"cityground"};
  OvyraTools::PackageWriter pkg;
  // The names given here are the data paths that LoadMateInfo and GetPkgFileData ask for below, so
  // both sides must change together.
  ASSERT_TRUE(pkg.AddFile("configs/block/City01/City01.block", OvyraTools::Block::Write(OvyraTools::Block::FromMesh(mesh))));
  ASSERT_TRUE(pkg.AddFile("configs/block/City01/1.area_alone", OvyraTools::Block::AreaAlone(w, h, words)));
  // The package has to be on disk before SetAPKPath points the reader at the folder.
  pkg.Write(dir.path());
  ASSERT_EQ(Vade::SetAPKPath(dir.string()), 1);

  MateScene grid;
  ASSERT_TRUE(grid.LoadMateInfo("configs/block/City01/City01.block"));
  EXPECT_EQ(grid.mateWidth, 64u);
  EXPECT_EQ(grid.mateHeight, 64u);
  EXPECT_TRUE(grid.IsBlock(25, 30, false));  // the pond
  EXPECT_FALSE(grid.IsBlock(10, 10, false));
  EXPECT_FLOAT_EQ(grid.GetPositionHeight(50.5f, 8.5f, -1), 2);  // the terrace
  EXPECT_FLOAT_EQ(grid.GetPositionHeight(50.5f, 20.5f, -1), 0);
  std::vector<OvyraEngine::Vector2> path;
  // Start and end share z = 30.5 and the pond cell (25, 30) lies between x = 15.5 and 35.5, so a
  // straight two-point path would cross blocked ground.
  EXPECT_EQ(grid.CreatePath({15.5f, 30.5f}, {35.5f, 30.5f}, FindPathType::Normal, 0, path), 0u);
  EXPECT_GT(path.size(), 2u);  // round the pond

  auto area = Vade::GetPkgFileData("configs/block/City01/1.area_alone", true);
  ASSERT_TRUE(area);
  grid.SetAreaAloneData(area);
  ASSERT_TRUE(grid.areaAloneInfo);
  // Cell (10, 10) was free in the check above. It becomes blocked once the area map and flag 2 are
  // set, while (40, 10) stays free, so the block comes from the area test and not from the ground.
  grid.SetAreaAloneMaskFlag(2);
  EXPECT_TRUE(grid.IsBlock(10, 10, false));
  EXPECT_FALSE(grid.IsBlock(40, 10, false));
}

}  // namespace
