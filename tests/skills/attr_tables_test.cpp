// Attribute tables: camp relations, jump settings and player definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "actors/ActorKinds.h"
#include "skills/FightUtil.h"
#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "skills/AttrDataProvider.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

// Each test works on its own copy of the sample tables in a temporary folder, and DataManager is
// pointed at that folder for the length of the test. Error messages are gathered in errors, so a
// test can also prove that nothing was logged.
class AttrTables : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // The handler captures this, so TearDown has to remove it by logId before the fixture goes
    // away.
    logId = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error) errors.push_back(m);
    });
    namespace fs = std::filesystem;
    fs::create_directories(dir / "data");
    fs::copy(OvyraTest::SamplesDir() / "configs", dir / "data" / "configs", fs::copy_options::recursive);
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
  }
  void TearDown() override {
    DataManager::Reset();
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
    Debug::RemoveLogHandler(logId);
  }
  // Load reads the files at this point, so a test that changes a table must write it before
  // calling this.
  AttrDataProvider& Loaded() {
    DataManager::Reset();
    auto* p = DataManager::attrDataProvider;
    EXPECT_NE(p, nullptr);
    p->Load();
    return *p;
  }

  OvyraTest::TempDir dir{"attr-tables"};
  std::vector<std::string> errors;
  int logId = 0;
};

TEST_F(AttrTables, ThreeByFourTableGivesTheNineKeys) {
  Ref<CSVDocument> doc = MakeRef<CSVDocument>();
  // Cell 0 reads as Friend, 1 as Enemy and 2 as Peace. A key is 1000 times one camp's index plus
  // the other's: 2000 pairs camps 2 and 0, whose cell holds 2, hence Peace.
  ASSERT_TRUE(doc->LoadFromString("label,a:uint8,b:uint8,c:uint8\nx,0,1,2\ny,1,0,1\nz,2,2,0\n", true));
  AttrDataProvider p;
  p.LoadCampTable(*doc);
  std::vector<uint32_t> keys;
  for (auto& [k, v] : p.campInfo) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1, 2, 1000, 1001, 1002, 2000, 2001, 2002}));
  EXPECT_EQ(p.campInfo.at(1), CampInfo::Enemy);
  EXPECT_EQ(p.campInfo.at(2000), CampInfo::Peace);
  EXPECT_EQ(p.GetCampInfo(1, 1), CampInfo::Friend);
}

TEST_F(AttrTables, UnknownPairIsPeaceLoggedOncePerPair) {
  AttrDataProvider p;
  EXPECT_EQ(p.GetCampInfo(9, 3), CampInfo::Peace);
  EXPECT_EQ(p.GetCampInfo(9, 3), CampInfo::Peace);
  EXPECT_EQ(p.GetCampInfo(3, 9), CampInfo::Peace);
  // Three lookups give two errors: the repeat of (9, 3) is silent, while (3, 9) counts as a pair
  // of its own because the order matters.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(AttrTables, SampleTablesLoad) {
  auto& p = Loaded();
  // Every pair of the eight camps is known.
  for (uint8_t a = 0; a < 8; ++a)
    for (uint8_t b = 0; b < 8; ++b) EXPECT_TRUE(p.campInfo.count(AttrDataProvider::GetCampKey(a, b))) << +a << "," << +b;
  struct Case {
    CampDefine a, b;
    CampInfo want;
  } cases[] = {
      {CampDefine::Player, CampDefine::Monster, CampInfo::Enemy},
      {CampDefine::Player, CampDefine::Player, CampInfo::Friend},
      {CampDefine::PvpA, CampDefine::PvpB, CampInfo::Enemy},
      {CampDefine::PvpA, CampDefine::PvpA, CampInfo::Friend},
      {CampDefine::None, CampDefine::Monster, CampInfo::Peace},
  };
  for (const auto& c : cases) {
    // Both actors are monsters even for the Player and PvP camps, so the camp id is the only thing
    // that differs between cases.
    auto a = MakeRef<Monster>(), b = MakeRef<Monster>();
    a->SetCampId(c.a);
    b->SetCampId(c.b);
    EXPECT_EQ(FightUtil::GetCampInfo(a.Get(), b.Get()), c.want) << static_cast<int>(c.a) << "," << static_cast<int>(c.b);
  }
  ASSERT_TRUE(AttrDataProvider::JumpCfg);
  EXPECT_FLOAT_EQ(AttrDataProvider::JumpCfg->nJumpFar, 6);
  EXPECT_EQ(AttrDataProvider::JumpCfg->nJumpSpeed, 1200u);
  ASSERT_NE(p.GetPlayerDef(2), nullptr);
  EXPECT_EQ(p.GetPlayerDef(2)->SearchDist, 12);
  EXPECT_EQ(p.GetPlayerDef(9), nullptr);
  // This also covers the lookup of player 9 above: an id without a row gives null and logs
  // nothing.
  EXPECT_TRUE(errors.empty());
}

// The relations of one own camp are kept between lookups: a change of the table, another
// provider in its place, or a missing pair must still answer as the table does.
TEST(CampRelationCache, FollowsTheTableAndTheProvider) {
  // The provider pointer is global and will point at locals of this test, so it must be put back
  // at the end. The checks are EXPECT rather than ASSERT, which would return before that.
  AttrDataProvider* saved = DataManager::attrDataProvider;
  AttrDataProvider first, second;
  first.campInfo[AttrDataProvider::GetCampKey(1, 2)] = CampInfo::Enemy;
  second.campInfo[AttrDataProvider::GetCampKey(1, 2)] = CampInfo::Friend;
  DataManager::attrDataProvider = &first;
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Enemy);
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Enemy);
  first.campInfo[AttrDataProvider::GetCampKey(1, 2)] = CampInfo::Peace;  // changed after a lookup
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Peace);
  DataManager::attrDataProvider = &second;
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Friend);
  // Asking for own camp 2 between two questions for camp 1 shows that relations kept for one camp
  // are not given out for the other.
  second.campInfo[AttrDataProvider::GetCampKey(2, 2)] = CampInfo::Enemy;
  EXPECT_EQ(FightUtil::GetCampRelation(2, 2), CampInfo::Enemy);  // another own camp
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Friend);
  second.campInfo.clear();
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Peace);  // the pair has gone
  {
    // A table made where an old one stood is a new table.
    std::optional<AttrDataProvider> brief(std::in_place);
    brief->campInfo[AttrDataProvider::GetCampKey(1, 2)] = CampInfo::Enemy;
    DataManager::attrDataProvider = &*brief;
    EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Enemy);
    // emplace destroys the provider and builds a new one in the same storage, so the address stays
    // the same. A cache that knew its provider by address alone would still answer Enemy here.
    brief.emplace();
    brief->campInfo[AttrDataProvider::GetCampKey(1, 2)] = CampInfo::Friend;
    EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Friend);
  }
  DataManager::attrDataProvider = nullptr;
  EXPECT_EQ(FightUtil::GetCampRelation(1, 2), CampInfo::Peace);
  DataManager::attrDataProvider = saved;
}

TEST_F(AttrTables, JumpTableWithoutRowsLeavesNoConfig) {
  // The file keeps its header but has no rows. JumpCfg is static and may still hold the values of
  // an earlier test, so the load has to drop them as well.
  dir.Write("data/configs/player/jump.csv", "nJumpFar:Float,nJumpNear:Float\n");
  Loaded();
  EXPECT_FALSE(AttrDataProvider::JumpCfg);
}

}  // namespace
