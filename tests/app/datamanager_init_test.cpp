// The configuration hub's start-up: providers loaded then built one per frame with the
// loading view's progress, the server list, and how a provider failure ends it.
#include "tests/app/config_fixture.h"
#include "scene/SceneProviders.h"
#include "plot/PlotDataProvider.h"

#include "framework/Language.h"
#include "engine/core/TextFormat.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;
using configtest::ConfigTest;

// Supplies a ViewLoader attached to a real loading panel, whose text and bar DataManager::Init
// updates as it goes.
class DataManagerInit : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    // The panel has to be registered before loader.Init, which finds the text checked below.
    configtest::MakeLoadingPanel();
    loader.Init();
    ASSERT_TRUE(loader.loadingText);
  }
  ViewLoader loader;
};

TEST_F(DataManagerInit, LoadsThenBuildsOneProviderPerFrameWithProgress) {
  ASSERT_TRUE(pkg.WriteSamples());
  std::vector<std::string> texts;
  // StartCoroutine runs the routine up to its first yield, so one step is already done before any
  // frame.
  auto co = Host()->StartCoroutine(DataManager::Init(&loader));
  texts.push_back(loader.loadingText->text);  // the first Load ran inside the start
  int frames = 0;
  while (!co->IsDone() && frames < 100) {
    Engine::Frame(0.016f);
    ++frames;
    // The frame that ends the routine records no text, so the list has the first text plus 43
    // more, 44 in all.
    if (!co->IsDone()) texts.push_back(loader.loadingText->text);
  }
  // One resumption in the start call and 44 later ones.
  EXPECT_EQ(frames, 44);
  ASSERT_EQ(texts.size(), 44u);
  EXPECT_EQ(texts.front(), Format(Language::TipsLoadConfig, 0.0f));
  EXPECT_EQ(texts.front(), "正在加载配置表(0%)");
  // The percentage is the step index over 44, rounded: 21/44 gives 48, 22/44 gives 50 and the
  // last, 43/44, gives 98.
  EXPECT_EQ(texts[21], "正在加载配置表(48%)");
  EXPECT_EQ(texts[22], "正在加载配置表(50%)");
  EXPECT_EQ(texts.back(), "正在加载配置表(98%)");
  // 0.2 of the bar spread over the 44 steps.
  EXPECT_NEAR(loader.GetCurrentProgress(), 0.2f, 1e-4f);
  EXPECT_TRUE(DataManager::initError().empty());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  ASSERT_NE(DataManager::serverListXml(), nullptr);
  EXPECT_STREQ(DataManager::serverListXml()->document_element().name(), "Servers");
  EXPECT_NE(DataManager::globalDataProvider->GetGlobalInfo("nMaxProcessNet"), nullptr);
  ASSERT_NE(DataManager::sceneDataProvider->GetSceneInfo(1001), nullptr);
  EXPECT_EQ(DataManager::sceneDataProvider->GetSceneInfo(1001)->sSceneFileName, "City01");
  auto& defs = DataManager::plotDataProvider->dicPlotEventDef;
  ASSERT_EQ(defs.size(), 37u);
  // Names and types are parallel lists: the entry at one index describes the same parameter in
  // both.
  EXPECT_EQ(defs[5].sParam, (std::vector<std::string>{"char_id", "pos_x", "pos_y", "pos_z", "time", "auto_rot", "action_name"}));
  EXPECT_EQ(defs[5].sParamType, (std::vector<std::string>{"I", "F", "F", "F", "F", "b", "s"}));
  // The two NPC tables stay cached, the others do not.
  EXPECT_EQ(DataManager::CacheCount(), 2u);
}

TEST_F(DataManagerInit, DownloadedResourcesWidenTheBarShare) {
  ASSERT_TRUE(pkg.WriteSamples());
  // The share of the bar grows by this step: starting at 0.1, adding 0.2 and then 0.25 ends at
  // 0.55.
  loader.nPreProcessStep = 0.25f;
  loader.SetProgress(0.1f);
  auto co = Host()->StartCoroutine(DataManager::Init(&loader));
  StepUntilDone(co);
  EXPECT_NEAR(loader.GetCurrentProgress(), 0.55f, 1e-4f);
}

TEST_F(DataManagerInit, ServerListMissingOrMalformedStillCompletes) {
  struct Case {
    const char* xml;
    bool parsed;
    size_t errorLines;
  };
  // An empty text leaves the file out of the package, which passes silently. Malformed XML logs
  // one error and gives no document, while an empty but valid list is accepted.
  for (const Case& c : {Case{"", false, 0}, Case{"<Servers><Group>", false, 1}, Case{"<Servers/>", true, 0}}) {
    // Without this reset the next case could see results left by the one before it.
    DataManager::Reset();
    log.Clear();
    ASSERT_TRUE(pkg.WriteSamples({{"configs/ServerList.xml", c.xml}}));
    auto co = Host()->StartCoroutine(DataManager::Init(&loader));
    StepUntilDone(co);
    // The server list is optional: start-up runs to its end in every case.
    EXPECT_TRUE(co->IsDone());
    EXPECT_EQ(DataManager::serverListXml() != nullptr, c.parsed) << c.xml;
    EXPECT_EQ(log.Errors().size(), c.errorLines) << c.xml;
  }
}

TEST_F(DataManagerInit, ProviderFailureEndsTheRoutineAndIsReported) {
  // The skill tables come second: the first provider loaded, the rest never start.
  ASSERT_TRUE(pkg.WriteSamples({{"configs/skill/skill_level.csv", ""}}));
  auto co = Host()->StartCoroutine(DataManager::Init(&loader));
  int frames = StepUntilDone(co);
  EXPECT_TRUE(co->IsDone());
  // The first provider loads inside the start call; the second fails in the first frame, and the
  // routine ends there.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(DataManager::initError(), "Exception: load skill_level faliure");
  // The server list and the built global data are both absent, because the failure came before
  // those stages.
  EXPECT_EQ(DataManager::serverListXml(), nullptr);
  EXPECT_TRUE(DataManager::globalDataProvider->dicGlobalInfo.empty());
  // The three parts may stand in different log lines and in any order, so each is gathered over
  // all the errors.
  bool named = false, traced = false, reported = false;
  for (auto& e : log.Errors()) {
    named |= e.find("configs/skill/skill_level.csv") != std::string::npos;
    traced |= e.rfind("msg: ", 0) == 0;
    reported |= e.find("DataManager.Init") != std::string::npos;
  }
  EXPECT_TRUE(named && traced && reported);
}

TEST_F(DataManagerInit, PreloaderStillRunningAtExitDoesNotAbortTheProcess) {
  ASSERT_TRUE(pkg.WriteSamples());
  // In this style the child process runs the test binary afresh instead of continuing from a fork,
  // which matters because the code under test starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The long list keeps the preloader busy when exit runs the static destructors. Destroying a
  // std::thread that is still joinable calls std::terminate, so exit code 0 shows that the thread
  // was dealt with first.
  EXPECT_EXIT(
      {
        std::vector<std::string> names(2000, "configs/global.csv");
        names.push_back("configs/preload.csv");
        CsvLoaderManager::LoadCsv(names);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
