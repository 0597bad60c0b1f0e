// ci: threaded
// World-scene switches: full loads with the download phase, same-scene moves, a second
// switch overtaking the first.
#include "tests/resources/sceneswitch_fixture.h"

namespace {

using namespace sceneswitch;

// Builds a table row carrying a boolean, for a test to store in globals under the same name.
GlobalInfo Flag(const char* name, bool v) {
  GlobalInfo g;
  g.Name = name;
  g.BooleanValue = v;
  return g;
}

TEST_F(SceneSwitchTest, FullSwitchLoadsGridNavAloneAreaAndScene) {
  // Plays the bundle of the scene being left, which the switch must release and then replace with
  // the new one.
  sw->records().sceneAssetBundle = "scene/old.ovyra";
  sw->LoadScene("scene/city.ovyra", 7, "City01", "city", 12.7f, -3.9f, Func(), Prog());
  for (int i = 0; i < 20 && done.empty(); ++i) Frame();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], (std::pair<bool, bool>{true, false}));
  EXPECT_TRUE(Called("LoadMateInfo configs/block/city/city.block"));
  EXPECT_TRUE(Called("LoadNav configs/block/city/city.pav"));
  // The file name comes from the config id, 7, while the folder comes from the block name, "city".
  EXPECT_EQ(reads, (std::vector<std::string>{"configs/block/city/7.area_alone"}));
  EXPECT_TRUE(Called("SetAreaAloneData bytes"));
  EXPECT_TRUE(Called("Unload scene/old.ovyra"));
  EXPECT_TRUE(Called("LoadLevel scene/city.ovyra City01_s single"));
  // Positions are cut toward zero, not rounded down: 12.7 becomes 12 and -3.9 becomes -3, where
  // flooring would give -4.
  EXPECT_TRUE(Called("OnMateReady 0 7 12 -3"));
  EXPECT_EQ(sw->records().sceneConfigId, 7u);
  EXPECT_EQ(sw->records().sceneAssetBundle, "scene/city.ovyra");
  // The Linux player frees memory unless the table says otherwise.
  EXPECT_TRUE(Called("ClearMemory"));
  ASSERT_FALSE(progress.empty());
  // The switch itself stops at 0.9, so a caller showing a full bar has to take the end from the
  // completion function.
  for (double p : progress) EXPECT_LE(p, 0.9);
  EXPECT_EQ(progress.back(), 0.9);
  EXPECT_EQ(SceneManagement::SceneManager::GetActiveScene().name(), "City01_s");
}

TEST_F(SceneSwitchTest, DownloadPhaseReportsTheThousandRange) {
  // This row turns the download phase on; the next one turns off freeing memory, which is checked
  // further down.
  globals["bShowUpdateSceneTips1"] = Flag("bShowUpdateSceneTips1", true);
  globals["bGCSSPCPlayer"] = Flag("bGCSSPCPlayer", false);
  downloadTotal = 1000;
  preloadSet = 1;
  sw->LoadScene("scene/city.ovyra", 7, "City01", "city", 0, 0, Func(), Prog());
  // No frame has run yet, so the preload must have been started inside LoadScene.
  ASSERT_TRUE(download);
  // Reports in this phase are 1000 plus the percentage received, so 250 of 1000 bytes gives 1025.
  // The offset lets a progress function tell download values from scene-load values below 1000.
  for (int64_t got : {0, 250, 500, 750}) {
    download->SetBytesReceived(got);
    Frame(0.3f);
  }
  // At 750 of 1000 bytes the level load must still be waiting.
  EXPECT_FALSE(Called("LoadLevel scene/city.ovyra City01_s single"));
  download->SetBytesReceived(1000);
  for (int i = 0; i < 20 && done.empty(); ++i) Frame();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(Called("ClearMemory"));
  std::vector<double> thousands;
  for (double p : progress)
    if (p >= 1000) thousands.push_back(p);
  EXPECT_EQ(thousands, (std::vector<double>{1000, 1025, 1050, 1075, 1100}));
  // After the download phase: the scene-load range and the parts mark.
  EXPECT_EQ(progress.back(), 0.9);
  // The first value below 1000 must be under 0.81, which shows that the scene-load range starts
  // afresh after the download.
  EXPECT_LT(*std::find_if(progress.begin(), progress.end(), [](double p) { return p < 1000; }), 0.81);
}

TEST_F(SceneSwitchTest, NothingToDownloadGoesStraightToTheSceneLoad) {
  globals["bShowUpdateSceneTips1"] = Flag("bShowUpdateSceneTips1", true);
  // Nothing here ever reports received bytes, so the switch finishes only if a total of 0 ends the
  // download phase by itself.
  downloadTotal = 0;
  sw->LoadScene("scene/city.ovyra", 7, "City01", "city", 0, 0, Func(), nullptr);  // no progress function
  for (int i = 0; i < 20 && done.empty(); ++i) Frame();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(progress.empty());
}

TEST_F(SceneSwitchTest, FailedSceneLoadStillRunsTheRestAndReportsFailure) {
  // The level load runs its frames and then ends without a scene. Position and the mate-ready
  // event must still follow, with the failure shown only in the completion's first flag.
  levelOk = false;
  sw->LoadScene("scene/gone.ovyra", 3, "Gone", "gone", 1, 1, Func(), Prog());
  for (int i = 0; i < 20 && done.empty(); ++i) Frame();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], (std::pair<bool, bool>{false, false}));
  EXPECT_TRUE(Called("OnMateReady 0 3 1 1"));
  EXPECT_TRUE(Called("SetPosition 1 1"));
  // A load that cannot even start ends the same way.
  done.clear();
  // The loader now returns null instead of a load object, and the switch must still reach its
  // completion function.
  levelStarts = false;
  sw->LoadScene("scene/none.ovyra", 4, "None", "none", 1, 1, Func(), Prog());
  for (int i = 0; i < 20 && done.empty(); ++i) Frame();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].first);
}

TEST_F(SceneSwitchTest, SameSceneWithNewConfigRefreshesAloneAreaAndAnswersTrueTrue) {
  // The scene counts as the same when the file name of the shown id equals the requested scene,
  // here "City01" for 1001. Config 6 against the recorded 5 is what causes the alone-area file to
  // be read again.
  shownScene = 1001;
  sceneFiles[1001] = "City01";
  sw->records().sceneConfigId = 5;
  sw->LoadScene("scene/city.ovyra", 6, "City01", "city", 3, 4, Func(), Prog());
  // Even with everything ready the answer does not come from inside the call, so callers can rely
  // on LoadScene returning first.
  EXPECT_TRUE(done.empty());
  Frame();
  ASSERT_EQ(done.size(), 1u);  // parts ready, nothing counted: done on the next frame
  EXPECT_EQ(done[0], (std::pair<bool, bool>{true, true}));
  EXPECT_EQ(progress, (std::vector<double>{1}));  // no ramp
  EXPECT_FALSE(Called("LoadLevel scene/city.ovyra City01_s single"));
  EXPECT_TRUE(Called("Mask 0"));
  EXPECT_EQ(reads, (std::vector<std::string>{"configs/block/city/6.area_alone"}));
  EXPECT_EQ(sw->records().sceneConfigId, 6u);
  EXPECT_TRUE(Called("OnSameSceneChange"));
}

TEST_F(SceneSwitchTest, SameSceneRampsWhileStreamingAndWaitsForCountedLoads) {
  shownScene = 1001;
  sceneFiles[1001] = "City01";
  nodesReadyAfter = 3;  // the first check and two frames
  streamLoads = 2;
  sw->LoadScene("scene/city.ovyra", 0, "City01", "city", 3, 4, Func(), Prog());
  // The fake adds loads only while recording is on, so a count of 2 shows that the switch turned
  // it on before setting the position.
  EXPECT_EQ(rm->loadSceneCount, 2);
  int frames = 0;
  while (done.empty() && frames < 100) {
    // Twelve frames of 0.1 s are 1.2 s, short of the 2 s block time, so the switch ends because
    // the count reached zero and not because it gave up.
    if (frames == 12) rm->loadSceneCount = 0;  // the streamed bundles arrived
    Frame(0.1f);
    ++frames;
  }
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], (std::pair<bool, bool>{true, true}));
  ASSERT_GE(progress.size(), 4u);
  EXPECT_EQ(progress[0], 0);
  EXPECT_EQ(progress.back(), 1);
  // Leaves out the last value: everything before it must rise or hold and stay below 1, so that 1
  // is reported only at the end.
  for (size_t i = 1; i + 1 < progress.size(); ++i) {
    EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_LT(progress[i], 1);
  }
  EXPECT_TRUE(reads.empty());  // same config: the alone area stays
}

TEST_F(SceneSwitchTest, SameSceneGivesUpWaitingForBundlesAfterTheBlockTime) {
  shownScene = 1001;
  sceneFiles[1001] = "City01";
  streamLoads = 1;  // never arrives
  sw->LoadScene("b", 0, "City01", "city", 0, 0, Func(), nullptr);
  int frames = 0;
  while (done.empty() && frames < 100) {
    Frame(0.1f);
    ++frames;
  }
  ASSERT_EQ(done.size(), 1u);
  // The margin of one frame allows for sums of 0.1f that do not land exactly on 2.
  EXPECT_NEAR(frames, 21, 1);  // waitBlockTime 2 s in 0.1 s frames, then one more
}

TEST_F(SceneSwitchTest, SecondSwitchEndsTheFirst) {
  levelFrames = 5;
  // This callback stores a fixed false as its second value, so only the first flag of done[0]
  // comes from the switch.
  sw->LoadScene("scene/a.ovyra", 1, "A", "a", 0, 0, [this](bool ok, bool) { done.emplace_back(ok, false); }, nullptr);
  Frame();
  // The second switch replaces level, and Frame() steps only that one. The first load is held here
  // and stepped by hand so that it can finish late; extra steps after its end do nothing.
  auto firstLevel = level;
  sw->LoadScene("scene/b.ovyra", 2, "B", "b", 0, 0, Func(), nullptr);
  for (int i = 0; i < 30 && done.size() < 2; ++i) {
    firstLevel->Step();
    Frame();
  }
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0], (std::pair<bool, bool>{false, false}));  // the stale one ends, told so
  EXPECT_EQ(done[1], (std::pair<bool, bool>{true, false}));
  EXPECT_EQ(sw->records().sceneAssetBundle, "scene/b.ovyra");
  EXPECT_EQ(sw->records().sceneConfigId, 2u);
  int mateReady = 0;
  // Counts the lines that start with OnMateReady. One means that the overtaken switch did not
  // announce its scene.
  for (auto& c : calls) mateReady += c.rfind("OnMateReady", 0) == 0;
  EXPECT_EQ(mateReady, 1);
}

TEST_F(SceneSwitchTest, FreeingMemoryFollowsTheTableByPlatform) {
  struct Case {
    RuntimePlatform platform;
    const char* key;
    int row;  // -1 no row, else its flag
    bool expect;
  };
  // The platform facts are shared by the whole process, so they are saved here and put back after
  // the loop.
  auto facts = Application::Facts();
  // A row in the table decides by its flag: 0 gives false and 1 gives true. Without a row the
  // platform's default holds, true for Android and false for WebGL.
  for (auto c : {Case{RuntimePlatform::Android, "bGCSSAndroid", -1, true},
                 Case{RuntimePlatform::Android, "bGCSSAndroid", 0, false},
                 Case{RuntimePlatform::IPhonePlayer, "bGCSSiPhone", 1, true},
                 Case{RuntimePlatform::LinuxEditor, "bGCSSEditor", 0, false},
                 Case{RuntimePlatform::WebGLPlayer, "bGCSSPCPlayer", -1, false}}) {
    auto f = facts;
    f.platform = c.platform;
    Application::SetFacts(f);
    // Removes the previous case's row, so that a case with -1 really runs without one.
    globals.clear();
    if (c.row >= 0) globals[c.key] = Flag(c.key, c.row == 1);
    EXPECT_EQ(sw->NeedFreeMemoryWhenSwitchScene(), c.expect) << c.key;
  }
  Application::SetFacts(facts);
}

}  // namespace
