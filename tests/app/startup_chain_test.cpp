// ci: threaded
// The whole start-up against the local version and resource servers, in-process: from the
// bootstrap's start hook through the version check, loader set-up, the download of what the
// package lacks, script start and tables to the scripts' Main, called exactly once, in both
// orders of the join, and a lost mini-download that ends in the download box.
#include "tests/app/StartupChainFixture.h"

#include "engine/Input.h"

namespace {

// Tables first: the script load is held back until the main chain has finished, so the
// scripts' Main runs inside OnThreadFinish, between its two log lines.
TEST_F(StartupChain, JoinWhenTheScriptsFinishLast) {
  StartRun();
  std::function<void()> original;
  bool held = false;
  ASSERT_TRUE(Until([&] {
    if (LuaManager::onThreadFinish && !original) {
      original = LuaManager::onThreadFinish;
      LuaManager::onThreadFinish = [&held] { held = true; };
    }
    return held || Finished();
  }, 0.05f, 60000));
  ASSERT_TRUE(held);
  ASSERT_TRUE(Until([&] { return Game()->mainFinish; }));
  EXPECT_EQ(log.Count("sample Main called"), 0);
  original();
  auto lines = log.Matching("");
  auto at = [&](const std::string& s) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; }) -
           lines.begin();
  };
  EXPECT_EQ(log.Count("sample Main called"), 1);
  EXPECT_LT(at("-=--- cost time OnMainFinish"), at("OnThreadFinish1"));
  EXPECT_LT(at("OnThreadFinish1"), at("sample Main called"));
  EXPECT_LT(at("sample Main called"), at("OnThreadFinish2"));
  for (int i = 0; i < 10; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(log.Count("sample Main called"), 1);
}

// A script start that fails, or never finishes, ends in a box instead of the join waiting.
TEST_F(StartupChain, ScriptsThatNeverFinishEndInABox) {
  StartRun();
  ASSERT_TRUE(Until([&] {
    if (LuaManager::onThreadFinish) LuaManager::onThreadFinish = [] {};  // the load's end goes nowhere
    return Game() && Game()->mainFinish;
  }, 0.05f, 60000));
  EXPECT_FALSE(Game()->failureBox());
  ASSERT_TRUE(Until([&] { return Game()->failureBox() != nullptr; }, 1.0f, 20000));
  EXPECT_EQ(Game()->failureBox()->text(), Language::TipsStartScript);
  EXPECT_EQ(log.Count("The scripts did not finish loading within 60 s", LogType::Error), 1);
  EXPECT_EQ(log.Count("sample Main called"), 0);
}

// Once the scripts have reported their load complete the back key goes to them, and quitting
// and pausing reach them through the quit component.
TEST_F(StartupChain, BackKeyPauseAndQuitReachTheScripts) {
  StartRun();
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.05f, 60000));
  ASSERT_EQ(log.Count("sample Main called"), 1);
  AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua)->SetLuaLoadComplete(true);
  Input::InjectKeyDown(KeyCode::Escape);
  Engine::Frame(0.016f);
  Input::InjectKeyUp(KeyCode::Escape);
  Engine::Frame(0.016f);
  EXPECT_EQ(log.Count("sample key 27"), 1);
  EXPECT_FALSE(Main::msgQuit);  // no quit box once the scripts have the key
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_EQ(log.Count("sample pause true"), 1);
  EXPECT_EQ(log.Count("sample pause false"), 1);
  Application::Quit();
  Engine::Frame(0.016f);
  EXPECT_EQ(log.Count("sample quit"), 1);
}

// Scripts first: a preload job held by a slow download keeps the main chain back while the
// script load finishes, so Main runs inside OnMainFinish, before its log line.
class StartupChainSlowPreload : public StartupChain {
 protected:
  std::map<std::string, std::string> Tables() const override {
    return {{"configs/preload.csv",
             "Action:String,Arg1:String,Arg2:String,Arg3:String,Arg4:String\nLoadCommonPrefab,slow/held,x,,\n"}};
  }
};

TEST_F(StartupChainSlowPreload, JoinWhenTheScriptsFinishFirst) {
  GameManager::preloadJobTimeout = 1e6f;
  resources->SetSlowChunk(4, 40);  // a second or so of real time for the held file
  resources->SetMode(OvyraNative::MD5Hex("slow/held"), OvyraTools::ResServer::Mode::Slow);
  StartRun();
  ASSERT_TRUE(Until([&] { return Game() && Game()->threadFinish; }, 0.05f, 60000));
  EXPECT_FALSE(Game()->mainFinish);
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.05f, 60000));
  auto lines = log.Matching("");
  auto at = [&](const std::string& s) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; }) -
           lines.begin();
  };
  EXPECT_EQ(log.Count("sample Main called"), 1);
  EXPECT_LT(at("OnThreadFinish2"), at("sample Main called"));
  EXPECT_LT(at("sample Main called"), at("-=--- cost time OnMainFinish"));
  GameManager::preloadJobTimeout = 30;
}

}  // namespace

namespace {

// The mini-download's configuration bundle cannot be fetched: the loader drops the failed
// preload without a word, so its bytes never arrive; start-up ends with the download box
// instead of waiting on.
TEST_F(StartupChain, LostMiniDownloadEndsInTheDownloadBox) {
  const std::string lost = OvyraNative::MD5Hex("configs/ResourcesDownLoad");
  resources->SetMode(lost, OvyraTools::ResServer::Mode::NotFound);
  StartRun();
  ASSERT_TRUE(Until([&] { return Finished(); }, 0.25f, 60000));
  ASSERT_TRUE(Game()->failureBox());
  EXPECT_EQ(Game()->failureBox()->text(), Format(Language::TipsCanNotDownload, lost));
  EXPECT_EQ(Game()->startupState(), GameManager::StartupState::Failed);
  EXPECT_EQ(log.Count("sample Main called"), 0);
  Game()->failureBox()->okButton()->Click();
  EXPECT_TRUE(Application::isQuitting());
}

}  // namespace
