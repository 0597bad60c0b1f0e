// Scene loading: alone or added, over frames with progress, the active scene, unloading.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/scene/SceneManagement.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraEngine::SceneManagement;
using SM = OvyraEngine::SceneManagement::SceneManager;

// Registers two small scenes for each test. City_s builds two root objects and Bag_s builds one,
// and the root counts in the tests rest on these numbers.
class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    // A builder runs when its scene is loaded; registering it creates no objects.
    SM::RegisterScene("City_s", [] { return std::vector<Ref<GameObject>>{GameObject::Create("Map"), GameObject::Create("Effect")}; });
    SM::RegisterScene("Bag_s", [] { return std::vector<Ref<GameObject>>{GameObject::Create("UISceneRoot")}; });
  }
  void TearDown() override {
    SM::UnregisterScene("City_s");
    SM::UnregisterScene("Bag_s");
    OvyraEngine::ProcessState::ResetAll();
  }
  // Runs frames until the operation is done and returns how many it took. The limit of 100 turns
  // an operation that never ends into a failed check instead of a hang. Progress is read before
  // each frame, so the final 1.0 is not among the samples.
  static int FramesUntilDone(const Ref<AsyncOperation>& op, std::vector<float>* progress = nullptr) {
    int n = 0;
    while (!op->isDone() && n < 100) {
      if (progress) progress->push_back(op->progress());
      Engine::Frame(0.016f);
      ++n;
    }
    return n;
  }
};

TEST_F(SceneLoad, SingleLoadReplacesEverythingButKeptObjects) {
  auto old = GameObject::Create("Old");
  auto kept = GameObject::Create("Kept");
  EngineObject::DontDestroyOnLoad(kept.Get());
  Scene s = SM::LoadScene("City_s");
  EXPECT_EQ(SM::GetActiveScene(), s);
  EXPECT_EQ(s.name(), "City_s");
  EXPECT_EQ(SM::sceneCount(), 1);
  // The new scene is active as soon as LoadScene returns; the old objects are checked only after a
  // frame, which lets their destruction take effect.
  Engine::Frame(0.016f);
  EXPECT_FALSE(old->IsAlive());
  EXPECT_TRUE(kept->IsAlive());
  ASSERT_TRUE(GameObject::Find("Map"));
  // Only Map and Effect count here; the kept object survives but is not a root of the new scene.
  EXPECT_EQ(s.GetRootGameObjects().size(), 2u);
  // This is a different class from the SM alias, and both must agree on the active scene.
  EXPECT_EQ(OvyraEngine::SceneManager::activeSceneName(), "City_s");
}

TEST_F(SceneLoad, AdditiveLoadRisesThenActivatesBesideTheOthers) {
  SM::LoadScene("City_s");
  std::vector<float> progress;
  auto op = SM::LoadSceneAsync("Bag_s", LoadSceneMode::Additive);
  // The objects of an asynchronous load do not exist yet when the call returns.
  EXPECT_FALSE(GameObject::Find("UISceneRoot"));
  int frames = FramesUntilDone(op, &progress);
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // While loading, progress stops at 0.9 and goes to 1.0 only on completion; the small addition
  // lets 0.9 itself pass the strict comparison.
  EXPECT_LT(progress.back(), 0.9f + 1e-6f);
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SM::sceneCount(), 2);
  Scene bag = SM::GetSceneByName("Bag_s");
  ASSERT_TRUE(bag.IsValid());
  EXPECT_EQ(SM::GetActiveScene().name(), "City_s");  // an added scene is not made active
  EXPECT_TRUE(SM::SetActiveScene(bag));
  EXPECT_EQ(SM::GetActiveScene(), bag);
  ASSERT_EQ(bag.GetRootGameObjects().size(), 1u);
  EXPECT_EQ(bag.GetRootGameObjects()[0]->name(), "UISceneRoot");
  EXPECT_TRUE(GameObject::Find("Map"));
}

TEST_F(SceneLoad, UnloadDestroysOnlyThatScenesObjects) {
  SM::LoadScene("City_s");
  FramesUntilDone(SM::LoadSceneAsync("Bag_s", LoadSceneMode::Additive));
  Scene bag = SM::GetSceneByName("Bag_s");
  // The added scene is made active first, so that unloading it has to hand the active role back to
  // City_s.
  SM::SetActiveScene(bag);
  auto op = SM::UnloadSceneAsync("Bag_s");
  ASSERT_TRUE(op);
  // The scene counts as unloaded immediately, before the operation has finished its frames, and
  // from then on it can no longer be made active.
  EXPECT_FALSE(bag.isLoaded());
  EXPECT_FALSE(SM::SetActiveScene(bag));
  EXPECT_EQ(SM::GetActiveScene().name(), "City_s");
  FramesUntilDone(op);
  EXPECT_FALSE(GameObject::Find("UISceneRoot"));
  EXPECT_TRUE(GameObject::Find("Map"));
  EXPECT_EQ(SM::sceneCount(), 1);
  EXPECT_FALSE(SM::UnloadSceneAsync("Bag_s"));   // not loaded
  EXPECT_FALSE(SM::UnloadSceneAsync("City_s"));  // the last scene stays
}

TEST_F(SceneLoad, SceneWithoutContentOrWithABrokenBuilderLoadsEmpty) {
  SM::RegisterScene("Broken_s", []() -> std::vector<Ref<GameObject>> { throw std::runtime_error("bad scene"); });
  OvyraTest::LogCapture log;
  // No builder is registered under this name. The load still succeeds and logs nothing, so the
  // single error counted below belongs to Broken_s.
  Scene a = SM::LoadScene("EmptyScene");
  EXPECT_TRUE(a.isLoaded());
  EXPECT_TRUE(a.GetRootGameObjects().empty());
  Scene b = SM::LoadScene("Broken_s", LoadSceneMode::Additive);
  EXPECT_TRUE(b.isLoaded());
  EXPECT_EQ(log.Count(LogType::Error), 1);
  // TearDown removes only the two scenes of the fixture, so this one is taken out here.
  SM::UnregisterScene("Broken_s");
}

TEST_F(SceneLoad, MovedObjectsLeaveWithTheirScene) {
  SM::LoadScene("City_s");
  Scene bag = SM::LoadScene("Bag_s", LoadSceneMode::Additive);
  auto loose = GameObject::Create("Loose");
  // Map, Effect and Loose make three. After the move, Bag_s holds its own root and Loose, so two,
  // and unloading it ends both.
  EXPECT_EQ(SM::GetActiveScene().GetRootGameObjects().size(), 3u);  // untracked objects sit in the first scene
  SM::MoveGameObjectToScene(loose.Get(), bag);
  EXPECT_EQ(bag.GetRootGameObjects().size(), 2u);
  FramesUntilDone(SM::UnloadSceneAsync("Bag_s"));
  EXPECT_FALSE(loose->IsAlive());
}

}  // namespace
