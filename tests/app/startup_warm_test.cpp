// ci: threaded
// A second start of the client after a first one: from the warm cache it asks the servers
// only for the version list and still reaches the scripts' Main.
#include "tests/app/StartupChainFixture.h"

// This runs the client twice in one process, which the client itself never does: the first
// run's manager object outlives the engine reset between the runs (a cycle through its
// components). Allocations made in this test binary are exempt from the leak check.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:startup_warm_test.cpp\n"; }
#endif

namespace {

TEST_F(StartupChain, ColdThenWarmStartReachTheScriptsMainOnce) {
  StartRun();
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.05f, 60000));
  ASSERT_FALSE(Game()->failureBox()) << Game()->failureBox()->text();
  for (int i = 0; i < 30; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(log.Count("sample Main called"), 1);
  EXPECT_EQ(log.Count("sample script loaded"), 1);
  EXPECT_EQ(Game()->startupState(), GameManager::StartupState::Finished);
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_v1");
  // What the package lacks came from the server, once.
  EXPECT_EQ(resources->Requests(world.remoteOnlyMd5), 1);
  EXPECT_TRUE(RLM::IsOnDisk(world.remoteOnlyMd5));
  for (const char* step : {"-=--- cost time 0, ", "-=--- cost time 1, ", "-=--- cost time 2, ", "-=--- cost time 3, ",
                           "-=--- cost time 4, ", "-=--- cost time LoadShaders, ", "-=--- cost time OnMainFinish, ",
                           "-=--- cost time OnThreadFinish1, ", "-=--- cost time OnThreadFinish2, "})
    EXPECT_EQ(log.Count(step), 1) << step;
  EXPECT_EQ(log.Count("Initialize OK!!!"), 1);
  EXPECT_TRUE(GameManager::initialize);
  EXPECT_EQ(log.Count("", LogType::Exception), 0);
  // The tuning step read the sample global table.
  EXPECT_EQ(NetworkManager::MaxProcessTime, 30);
  EXPECT_EQ(HeadTitleControllerPool::instance().minReserveCount(), 60);
  EXPECT_EQ(PanelFloatTipPool::withIcon().minReserveCount(), 15);
  const int served = resources->TotalRequests();

  // The warm start asks only for the version list.
  EndRun();
  GameManager::initialize = false;
  StartRun();
  ASSERT_TRUE(Until([&] { return log.Count("sample Main called") == 2 || (Game() && Game()->failureBox()); }, 0.05f,
                    60000));
  ASSERT_FALSE(Game()->failureBox());
  EXPECT_EQ(resources->Requests(world.remoteOnlyMd5), 1);
  EXPECT_EQ(resources->TotalRequests(), served + 1);
}

}  // namespace
