// The effect tables read from their CSV text.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/DataManager.h"
#include "fx/EffectDataProvider.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend;

namespace {

// Writes CSV text into a temporary directory, points the data manager's static settings at it, and
// checks what the provider answers after loading. A test writes its tables first and then calls
// Load, which reads the files as they are at that moment. Each test gets its own fixture object,
// so rows loaded by one provider never reach another test.
class EffectTables : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
  }
  // The settings are static and outlive the fixture, so they are put back here; otherwise later
  // tests in the same process would keep reading from this directory.
  void TearDown() override {
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
  }
  void Effects(const std::string& text) { dir.Write("data/configs/effect/effect.csv", text); }
  void Skills(const std::string& text) { dir.Write("data/configs/skill/skill_effect.csv", text); }
  OvyraTest::TempDir dir{"fx-tables"};
  EffectDataProvider p;
};

TEST_F(EffectTables, UIRuleVariantsAndLaterRowsReplace) {
  // A bundle counts as UI only when its path starts with "PropsUI/", slash included: "PropsUI/"
  // passes, while "PropsUI", "/x" and "PropsUIx/y" do not. The second row with id 1 replaces the
  // first.
  Effects(
      "Id:UInteger16,AssetBundleName,AssetName,AttachPositon:Boolean,AttachRotation:Boolean,AttachBone\n"
      "1,PropsUI/x,a,false,false,\n"
      "2,/x,b,false,false,\n"
      "3,PropsUI,c,false,false,\n"
      "4,PropsUIx/y,d,true,false,Bip01/Head\n"
      "1,fx/one,e,false,true,\n"
      "5,PropsUI/,f,false,false,\n");
  p.Load();
  struct Case {
    uint32_t id;
    bool ui;
    const char* asset;
  } cases[] = {{1, false, "e"}, {2, false, "b"}, {3, false, "c"}, {4, false, "d"}, {5, true, "f"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const CommonEffectData* r = p.GetEffectInfo(c.id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->uiEffect, c.ui);
    EXPECT_EQ(r->AssetName, c.asset);
    EXPECT_EQ(r->AssetName_H, std::string(c.asset) + "_h");
    EXPECT_EQ(r->AssetName_M, std::string(c.asset) + "_m");
    EXPECT_EQ(r->AssetName_L, std::string(c.asset) + "_l");
  }
  EXPECT_TRUE(p.GetEffectInfo(1)->AttachRotation);
  EXPECT_EQ(p.GetEffectInfo(4)->AttachBone, "Bip01/Head");
  EXPECT_FALSE(p.GetEffectInfo(6));
  // Cut to 16 bits, 65537 would become 1 and find a row; the lookup must miss instead.
  EXPECT_FALSE(p.GetEffectInfo(65536 + 1)) << "ids are 16 bits wide";
  // The later row 1 went to the "PropsUI/x" rule no more.
  EXPECT_FALSE(p.GetEffectInfo(1)->uiEffect);
}

TEST_F(EffectTables, SkillRowsGroupByActorAndActionName) {
  Effects("Id:UInteger16,AssetBundleName,AssetName\n");
  Skills(
      "ActorId:UInteger16,Id:UInteger16,AssetBundleName,AssetName\n"
      "7,100,PropsUI/s,Attack1\n"
      "7,101,fx/s,Attack2\n"
      "8,102,fx/s,Attack1\n"
      "7,103,fx/s,Attack1\n");
  p.Load();
  auto seven = p.GetSkillEffects(7);
  ASSERT_EQ(seven.size(), 2u);
  // Rows 100 and 103 share actor 7 and "Attack1", so the later one wins and two entries remain
  // from three rows.
  EXPECT_EQ(seven["Attack1"].Id, 103);
  EXPECT_FALSE(seven["Attack1"].uiEffect) << "skill rows take no UI rule";
  EXPECT_EQ(seven["Attack1"].AssetName_M, "Attack1_m");
  // 65544 wraps to 8, which has one row, unlike the effect lookup, where an oversized id finds
  // nothing.
  EXPECT_EQ(p.GetSkillEffects(65536 + 8).size(), 1u) << "the actor id is cut to 16 bits";
  EXPECT_TRUE(p.GetSkillEffects(9).empty());
  EXPECT_EQ(p.m_skill_effects.count(9), 0u) << "an absent actor's map is not stored";
  ASSERT_TRUE(p.GetSkillEffectData(8, "Attack1"));
  EXPECT_EQ(p.GetSkillEffectData(8, "Attack1")->Id, 102);
  // "Attack2" exists only under actor 7.
  EXPECT_FALSE(p.GetSkillEffectData(8, "Attack2"));
}

TEST_F(EffectTables, AColumnOfTheWrongTypeIsLoggedAndReadsNothing) {
  OvyraTest::LogCapture log;
  // The id column is declared Integer64 where the other tests use UInteger16, so even the
  // well-formed row below it is dropped.
  Effects("Id:Integer64,AssetBundleName,AssetName\n1,fx/a,a\n");
  p.Load();  // no skill table: nothing read from it
  EXPECT_EQ(p.m_effects.Count(), 0u);
  auto errors = log.Errors();
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.rfind("configs/effect/effect.csv: ", 0) == 0; }),
            1);
  EXPECT_TRUE(p.m_skill_effects.empty());
}

}  // namespace
