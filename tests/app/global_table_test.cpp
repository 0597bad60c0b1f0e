// The global tables: lookups by key, quality level and play function.
#include <cstring>

#include "tests/app/config_fixture.h"

#include "engine/PlayerPrefs.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraExtend;
using configtest::ConfigTest;

// Fixture that stands in for the quality-level side of GlobalDataProvider. Its two static hooks
// become lambdas that answer from stored and write to handed and builds, so a test picks the
// branch Load takes by setting stored first, then reads back what was passed on.
class GlobalTable : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    GlobalDataProvider::HasQualityLevel = [this] { return stored; };
    GlobalDataProvider::BuildQualityLevel = [this](const std::vector<QualityData>& rules) { handed = rules; ++builds; };
  }
  void TearDown() override {
    // The hooks are static and their lambdas capture this, so they are cleared here; otherwise a
    // later Load would call into a destroyed fixture.
    GlobalDataProvider::HasQualityLevel = nullptr;
    GlobalDataProvider::BuildQualityLevel = nullptr;
    ConfigTest::TearDown();
  }
  bool stored = false;
  int builds = 0;
  std::vector<QualityData> handed;
  GlobalDataProvider p;
};

TEST_F(GlobalTable, FirstRowOfAKeyWinsAndLookupsAreExact) {
  ASSERT_TRUE(pkg.WriteSamples({{"configs/global.csv",
                                 "Name:string,IntegerValue:int,DoubleValue:float,StringValue:string,BooleanValue:bool\n"
                                 "nKey,1,,,\nnKey,2,,,\nfReal,,0.1,,\nbFlag,,,,1\nsText,,,a_b,\n"}}));
  p.Load();
  ASSERT_NE(p.GetGlobalInfo("nKey"), nullptr);
  EXPECT_EQ(p.GetGlobalInfo("nKey")->IntegerValue, 1);
  EXPECT_EQ(p.GetGlobalInfo("nkey"), nullptr);
  EXPECT_EQ(p.GetGlobalInfo("missing"), nullptr);
  // A 32-bit cell widened, not the 64-bit 0.1.
  EXPECT_EQ(p.GetGlobalInfo("fReal")->DoubleValue, static_cast<double>(0.1f));
  // Widened, 0.1f is about 0.1000000015, so a loader that parsed the cell straight into a double
  // would fail both checks.
  EXPECT_NE(p.GetGlobalInfo("fReal")->DoubleValue, 0.1);
  EXPECT_TRUE(p.GetGlobalInfo("bFlag")->BooleanValue);
  EXPECT_EQ(p.GetGlobalInfo("sText")->StringValue, "a_b");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GlobalTable, SampleTablesFillEveryList) {
  ASSERT_TRUE(pkg.WriteSamples({{"configs/DownloadInfo.csv", "MD5:string\naaaa\nbbbb\n"}}));
  p.Load();
  EXPECT_EQ(p.DownloadInfos, (std::vector<std::string>{"aaaa", "bbbb"}));
  ASSERT_FALSE(p.PreLoadInfos.empty());
  EXPECT_EQ(p.PreLoadInfos[0].Action, "LoadCommonPrefab");
  // Levels are 1-based rows.
  ASSERT_EQ(p.QualityInfos.size(), 3u);
  // Three rows make levels 1 to 3 valid: level 1 reads row 0, level 3 reads row 2, and 0 and 4
  // give null just outside either end.
  EXPECT_EQ(p.GetQualityInfo(0), nullptr);
  EXPECT_EQ(p.GetQualityInfo(4), nullptr);
  EXPECT_EQ(p.GetQualityInfo(1)->resolutionX, 960);
  EXPECT_EQ(p.GetQualityInfo(3)->nMaxUseEffect, 40);
  ASSERT_NE(p.GetPlayFuncDataInfo(1), nullptr);
  EXPECT_TRUE(p.GetPlayFuncDataInfo(1)->bIdleLongTimeAction);
  EXPECT_FLOAT_EQ(p.GetPlayFuncDataInfo(1)->nActorCompDis, 1500.0f);
  EXPECT_EQ(p.GetPlayFuncDataInfo(99), nullptr);
  for (const char* key : {"nMaxProcessNet", "nMaxActorCount", "nMaxPacketCount", "nLoadSoundExpireTime",
                          "nMaxReadyModelTick", "nAutoFightMaxDis", "nPacketInvalidDistance", "nAndroidMaxEffectCount",
                          "bUseMonPool", "bUseDropPool", "nNextUpdatePlayerVisibilityTick", "nMidProcessor",
                          "nHighProcessor"})
    EXPECT_NE(p.GetGlobalInfo(key), nullptr) << key;
}

TEST_F(GlobalTable, QualityRulesAreReadOnlyWithoutAStoredLevel) {
  ASSERT_TRUE(pkg.WriteSamples());
  p.Load();
  EXPECT_EQ(builds, 1);
  ASSERT_EQ(handed.size(), 10u);
  EXPECT_EQ(handed[0].Name, "Adreno 6*");
  EXPECT_EQ(handed[0].Quality, 3);
  // The ten rules go to the hook and do not stay in the provider, whose own list is empty after
  // Load.
  EXPECT_TRUE(p.Qualitys.empty());

  // With a stored level the rules table is not even read: a broken one does no harm.
  GlobalDataProvider q;
  // Must be set before q.Load(), since the hook reads it when called. Both providers share the
  // static hooks, so builds staying at 1 shows that q added no call.
  stored = true;
  ASSERT_TRUE(pkg.WriteSamples({{"configs/quality.csv", ""}}));
  q.Load();
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GlobalTable, MissingTableEndsLoadWithAnError) {
  ASSERT_TRUE(pkg.WriteSamples({{"configs/playfunc/playFunc.csv", ""}}));
  EXPECT_THROW(p.Load(), OvyraEngine::Exception);
  // The exception alone would not tell which table is at fault; the single logged error carries
  // its path.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("configs/playfunc/playFunc.csv"), std::string::npos);
}

}  // namespace
