// UI scenes behind menus, built-in scenes and the return to an empty scene.
#include "tests/resources/sceneswitch_fixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace sceneswitch;
using SM = OvyraEngine::SceneManagement::SceneManager;

// Starts each test with a world scene already active and streamed, so that showing a UI scene has
// something to cover and hiding it has something to return to. Results of UI loads collect in ui
// as pairs of root object and loaded flag.
class UIScenes : public SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    SM::RegisterScene("City01_s", [] { return std::vector<Ref<GameObject>>{GameObject::Create("Map")}; });
    SM::RegisterScene("Bag_s", [] { return std::vector<Ref<GameObject>>{GameObject::Create("UISceneRoot")}; });
    SM::LoadScene("City01_s");
    streamed = "City01";
  }
  void TearDown() override {
    SM::UnregisterScene("City01_s");
    SM::UnregisterScene("Bag_s");
    SceneSwitchTest::TearDown();
  }
  SceneSwitcher::UIDone UIFunc() {
    return [this](const Ref<GameObject>& root, bool loaded) { ui.emplace_back(root, loaded); };
  }
  std::vector<std::pair<Ref<GameObject>, bool>> ui;
};

TEST_F(UIScenes, AddedSceneIsLoadedActivatedAndCachedThenReusedAtOnce) {
  sw->LoadUIScene(30, "ui/bag.ovyra", "Bag", UIFunc(), Prog());
  for (int i = 0; i < 20 && ui.empty(); ++i) Frame();
  ASSERT_EQ(ui.size(), 1u);
  ASSERT_TRUE(ui[0].first);
  EXPECT_EQ(ui[0].first->name(), "UISceneRoot");
  EXPECT_TRUE(ui[0].second);
  EXPECT_TRUE(Called("LoadLevel ui/bag.ovyra Bag_s additive"));
  EXPECT_TRUE(Called("StopWeather true"));
  EXPECT_EQ(SM::GetActiveScene().name(), "Bag_s");
  // Progress stops at 0.9 here too; the end is told by the completion function, not by a value of
  // 1.
  EXPECT_EQ(progress.back(), 0.9);
  ASSERT_NE(sw->records().GetUISceneInfo(30), nullptr);
  EXPECT_EQ(sw->uiSceneBundles.at(30), "ui/bag.ovyra");
  EXPECT_TRUE(sw->records().sceneAssetBundle.empty());  // never taken for the world scene's bundle

  // Hidden, then shown again from the cache in the same frame without the loader.
  sw->UnloadUIScene(30, "Bag", false);
  EXPECT_FALSE(ui[0].first->activeSelf());
  EXPECT_EQ(SM::GetActiveScene().name(), "City01_s");
  EXPECT_TRUE(Called("StopWeather false"));
  // Drops the first load's lines, so the last check can prove that the loader was not asked again.
  calls.clear();
  sw->LoadUIScene(30, "ui/bag.ovyra", "Bag", UIFunc(), Prog());
  // No Frame() runs in between, so the cached answer must come from inside the call itself.
  ASSERT_EQ(ui.size(), 2u);
  EXPECT_EQ(ui[1].first.Get(), ui[0].first.Get());
  // The flag is true for a scene that went through the loader and false for one taken from the
  // cache.
  EXPECT_FALSE(ui[1].second);
  EXPECT_TRUE(ui[1].first->activeSelf());
  EXPECT_FALSE(Called("LoadLevel ui/bag.ovyra Bag_s additive"));
}

TEST_F(UIScenes, ClearingTheCacheUnloadsTheSceneAndReleasesItsBundle) {
  sw->LoadUIScene(30, "ui/bag.ovyra", "Bag", UIFunc(), nullptr);
  for (int i = 0; i < 20 && ui.empty(); ++i) Frame();
  ASSERT_EQ(ui.size(), 1u);
  sw->UnloadUIScene(30, "Bag", true);
  // The unload may need a few frames to finish before the scene and its root are gone.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(SM::GetSceneByName("Bag_s").IsValid());
  // The Ref in ui still holds the object, so it can be asked whether the engine has destroyed it.
  EXPECT_FALSE(ui[0].first->IsAlive());
  EXPECT_TRUE(Called("Unload ui/bag.ovyra"));
  EXPECT_EQ(sw->records().GetUISceneInfo(30), nullptr);
  EXPECT_TRUE(sw->uiSceneBundles.empty());
  OvyraTest::LogCapture log;
  // Id 31 was not loaded, so removing it must log exactly one error and leave the active scene as
  // it was.
  sw->UnloadUIScene(31, "Bag", true);
  const std::vector<std::string> logged = log.Errors();
  const auto errors = std::count(logged.begin(), logged.end(), "UnloadUIScene removeUI fail sceneId=31");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(SM::GetActiveScene().name(), "City01_s");
}

TEST_F(UIScenes, WorldSwitchForgetsAddedScenesAndReleasesTheirBundles) {
  sw->LoadUIScene(30, "ui/bag.ovyra", "Bag", UIFunc(), nullptr);
  for (int i = 0; i < 20 && ui.empty(); ++i) Frame();
  ASSERT_EQ(ui.size(), 1u);
  std::vector<std::pair<bool, bool>> world;
  // A world switch loads its level in single mode, which takes the added scene and its root with
  // it. The cache entry and the bundle record have to go as well, or a later load of id 30 would
  // answer with a dead root.
  sw->LoadScene("scene/field.ovyra", 2, "Field01", "field", 0, 0, [&](bool a, bool b) { world.emplace_back(a, b); }, nullptr);
  for (int i = 0; i < 20 && world.empty(); ++i) Frame();
  ASSERT_EQ(world.size(), 1u);
  EXPECT_TRUE(sw->records().uiSceneInfos.empty());
  EXPECT_TRUE(sw->uiSceneBundles.empty());
  EXPECT_TRUE(Called("Unload ui/bag.ovyra"));
  EXPECT_FALSE(ui[0].first->IsAlive());
}

TEST_F(UIScenes, ReplacingUISceneBecomesTheSceneBundle) {
  // The final false asks for a replacing load instead of an added one. The scene then owns the
  // world slot: its bundle is recorded as sceneAssetBundle and id 40 gets no cache entry.
  sw->LoadUISceneAdd(40, "ui/login.ovyra", "Bag", UIFunc(), nullptr, false);
  for (int i = 0; i < 20 && ui.empty(); ++i) Frame();
  ASSERT_EQ(ui.size(), 1u);
  ASSERT_TRUE(ui[0].first);
  EXPECT_TRUE(Called("LoadLevel ui/login.ovyra Bag_s single"));
  EXPECT_EQ(sw->records().sceneAssetBundle, "ui/login.ovyra");
  EXPECT_EQ(sw->records().GetUISceneInfo(40), nullptr);
}

TEST_F(UIScenes, FailedAddedSceneAnswersNullRoot) {
  levelOk = false;
  sw->LoadUIScene(30, "ui/bag.ovyra", "Bag", UIFunc(), nullptr);
  for (int i = 0; i < 20 && ui.empty(); ++i) Frame();
  ASSERT_EQ(ui.size(), 1u);
  EXPECT_FALSE(ui[0].first);
  // The flag stays true even though the load failed, so callers must judge success by the root,
  // not by the flag.
  EXPECT_TRUE(ui[0].second);
  EXPECT_EQ(sw->records().GetUISceneInfo(30), nullptr);
}

TEST_F(UIScenes, BuiltInAndOriginalScenesAndTheEmptyScene) {
  int appDone = 0;
  sw->AppLoadScene("Login", [&](int v) { appDone = v; });
  for (int i = 0; i < 10 && !appDone; ++i) Frame();
  EXPECT_EQ(appDone, 1);
  EXPECT_TRUE(Called("SetSceneName none"));
  EXPECT_EQ(SM::GetActiveScene().name(), "Login");

  std::vector<bool> orig;
  sw->LoadOriginalScene("Select", [&](bool ok) { orig.push_back(ok); }, Prog());
  for (int i = 0; i < 10 && orig.empty(); ++i) Frame();
  ASSERT_EQ(orig.size(), 1u);
  EXPECT_TRUE(orig[0]);
  // Unlike the other loads, the scene name gets no "_s" here, and the bundle path is built from
  // the name: "Select" gives "Scene/Select.ovyra".
  EXPECT_TRUE(Called("LoadLevel Scene/Select.ovyra Select single"));
  EXPECT_EQ(sw->records().sceneAssetBundle, "Scene/Select.ovyra");
  // AppLoadScene takes no progress function, so these values all come from LoadOriginalScene,
  // which reports in the upper half of the range.
  for (double p : progress) EXPECT_TRUE(p >= 0.5 && p <= 1) << p;

  sw->records().sceneConfigId = 9;
  calls.clear();
  // The checks follow without a frame, so the empty scene, the zeroed config id and the released
  // bundle must be in place when the call returns.
  sw->UnloadCurScene();
  EXPECT_EQ(sw->records().sceneConfigId, 0u);
  EXPECT_EQ(SM::GetActiveScene().name(), "EmptyScene");
  EXPECT_TRUE(Called("Unload Scene/Select.ovyra"));
  EXPECT_TRUE(Called("UnloadBlocks"));
  EXPECT_TRUE(sw->records().sceneAssetBundle.empty());
  calls.clear();
  sw->UnloadCurrSceneAB();  // nothing recorded: nothing released
  EXPECT_TRUE(calls.empty());
}

}  // namespace

// Duplicate ids are kept as separate entries in the order they were added. Lookup and removal take
// the earliest, so after one removal id 5 finds "second"; removing an unknown id returns false.
TEST(SceneRecordsList, SharedIdsFindAndRemoveTheFirstAdded) {
  SceneRecords r;
  Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b");
  r.AddUISceneInfo(5, "first", a);
  r.AddUISceneInfo(5, "second", b);
  ASSERT_NE(r.GetUISceneInfo(5), nullptr);
  EXPECT_EQ(r.GetUISceneInfo(5)->sceneName, "first");
  EXPECT_TRUE(r.RemoveUISceneInfo(5));
  ASSERT_NE(r.GetUISceneInfo(5), nullptr);
  EXPECT_EQ(r.GetUISceneInfo(5)->sceneName, "second");
  EXPECT_FALSE(r.RemoveUISceneInfo(6));
  r.ClearUISceneInfoList();
  EXPECT_EQ(r.GetUISceneInfo(5), nullptr);
  EXPECT_TRUE(Alive(a) && Alive(b));  // roots are left alone
}

TEST_F(UIScenes, RecordsGoToTheServicesHolder) {
  SceneRecords held;
  // While Records is set, the switcher writes to the holder it returns and not to its own records.
  sw->services().Records = [&] { return &held; };
  sw->LoadUIScene(30, "ui/bag.ovyra", "Bag", UIFunc(), Prog());
  for (int i = 0; i < 20 && ui.empty(); ++i) Frame();
  EXPECT_NE(held.GetUISceneInfo(30), nullptr);
  // Back on its own records, the switcher knows nothing of id 30. This also drops the lambda's
  // reference to held, a local that is destroyed before TearDown destroys the switcher.
  sw->services().Records = nullptr;
  EXPECT_EQ(sw->records().GetUISceneInfo(30), nullptr);
}
