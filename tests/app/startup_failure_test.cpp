// ci: threaded
// Start-ups that fail: each stops at its box, the scripts' Main never runs behind it, and
// the box says what went wrong.
#include "tests/app/StartupChainFixture.h"

namespace {

// A preload job whose bundle cannot be downloaded: the loader's error callback opens the
// download box while the routine is still in its preload step.
class StartupFailsInPreload : public StartupChain {
 protected:
  std::map<std::string, std::string> Tables() const override {
    return {{"configs/preload.csv",
             "Action:String,Arg1:String,Arg2:String,Arg3:String,Arg4:String\nLoadCommonPrefab,slow/held,x,,\n"}};
  }
  // The loader's retries take real time while each frame steps the clock: the job's own
  // time-out stays out of reach, so the failure, not the wait, ends the job.
  void SetUp() override {
    StartupChain::SetUp();
    savedJobTimeout = GameManager::preloadJobTimeout;
    GameManager::preloadJobTimeout = 1e7f;
  }
  void TearDown() override {
    GameManager::preloadJobTimeout = savedJobTimeout;
    StartupChain::TearDown();
  }
  float savedJobTimeout = 0;
};

TEST_F(StartupFailsInPreload, TheDownloadBoxEndsTheStartUpUntilThePlayerRestarts) {
  const std::string lost = OvyraNative::MD5Hex("slow/held");
  resources->SetMode(lost, OvyraTools::ResServer::Mode::NotFound);
  StartRun();
  ASSERT_TRUE(Until([&] { return Game() && Game()->failureBox(); }, 0.25f, 60000));
  EXPECT_EQ(Game()->failureBox()->text(), Format(Language::TipsCanNotDownload, lost));
  // The script load finishes meanwhile; the start-up stays at its box all the same.
  ASSERT_TRUE(Until([&] { return Game()->threadFinish; }, 0.25f, 60000));
  for (int i = 0; i < 200; ++i) {
    clock.AdvanceSeconds(0.5);
    Engine::Frame(0.5f);
  }
  EXPECT_EQ(Game()->startupState(), GameManager::StartupState::Failed);
  EXPECT_FALSE(Game()->mainFinish);
  EXPECT_EQ(log.Count("sample Main called"), 0);
  EXPECT_EQ(log.Count("Initialize OK!!!"), 0);
  ASSERT_TRUE(Game()->failureBox());
  Game()->failureBox()->okButton()->Click();
  EXPECT_TRUE(Application::isQuitting());
}

// The mini-download's configuration bundle is refused for good: the box comes as soon as
// the loader has given the file up, well before the stall time-out.
TEST_F(StartupChain, AMiniDownloadThatFailedForGoodEndsAtOnce) {
  const std::string lost = OvyraNative::MD5Hex("configs/ResourcesDownLoad");
  resources->SetMode(lost, OvyraTools::ResServer::Mode::NotFound);
  // The loader's retries take real time while each frame steps the clock, so a stall
  // time-out out of reach shows that the box came from the failure, not from the wait.
  const float stall = GameManager::downloadStallTimeout;
  GameManager::downloadStallTimeout = 1e7f;
  StartRun();
  ASSERT_TRUE(Until([&] { return log.Count("Start load data ResourcesDownLoad") > 0; }, 0.05f, 60000));
  const bool boxed = Until([&] { return Game()->failureBox() != nullptr; }, 0.25f, 60000);
  GameManager::downloadStallTimeout = stall;
  ASSERT_TRUE(boxed);
  EXPECT_EQ(Game()->failureBox()->text(), Format(Language::TipsCanNotDownload, lost));
  EXPECT_EQ(log.Count("sample Main called"), 0);
}

// Nothing can be written under the data folder: a disk error, said as one, not a network
// box to retry for ever.
TEST_F(StartupChain, AFolderThatCannotBeWrittenIsADiskError) {
  // Files where the cache folder and each of its fall-backs would go.
  fs::create_directories(root / "app");
  std::ofstream(root / "app" / ".Cache") << "not a folder";
  for (int i = 0; i < RLM::MaxCacheDirAttempts; ++i)
    std::ofstream(root / "app" / (".Cache" + std::to_string(i))) << "not a folder";
  StartRun();
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.25f, 60000));
  ASSERT_TRUE(Game()->failureBox());
  EXPECT_EQ(Game()->failureBox()->text(), Language::TipsDiskError);
  EXPECT_EQ(Game()->startupState(), GameManager::StartupState::Failed);
  EXPECT_EQ(log.Count("cannot be written: a disk error", LogType::Error), 1);
  EXPECT_EQ(log.Count(AppConst::sTextCannotConnect), 0);
  EXPECT_EQ(log.Count("sample Main called"), 0);
}

}  // namespace
