// The alone-area mask of the walk grid: the mask flags, the area test and refused data.
#include <gtest/gtest.h>

#include <thread>

#include "tests/scene/WalkGridFixture.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend;

namespace {

// Checks how MateScene confines walking to the alone areas of its cells. The fixture loads a flat
// 8 x 4 grid with cell (1, 2) blocked; a test hands it area words as bytes, then sets a mask and
// asks IsBlock or CreatePath. A cell passes the area test when its word and the mask share a bit.
// The mask is set after the data, since refused data puts it back to 0.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// 8 x 4: columns 0-3 in area 3, columns 4-5 in areas 1 and 3, columns 6-7 in no area.
std::vector<uint32_t> Words() {
  std::vector<uint32_t> w(8 * 4);
  // Area n is bit n - 1: 0x4 is area 3, 0x5 areas 1 and 3. Cells run row by row, so (5, 3) is word
  // 5 + 3 * 8 = 29.
  for (uint32_t z = 0; z < 4; ++z)
    for (uint32_t x = 0; x < 8; ++x) w[x + z * 8] = x < 4 ? 0x4 : x < 6 ? 0x5 : 0;
  return w;
}

class AreaMask : public ::testing::Test {
 protected:
  void SetUp() override {
    auto plan = OvyraTest::FlatPlan(8, 4);
    plan.Block(1, 2);
    grid = OvyraTest::LoadGrid(plan);
    ASSERT_TRUE(grid);
  }
  std::shared_ptr<MateScene> grid;
};

TEST_F(AreaMask, FlagsAddAreasAndCountModulo32) {
  struct Case {
    std::vector<uint32_t> flags;
    uint32_t mask;
  };
  // Flag f sets bit (f - 1) modulo 32: 33 gives bit 0, 32 and 64 both give bit 31. Flag 0 clears
  // what was set before it.
  const Case cases[] = {{{3, 5}, 0x14}, {{3, 5, 0}, 0}, {{33}, 0x1}, {{32}, 0x80000000u}, {{64, 1}, 0x80000001u}};
  for (const auto& c : cases) {
    // Flags add up on the shared grid, so each case starts from an empty mask.
    grid->SetAreaAloneMaskFlagRaw(0);
    for (uint32_t f : c.flags) grid->SetAreaAloneMaskFlag(f);
    EXPECT_EQ(grid->areaAloneMaskFlag, c.mask);
  }
  grid->SetAreaAloneMaskFlagRaw(0x21);
  EXPECT_EQ(grid->areaAloneMaskFlag, 0x21u);
}

TEST_F(AreaMask, OnlyCellsOfAnAllowedAreaAreWalkable) {
  grid->SetAreaAloneData(Bytes(OvyraTools::Block::AreaAlone(8, 4, Words())));
  ASSERT_TRUE(grid->areaAloneInfo);
  struct Case {
    uint32_t mask, x, z;
    bool check, blocked;
  };
  // With mask 0x1, cell (4, 1) holds 0x5 and passes, while (3, 3) holds 0x4 and does not.
  const Case cases[] = {
      {0, 7, 3, false, false},   // no mask: areas do not count
      {0x4, 3, 3, false, false}, // area 3
      {0x4, 5, 3, false, false}, // areas 1 and 3
      {0x4, 7, 3, false, true},  // no area: blocked while a mask is set
      {0x1, 3, 3, false, true},
      {0x1, 4, 1, false, false},
      {0x4, 1, 2, false, true},  // block value 1
      {0x4, 1, 2, true, false},  // ... free for the area test alone
      {0x1, 1, 2, true, true},
      {0x4, 8, 0, true, true},   // outside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " cell " << c.x << "," << c.z << " check " << c.check);
    grid->SetAreaAloneMaskFlagRaw(c.mask);
    EXPECT_EQ(grid->IsBlock(c.x, c.z, c.check), c.blocked);
  }
  // A path under the mask keeps to the allowed cells.
  grid->SetAreaAloneMaskFlagRaw(0x1);
  std::vector<OvyraEngine::Vector2> path;
  // Both goals are unblocked floor, but cell (5, 3) is in area 1 and cell (2, 3) only in area 3,
  // which gives 2 and 1.
  EXPECT_EQ(grid->CreatePath({4.5f, 0.5f}, {5.5f, 3.5f}, FindPathType::Normal, 0, path), 2u);
  EXPECT_EQ(grid->CreatePath({4.5f, 0.5f}, {2.5f, 3.5f}, FindPathType::Normal, 0, path), 1u);
}

TEST_F(AreaMask, TheHeaderWordsAreTheWordsOfCellsZeroToTwo) {
  grid->SetAreaAloneData(Bytes(OvyraTools::Block::AreaAlone(8, 4, Words())));
  // The magic 0x5E24564A has bits 1 and 3 (not 2), the width 8 bit 3, the height 4 bit 2.
  const struct {
    uint32_t mask;
    bool cell0, cell1, cell2;
  } cases[] = {{0x2, true, false, false}, {0x8, true, true, false}, {0x4, false, false, true}};
  // The header overlies the first three words. Words() has 0x4 in cells 0 and 1, yet mask 0x4
  // blocks them, because the header's bits are what is read there.
  for (const auto& c : cases) {
    grid->SetAreaAloneMaskFlagRaw(c.mask);
    EXPECT_EQ(grid->IsBlock(0, 0, true), !c.cell0) << c.mask;
    EXPECT_EQ(grid->IsBlock(1, 0, true), !c.cell1) << c.mask;
    EXPECT_EQ(grid->IsBlock(2, 0, true), !c.cell2) << c.mask;
  }
}

TEST_F(AreaMask, ForeignOrShortDataGivesNoConfinement) {
  const std::string good = OvyraTools::Block::AreaAlone(8, 4, Words());
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  std::string badMagic = good;
  badMagic[0] ^= 1;
  // The 4 x 8 data has as many cells as the 8 x 4 grid, so a cell count alone would not tell them
  // apart.
  const Case cases[] = {
      {"old format", badMagic, "res is old, build"},
      {"another grid's size", OvyraTools::Block::AreaAlone(4, 8, Words()), nullptr},
      {"short", good.substr(0, good.size() - 4), nullptr},
      {"shorter than its header", good.substr(0, 6), "res is old, build"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Valid data and a mask come first, so the refusal has a confinement to remove.
    grid->SetAreaAloneData(Bytes(good));
    grid->SetAreaAloneMaskFlagRaw(0x2);
    OvyraTest::LogCapture log;
    grid->SetAreaAloneData(Bytes(c.bytes));
    ASSERT_EQ(log.Errors().size(), 1u);
    if (c.error) {
      EXPECT_EQ(log.Errors()[0], c.error);
    }
    EXPECT_FALSE(grid->areaAloneInfo);
    EXPECT_EQ(grid->areaAloneMaskFlag, 0u);
    grid->SetAreaAloneMaskFlagRaw(0x2);
    // Cell (7, 3) is in no area and would be blocked under a mask if the earlier words were still
    // in use.
    EXPECT_FALSE(grid->IsBlock(7, 3, false));
  }
  grid->SetAreaAloneData(std::nullopt);
  EXPECT_FALSE(grid->areaAloneInfo);
}

TEST_F(AreaMask, DataFromAnotherThreadIsRefused) {
  OvyraTest::LogCapture log;
  // The join ends the other thread before the grid and the log are read.
  std::thread([&] { grid->SetAreaAloneData(Bytes(OvyraTools::Block::AreaAlone(8, 4, Words()))); }).join();
  EXPECT_FALSE(grid->areaAloneInfo);
  EXPECT_EQ(log.Count(OvyraEngine::LogType::Assert), 1);
}

}  // namespace
