// The logic manager's scene hooks: the world on a map switch, the camera rig kept or rebuilt
// when the walk grid is ready, and the map's state once it is shown.
#include "tests/actors/logic_fixture.h"

#include <map>

#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "control/AttachCamera.h"
#include "engine/Camera.h"
#include "tests/support/WorldSwap.h"

using namespace logic_fixture;

namespace {

// The client's world with a small scene table: file names by map, one map seen from the top.
struct TableWorld : LogicMessages::World {
  std::optional<std::string> SceneFileName(int32_t id) const override {
    auto it = files.find(id);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool SceneCameraTop(int32_t id) const override { return id == topMap; }
  std::map<int32_t, std::string> files = {{1001, "City01"}, {1002, "City01"}, {1003, "Field01"}};
  int32_t topMap = 0;
};

class SceneHooks : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    LogicManager::cameraRoot = LogicManager::cameraMiddle = nullptr;
    swap.emplace(world);
    MainCamera();
    me = AddLocal(1);
    Add<Monster>(3, ActorType::eMonster);
  }
  void TearDown() override {
    LogicManager::sceneId = 0;
    LogicFixture::TearDown();
    swap.reset();
  }
  static void MainCamera() {
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
  }
  void Fire(void (LogicManager::*hook)(Object*, EventArgs*), int32_t oldId, int32_t newId, int32_t x = 0, int32_t y = 0) {
    Ref<SceneEventArgs> args = MakeRef<SceneEventArgs>(oldId, newId, x, y);
    ((*lm).*hook)(nullptr, args.Get());
  }

  TableWorld world;
  std::optional<OvyraTest::WorldSwap> swap;
  int32_t& topMap = world.topMap;
  Rec<LocalPlayer>* me = nullptr;
};

TEST_F(SceneHooks, SwitchClearsTheWorldAndTellsTheLocalPlayer) {
  Fire(&LogicManager::OnSwitchScene, 1001, 1003);
  EXPECT_EQ(ActorMgr::Count(), 0);
  EXPECT_EQ(ActorMgr::localPlayer.Get(), me);
  EXPECT_EQ(me->switchedTo, 1003);
}

TEST_F(SceneHooks, SameSceneFileKeepsTheRigAnotherBuildsANewOne) {
  Fire(&LogicManager::OnMateReady, 0, 1001, 12, 34);
  ASSERT_TRUE(LogicManager::cameraRoot);
  EXPECT_TRUE(me->mateReady);
  EXPECT_EQ(me->calls.front(), "pos 12 34");
  Fire(&LogicManager::OnSceneReady, 0, 1001);
  EXPECT_EQ(LogicManager::sceneId, 1001);
  EXPECT_TRUE(me->readyForRun && me->renderForRun);

  Ref<GameObject> rig = LogicManager::cameraRoot;
  AttachCamera* follow = rig->GetComponent<AttachCamera>().Get();
  ASSERT_TRUE(follow);
  follow->immediateToTarget = false;
  follow->target_fov = 55;
  Fire(&LogicManager::OnMateReady, 1001, 1002);  // the same scene file
  EXPECT_EQ(LogicManager::cameraRoot, rig);
  EXPECT_TRUE(follow->immediateToTarget);  // its start values were reset
  EXPECT_EQ(follow->target_fov, follow->cameraParam.fieldOfView);
  Fire(&LogicManager::OnSceneReady, 1001, 1002);

  MainCamera();  // the new scene file brings its own camera
  Fire(&LogicManager::OnMateReady, 1002, 1003);
  EXPECT_NE(LogicManager::cameraRoot, rig);
}

TEST_F(SceneHooks, TopViewOfThePreviousMapResetsTheZoom) {
  Fire(&LogicManager::OnMateReady, 0, 1001);
  Fire(&LogicManager::OnSceneReady, 0, 1001);
  LogicManager::Zoom(2, 0);
  EXPECT_FLOAT_EQ(LogicManager::nLastMiddleCameraZ, -13.5f);
  topMap = 1001;
  Fire(&LogicManager::OnMateReady, 1001, 1002);
  EXPECT_FLOAT_EQ(LogicManager::nLastMiddleCameraZ, -15.5f);
}

TEST_F(SceneHooks, SceneReadyWithNoMapOnlyResetsTheSceneId) {
  LogicManager::sceneId = 1001;
  Fire(&LogicManager::OnSceneReady, 1001, 0);
  EXPECT_EQ(LogicManager::sceneId, 0);
  EXPECT_FALSE(me->readyForRun);
  EXPECT_FALSE(me->renderForRun);
  // A map switch to no map clears the world but leaves the local player alone.
  Fire(&LogicManager::OnSwitchScene, 1001, 0);
  EXPECT_EQ(me->switchedTo, 0);
}

// Triggers, the ready step, the map's camera angle, the render step, then the light.
TEST_F(SceneHooks, SceneReadyRunsItsStepsInOrder) {
  Fire(&LogicManager::OnMateReady, 0, 1001);
  struct Steps : TableWorld {
    void LoadSceneTriggers(int32_t id) override { steps.push_back("triggers " + std::to_string(id)); }
    void LocalReadyForRun() override { steps.push_back("ready"); }
    void MapCameraAngle(float) override { steps.push_back("angle"); }
    void LocalRenderForRun() override { steps.push_back("render"); }
    void KeepSceneObjects() override { steps.push_back("light"); }
    std::vector<std::string> steps;
  } recording;
  {
    OvyraTest::WorldSwap swap(recording);
    Fire(&LogicManager::OnSceneReady, 0, 1001);
  }
  const std::vector<std::string>& steps = recording.steps;
  EXPECT_EQ(steps, (std::vector<std::string>{"triggers 1001", "ready", "angle", "render", "light"}));
}

TEST_F(SceneHooks, ListenersFollowTheConnection) {
  Ref<EventManager> events = AppFacade::Instance()->AddManager<EventManager>(ManagerName::Event);
  lm->Uninitialize();
  EXPECT_EQ(events->HandlerCount("OnSceneReady"), 0u);
  me = AddLocal(1);
  // Whatever the local player's making registered, the logic manager adds one handler.
  const size_t others = events->HandlerCount("OnSceneReady");
  lm->Initialize();
  lm->Initialize();
  EXPECT_EQ(events->HandlerCount("OnSceneReady"), others + 1);
  Ref<SceneEventArgs> args = MakeRef<SceneEventArgs>(0, 1003, 0, 0);
  events->FireEvent("OnSceneReady", nullptr, args.Get());
  EXPECT_EQ(LogicManager::sceneId, 1003);
  lm->Uninitialize();
  for (const char* name : {"OnSwitchScene", "OnSceneReady", "OnMateReady", "InitMainScene"})
    EXPECT_EQ(events->HandlerCount(name), 0u) << name;
  lm->Initialize();
}

}  // namespace
