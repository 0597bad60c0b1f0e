// The block builder's inputs: the text grid, the area map text, and a floor mesh.
#include <gtest/gtest.h>

#include "scene/MateScene.h"
#include "tools/blockbuild/BlockBuilder.h"

using namespace OvyraTools::Block;

namespace {

TEST(BlockBuild, TheTextGridOfTheFormatPage) {
  Plan p;
  std::string error;
  ASSERT_TRUE(ParseText("size 8 4\n"
                        "quad 0 0 8 4 0 0        ; a floor\n"
                        "tri 5 1 2 6 3 2 5 1 3\n"
                        "........\n"
                        "..##....\n"
                        "........\n"
                        ".......7\n",
                        p, error))
      << error;
  // The plan goes through the written bytes and the client's own reader, so the checks below cover
  // parser, writer and reader together.
  const std::string bytes = Write(p);
  OvyraExtend::MateScene g;
  ASSERT_TRUE(g.LoadMateInfoData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // Rows count z from the top and columns count x from the left: the # cells of the second row are
  // (2, 1) and (3, 1), and the 7 ends the fourth row at (7, 3).
  EXPECT_TRUE(g.IsBlock(2, 1, false));
  EXPECT_FALSE(g.IsBlock(2, 0, false));
  EXPECT_FLOAT_EQ(g.GetDefaultHeight(7, 3), 7);
  // The small triangle (number 2) is listed by (5, 2) alone: touching (6, 2) and (5, 1)
  // along an edge does not count. (5, 1) lies under one floor triangle.
  auto lists = [&](uint32_t x, uint32_t z) {
    const auto r = g.rects[x + z * 8];
    // A cell's triangle numbers are the half-open range from StartOffset to EndOffset in the
    // shared Indexs; the 8 is the grid's width.
    return std::vector<uint16_t>(g.Indexs.begin() + r.StartOffset, g.Indexs.begin() + r.EndOffset);
  };
  auto has2 = [&](uint32_t x, uint32_t z) {
    auto l = lists(x, z);
    return std::find(l.begin(), l.end(), 2) != l.end();
  };
  EXPECT_TRUE(has2(5, 2));
  EXPECT_FALSE(has2(6, 2));
  EXPECT_FALSE(has2(5, 1));
  EXPECT_EQ(lists(5, 1).size(), 1u);
}

TEST(BlockBuild, MalformedTextIsRefusedWithTheReason) {
  // Each text breaks one rule: a row before any size line, a missing row, an unknown cell, three
  // cells in a row of two, a zero width, and a quad with three numbers instead of six.
  const std::pair<const char*, const char*> cases[] = {
      {"..\n", "does not fit the size"},
      {"size 2 2\n..\n", "expected 2 rows"},
      {"size 2 2\n..\n.x\n", "unknown cell 'x'"},
      {"size 2 2\n...\n..\n", "does not fit the size"},
      {"size 0 2\n", "bad size line"},
      {"size 2 2\nquad 0 0 1\n..\n..\n", "bad quad line"},
  };
  for (const auto& [text, reason] : cases) {
    Plan p;
    std::string error;
    EXPECT_FALSE(ParseText(text, p, error)) << text;
    // The reason need only occur somewhere in the message, so the text around it may change
    // freely.
    EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
  }
  uint32_t w, h;
  std::vector<uint32_t> words;
  std::string error;
  EXPECT_TRUE(ParseAreaText("size 2 1\n. 1,32\n", w, h, words, error));
  // Area n sets bit n - 1: "1,32" gives bits 0 and 31, thus 0x80000001, and "." gives 0. Area 33
  // has no bit in a 32-bit word and is refused.
  EXPECT_EQ(words, (std::vector<uint32_t>{0, 0x80000001u}));
  EXPECT_FALSE(ParseAreaText("size 2 1\n. 33\n", w, h, words, error));
  EXPECT_FALSE(ParseAreaText("size 2 1\n.\n", w, h, words, error));
}

TEST(BlockBuild, AFloorMeshFreesTheCellsItCovers) {
  OvyraTools::SimpleMesh m;
  OvyraTools::AddQuad(m, 0, 0, 3, 2);  // y 0
  m.verts.insert(m.verts.end(), {3, 1, 0, 3, 1, 2, 4, 1, 0});
  // The quad took vertices 0 to 3, so the new ones are 4 to 6. Their slanted edge runs from (3, 2)
  // to (4, 0) and is at z 1 where x is 3.5: the centre (3.5, 0.5) lies inside, (3.5, 1.5) outside.
  m.tris.insert(m.tris.end(), {4, 5, 6});  // covers the centre of (3, 0) only
  const Plan p = FromMesh(m);
  EXPECT_EQ(p.width, 4u);
  EXPECT_EQ(p.height, 2u);
  // Stored row by row, so index 7 is cell (3, 1), the one whose centre no triangle covers;
  // heights[3] below is cell (3, 0).
  EXPECT_EQ(p.blocks, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(p.heights[3], 1);
}

}  // namespace
