// The skill tables read through the configuration hub from a copy of the sample tables, with
// single tables replaced where a case needs other rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/DataManager.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "skills/SkillProviders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

namespace {

using namespace OvyraExtend;
using OvyraEngine::LogType;

// Fixture that gives a test its own copy of the sample tables and a provider `p` that has read
// nothing yet. A test edits tables with Replace or Remove first and calls p.Load() afterwards,
// because SetUp does not load.
class SkillTables : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "data" / "configs");
    // Two tests call SetUp again for each of their cases, so the target files may already exist.
    // overwrite_existing puts the sample text back over a table the last case replaced; without it
    // the copy would throw on the first file it meets.
    fs::copy(OvyraTest::SamplesDir() / "configs" / "skill", dir / "data" / "configs" / "skill",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
  }
  void TearDown() override {
    // These settings are static and outlive the fixture, so they are put back here. Otherwise a
    // later test in the same process would still be pointed at this test's directory.
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
  }
  void Replace(const std::string& table, const std::string& text) { dir.Write("data/configs/skill/" + table, text); }
  // remove returns false for a file that is not there and does not throw, so a misspelt table name
  // passes unnoticed at this point.
  void Remove(const std::string& table) { std::filesystem::remove(dir / "data" / "configs" / "skill" / table); }

  OvyraTest::LogCapture log;
  OvyraTest::TempDir dir{"skill-tables"};
  SkillDataProvider p;
};

// Collects the posture ids of a skill in index order. Indexes without a posture give null and are
// skipped, so a gap does not show in the result. The loop also asks for the index equal to
// Count(), one past the usual end.
std::vector<uint16_t> PostureIds(const Skill& s) {
  std::vector<uint16_t> ids;
  for (uint32_t i = 0; i <= s.Postures.Count(); ++i)
    if (const SkillPosture* sp = s.GetPostureByIndex(i)) ids.push_back(sp->PostureId);
  return ids;
}

TEST_F(SkillTables, SampleTablesLoadIntoLinkedRecords) {
  ASSERT_NO_THROW(p.Load());
  EXPECT_TRUE(log.Has("SkillDataProvider loaded"));
  // The sample time points include rows the language rejects, so this also pins that dropping them
  // is not logged as an error.
  EXPECT_TRUE(log.Errors().empty());

  const Skill* combo = p.GetSkillData(1001);
  // ASSERT ends the test here on null, since the lines below dereference the pointer.
  ASSERT_TRUE(combo);
  EXPECT_EQ(PostureIds(*combo), (std::vector<uint16_t>{10011, 10012, 10013}));
  EXPECT_EQ(combo->GetPostureByIndex(0), p.GetSkillPosture(10011));  // one record, two containers
  EXPECT_FALSE(combo->GetPostureByIndex(3));
  ASSERT_TRUE(combo->GetLevel(1));
  EXPECT_EQ(combo->GetLevel(1)->CDExt, -1);
  EXPECT_TRUE(p.GetSkillData(1002)->OneKeyLaunch);
  EXPECT_FALSE(p.GetSkillData(999));

  // Levels 1 and 3: nothing for 2 and 4, and 3 is the last level.
  const SkillPosture* pierce = p.GetSkillPosture(10031);
  ASSERT_TRUE(pierce);
  EXPECT_TRUE(pierce->GetLevel(1));
  EXPECT_FALSE(pierce->GetLevel(2));
  EXPECT_TRUE(pierce->GetLevel(3));
  EXPECT_FALSE(pierce->GetLevel(4));
  EXPECT_FALSE(pierce->GetLevel(0));
  ASSERT_TRUE(pierce->GetLastLevel());
  EXPECT_EQ(pierce->GetLastLevel()->Level, 3);
  EXPECT_EQ(p.GetSkillData(1003)->GetLevel(3)->CDExt, 4);
  EXPECT_FALSE(p.GetSkillData(1003)->GetLevel(2));

  // Times in ms become seconds; flags and the link back to the posture.
  const SkillPostureLevel* whirl = p.GetSkillPosture(10021)->GetLevel(1);
  ASSERT_TRUE(whirl);
  EXPECT_FLOAT_EQ(whirl->Time, 1.5f);
  EXPECT_FLOAT_EQ(whirl->OMTime, 1.5f);
  EXPECT_EQ(whirl->Posture, p.GetSkillPosture(10021));
  // Addresses are compared, not contents: a level hands out its posture's own list, not a copy of
  // it.
  EXPECT_EQ(&whirl->GetTimePoints(), &p.GetSkillPosture(10021)->TimePoints);
  // The masked value is compared as a number, not as a yes or no. LoopMask lets both 1 and 4
  // through, so it spans more than one bit.
  EXPECT_EQ(p.GetSkillPosture(10013)->GetLevel(1)->Flag & SkillPostureLevelFlag::LoopMask, 1);
  EXPECT_EQ(p.GetSkillPosture(10022)->GetLevel(1)->Flag & SkillPostureLevelFlag::LoopMask, 4);
  EXPECT_EQ(p.GetSkillPosture(10031)->GetLevel(1)->Flag & SkillPostureLevelFlag::LockTarget, 2);

  // Group types 2 and 33 both name skill 1002: bits 2 and 1.
  EXPECT_EQ(p.GetSkillData(1002)->GroupMask, (1u << 2) | (1u << 1));
  // Skill 1002 above ends with 4 + 2 = 6: type 33 is 32 + 1 and wraps around the 32-bit mask to
  // bit 1. Type 4 needs no wrapping and gives 16 here.
  EXPECT_EQ(p.GetSkillData(1003)->GroupMask, 1u << 4);
  EXPECT_EQ(combo->GroupMask, 0u);

  const BornSkill* born = p.GetBornSkill(1);
  ASSERT_TRUE(born);
  EXPECT_EQ(born->NormalSkillId, 1001);
  EXPECT_EQ(born->nMagicNormalSkillId, 1004);

  const BuffData* hidden = p.GetBuffData(502);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->Show);
  EXPECT_TRUE(p.GetBuffData(501)->IsOnTop);
  EXPECT_EQ(p.GetBuffData(503)->EffectFunc, "OnClickBurnBuff");
  EXPECT_EQ(p.GetBuffData(503)->Effect, p.GetBuffData(504)->Effect);
  EXPECT_TRUE(p.GetBuffData(503)->timePoints.empty());  // the buff-effect table is not read
  ASSERT_TRUE(p.GetPassiveSkillData(601));
  EXPECT_EQ(p.GetPassiveSkillData(601)->FrieEffectIcon, "passive_counter");
}

// The rows the language rejects ("ZZ", keyword "te") leave no trace: the IF before them is
// followed by the row after them.
TEST_F(SkillTables, RejectedTimePointRowsLeaveNoTrace) {
  ASSERT_NO_THROW(p.Load());
  const auto& list = p.GetSkillPosture(10013)->TimePoints;
  std::vector<std::pair<BlockType, uint32_t>> kinds;
  // An IF row keeps its condition code in the same actionType field that holds the action code of
  // a NONE row. The ELSE, END, GROUP and GROUP_END rows below carry 0 there.
  for (const auto& tp : list) kinds.emplace_back(tp->blockType, tp->actionType);
  using B = BlockType;
  EXPECT_EQ(kinds, (std::vector<std::pair<BlockType, uint32_t>>{{B::NONE, 19},
                                                                {B::IF, 1},
                                                                {B::NONE, 3},
                                                                {B::ELSE, 0},
                                                                {B::NONE, 12},
                                                                {B::END, 0},
                                                                {B::IF, 2},
                                                                {B::NONE, 9},
                                                                {B::END, 0},
                                                                {B::NONE, 17},
                                                                {B::GROUP, 0},
                                                                {B::NONE, 3},
                                                                {B::GROUP_END, 0}}));
  // Next of a row that opens a block skips the block. Row 6 is the IF with condition 2, row 7 its
  // body and row 8 its END, so Next is row 9.
  EXPECT_EQ(list[6]->Next, list[9].get());
  // Rows of levels 1 and 3 share one list in file order.
  const auto& pierce = p.GetSkillPosture(10031)->TimePoints;
  ASSERT_GE(pierce.size(), 2u);
  EXPECT_EQ(pierce[0]->Level, 1);
  EXPECT_EQ(pierce[1]->Level, 3);
  // Next follows the list and pays no heed to levels: from a level 1 row it leads straight to a
  // level 3 row.
  EXPECT_EQ(pierce[0]->Next, pierce[1].get());
}

TEST_F(SkillTables, EmptyTablesLoadWithoutRows) {
  // Two kinds of empty table are covered: a header without rows here, and a file without a single
  // character below.
  Replace("passive_skill.csv", "Id:UInteger32,Name,FrieEffectIcon\n");
  Replace("buff.csv", "");
  ASSERT_NO_THROW(p.Load());
  EXPECT_EQ(p.passiveSkillDatas.Count(), 0u);
  EXPECT_EQ(p.buffDatas.Count(), 0u);
  EXPECT_TRUE(log.Has("SkillDataProvider loaded"));
}

TEST_F(SkillTables, MissingTableStopsTheLoadWithItsText) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"skill.csv", "load skill faliure"},
      {"skill_level.csv", "load skill_level faliure"},
      {"posture.csv", "load posture faliure"},
      {"posture_level.csv", "load posture_level faliure"},
      {"timepoint.csv", "load time point faliure"},
      {"born_skill.csv", "load born_skill faliure"},
      {"skill_group.csv", "load skill group failure"},
      {"buff.csv", "load buff data faliure"},
      {"passive_skill.csv", "load passive_skill failure"},
  };
  for (const auto& [table, text] : cases) {
    SCOPED_TRACE(table);
    // Restores the table that the previous case removed, so that one table at a time is missing.
    SetUp();
    Remove(table);
    // The error list is compared whole further down, so messages of the previous case must go
    // first.
    log.Clear();
    // A fresh provider per case, so that no record of an earlier load can hide a failure.
    SkillDataProvider q;
    try {
      q.Load();
      // Reached when Load returns normally. It marks the test as failed without leaving the loop,
      // so the remaining tables are still tried.
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
    // The hub names the file it could not find; the provider logs its own text after it.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                std::string("GetCSVLoader configs/skill/") + table + " failure, can't find the config",
                                std::string("msg: ") + text + ", traceback SkillDataProvider.Load"}));
    EXPECT_FALSE(log.Has("SkillDataProvider loaded"));
  }
}

// A row naming a skill or posture that is not loaded, or a parameter cell that does not read
// as its type, stops the load; the rows before it stay.
TEST_F(SkillTables, BadRowsStopTheLoadAndKeepWhatCameBefore) {
  // `part` is a piece of the one error message the case must log; the whole text is not compared.
  struct Case {
    const char* table;
    std::string text;
    const char* part;
  };
  // Except in the last case, a good row stands before the bad one, to show what survives. The last
  // case fails on the declared column type, Integer32 for SkillId, and not on a value. Skill 70000
  // lies above the 16-bit limit of 65535 and must be reported as written, not cut down to 4464.
  const std::vector<Case> cases{
      {"skill_level.csv", "SkillId:UInteger16,Level:UInteger8,CD:UInteger32\n1001,1,0\n999,1,0\n1002,1,0\n",
       "skill 999 is not loaded"},
      {"posture.csv", "PostureId:UInteger16,SkillId:UInteger16,Pos:UInteger8\n10011,1001,0\n7,998,0\n",
       "skill 998 is not loaded"},
      {"posture_level.csv", "PostureId:UInteger16,Level:UInteger8,Time:Float\n10011,1,600\n5,1,100\n",
       "posture 5 is not loaded"},
      {"timepoint.csv", "PostureId:UInteger16,Time:UInteger16,StrAction,StrValue1\n10011,0,ET,100\n4,0,ET,1\n",
       "posture 4 is not loaded"},
      {"timepoint.csv", "PostureId:UInteger16,Time:UInteger16,StrAction,StrValue1\n10011,0,ET,100\n10011,0,ET,x\n",
       "does not read as int"},
      {"skill_group.csv", "GroupType:UInteger32,SkillId:UInteger32\n1,1001\n1,70000\n", "skill 70000 is not loaded"},
      {"skill_level.csv", "SkillId:Integer32,Level:UInteger8\n1001,1\n", "cannot be converted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    SetUp();
    log.Clear();
    Replace(c.table, c.text);
    SkillDataProvider q;
    EXPECT_THROW(q.Load(), std::exception);
    // ASSERT guards the index 0 below. A wrong count ends the whole test, leaving the later cases
    // untried.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(c.part), std::string::npos) << log.Errors()[0];
    // No case replaces skill.csv, so skill 1001 must still be there after the failed load.
    EXPECT_TRUE(q.GetSkillData(1001));
    // Two cases use skill_level.csv; the 999 in the text picks the one that has a good row before
    // the bad one.
    if (std::string(c.table) == "skill_level.csv" && c.text.find("999") != std::string::npos) {
      EXPECT_TRUE(q.GetSkillData(1001)->GetLevel(1));
      // The row for 1002 is valid but follows the bad row, so it must not have been read.
      EXPECT_FALSE(q.GetSkillData(1002)->GetLevel(1));
    }
    if (std::string(c.table) == "timepoint.csv") {
      // Both time-point cases have one good row before the bad one, hence exactly one entry.
      EXPECT_EQ(q.GetSkillPosture(10011)->TimePoints.size(), 1u);
    }
  }
}

// A later row under the same key replaces the earlier one.
TEST_F(SkillTables, LaterRowsReplaceEarlierOnes) {
  Replace("buff.csv", "Id:UInteger32,Desc,Show:Boolean\n7,first,false\n7,second,true\n");
  ASSERT_NO_THROW(p.Load());
  ASSERT_TRUE(p.GetBuffData(7));
  // Show starts out true in a new record, so it is Desc that proves the second row was taken.
  EXPECT_EQ(p.GetBuffData(7)->Desc, "second");
  EXPECT_TRUE(p.GetBuffData(7)->Show);
}

// Columns a table lacks keep the records' initial values.
TEST_F(SkillTables, MissingColumnsKeepInitialValues) {
  Replace("buff.csv", "Id:UInteger32\n9\n");
  Replace("skill_level.csv", "SkillId:UInteger16,Level:UInteger8\n1001,1\n");
  ASSERT_NO_THROW(p.Load());
  EXPECT_TRUE(p.GetBuffData(9)->Show);
  EXPECT_TRUE(p.GetBuffData(9)->EffectFunc.empty());
  EXPECT_EQ(p.GetSkillData(1001)->GetLevel(1)->CDExt, -1);
}

TEST_F(SkillTables, BuffEffectTableFillsTheBuffsTimePoints) {
  ASSERT_NO_THROW(p.Load());
  // Load does not cover this table, and the samples have no file for it, so the separate call
  // throws until one is written below.
  EXPECT_THROW(p.loadBuffEffect(), OvyraEngine::Exception);
  // The name ends in "_csv" and has no ".csv" extension; the Replace below must write exactly that
  // file name.
  EXPECT_EQ(std::string(SkillDataProvider::kBuffEffectTable), "configs/skill/buff_effect_csv");
  Replace("buff_effect_csv",
          "buffId:UInteger32,time:UInteger32,interval:UInteger32,repeated:UInteger32,effectType:UInteger32,"
          "strEffectParam1,strEffectParam2\n503,0,1000,5,2,30,40\n503,100,0,0,5,not read,7\n");
  // The buffs must already be loaded, since the rows attach to them by buffId. The failed call
  // above left nothing behind: the count below is exactly the two rows.
  ASSERT_NO_THROW(p.loadBuffEffect());
  const auto& points = p.GetBuffData(503)->timePoints;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].param1, 30u);
  EXPECT_EQ(points[0].param2, 40u);
  // The interval stays 1000 as written; it is not turned into seconds as a posture level's Time
  // is.
  EXPECT_EQ(points[0].interval, 1000u);
  // "not read" is no number, and here that gives 0 and the row is kept, whereas such a cell in
  // timepoint.csv stops the load.
  EXPECT_EQ(points[1].param1, 0u);
  EXPECT_EQ(points[1].param2, 7u);
}

// The sample rows use every action code and every block kind, so the demo and the battle
// tests run each of them.
TEST_F(SkillTables, SampleTimePointsCoverEveryCodeAndBlockKind) {
  ASSERT_NO_THROW(p.Load());
  std::set<uint32_t> actions;
  std::set<BlockType> blocks;
  std::set<uint32_t> conditions;
  for (uint32_t id = 0; id < p.postureDatas.Count(); ++id) {
    const SkillPosture* sp = p.GetSkillPosture(id);
    // Posture ids are sparse, so most numbers in this range have no record.
    if (!sp) continue;
    for (const auto& tp : sp->TimePoints) {
      blocks.insert(tp->blockType);
      // Condition codes go into a set of their own. Mixed in with the actions, 1 and 2 would break
      // the exact comparison with 3 to 22, as would the 0 of rows such as ELSE and END.
      if (tp->blockType == BlockType::IF)
        conditions.insert(tp->actionType);
      else if (tp->blockType == BlockType::NONE || tp->blockType == BlockType::BULLET_START ||
               tp->blockType == BlockType::START_NEWTIME || tp->blockType == BlockType::END_NEWTIME)
        actions.insert(tp->actionType);
    }
  }
  std::set<uint32_t> allActions;
  for (uint32_t a = 3; a <= 22; ++a) allActions.insert(a);
  EXPECT_EQ(actions, allActions);
  EXPECT_EQ(conditions, (std::set<uint32_t>{1, 2}));
  std::set<BlockType> allBlocks;
  // The bound is written by hand: values 0 to 10 make 11 block kinds. A new kind needs a higher
  // bound here and a sample row that uses it.
  for (int b = 0; b <= 10; ++b) allBlocks.insert(static_cast<BlockType>(b));
  EXPECT_EQ(blocks, allBlocks);
}

}  // namespace
