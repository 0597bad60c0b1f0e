// The client built as client/ builds it, switching into the sample scene from a script: the
// bound resource manager's LoadScene reaches the facade's scene loader with the composition
// root's services, the walk grid and the alone areas come from the package, the level is
// entered with its main camera, and the script hears of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Main.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/scene/SceneManagement.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "resources/SceneSwitcher.h"
#include "interop/NavMesh.h"
#include "interop/Vade.h"
#include "scene/MateScene.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "tests/client/FirstScene.h"
#include "tests/scene/City01Package.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
namespace SM = OvyraEngine::SceneManagement;

namespace {

// The level as the loader hands it over once its bundle is in: the engine's own scene load.
class EngineLevel final : public LevelLoad {
 public:
  explicit EngineLevel(const std::string& name) : op_(SM::SceneManager::LoadSceneAsync(name)) {}
  bool IsDone() const override { return op_->isDone(); }
  float GetProgress() const override { return op_->progress(); }
  bool Loaded() const override { return op_->isDone(); }

 private:
  Ref<AsyncOperation> op_;
};

class WorldSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    ProcessState::ResetAll();
    Engine::Reset();
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> words;
    OvyraTools::PackageWriter pkg;
    OvyraTest::AddCity01Ground(pkg, w, h, words);
    ASSERT_FALSE(HasFatalFailure());
    pkg.Write(dir.path());
    ASSERT_EQ(Vade::SetAPKPath(dir.string()), 1);

    OvyraTest::StartComposedClient();
    ASSERT_TRUE(Main::started);

    // The scene bundle's level: a main camera with its effect anchor, and the map root.
    SM::SceneManager::RegisterScene("City01_s", [] {
      Ref<GameObject> cam = GameObject::Create("Main Camera");
      cam->SetTag("MainCamera");
      cam->AddComponent<Camera>();
      GameObject::Create("Effect")->transform()->SetParent(cam->transform(), false);
      return std::vector<Ref<GameObject>>{cam, GameObject::Create("Map")};
    });
    rm = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
    ASSERT_TRUE(Alive(rm));
    rm->sceneSwitcher().services().LoadLevelAsync = [this](const std::string& bundle, const std::string& level, bool,
                                                           SceneSwitcher::Notify) -> Ref<LevelLoad> {
      levelRequests.push_back(bundle + " " + level);
      return MakeRef<EngineLevel>(level);
    };

    // A script state with the client's registration lists, as the script start makes it.
    state = MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    Korvalith::KorvalithObject::init(L);
    for (const char* list : {"Korvalith.BindOvyra", "Korvalith.BindOvyraUI", "Korvalith.BindCustom"})
      for (auto f : Korvalith::BindLists::GetBindList(kGameModule, list)) f(L);
  }
  void TearDown() override {
    if (state) state->Dispose();
    state = nullptr;
    rm = nullptr;
    SM::SceneManager::UnregisterScene("City01_s");
    AppFacade::Shutdown();
    Main::ResetStatics();
    NavMesh::ReleaseNav();
    Engine::Reset();
    ProcessState::ResetAll();
  }
  std::string Run(const std::string& code) {
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) err = lua_tostring(L, -1);
    lua_settop(L, 0);
    return err;
  }
  std::string Eval(const std::string& expr) {
    std::string out = "error";
    if (luaL_loadstring(L, ("return tostring(" + expr + ")").c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
      out = lua_tostring(L, -1);
    lua_settop(L, 0);
    return out;
  }

  OvyraTest::TempDir dir{"worldswitch"};
  OvyraTest::LogCapture log;
  Ref<ResourceManager> rm;
  Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
  std::vector<std::string> levelRequests;
};

TEST_F(WorldSwitch, TheBoundLoadSceneEntersTheSampleScene) {
  ASSERT_EQ(Run(R"(
    entered = nil
    local rm = LuaHelper.GetResManager()
    rm:LoadScene("Scene/City01.scene", 1, "City01", "City01", 48, 24,
                 function(loaded, same) entered = tostring(loaded) .. " " .. tostring(same) end, nil)
  )"),
            "");
  for (int i = 0; i < 600 && Eval("entered") == "nil"; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(Eval("entered"), "true false");
  EXPECT_EQ(levelRequests, std::vector<std::string>{"Scene/City01.scene City01_s"});
  EXPECT_EQ(SM::SceneManager::GetActiveScene().name(), "City01_s");
  ASSERT_TRUE(Camera::main());
  EXPECT_EQ(Camera::main()->gameObject()->name(), "Main Camera");
  // The ground came with it: the walk grid, its alone areas and the navigation mesh.
  const auto& grid = LogicManager::MateScene;
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->mateWidth, 64u);
  EXPECT_TRUE(grid->areaAloneInfo);
  EXPECT_EQ(rm->sceneSwitcher().records().sceneConfigId, 1u);
  EXPECT_FALSE(NavMesh::QueryPathWorld({10, 0, 10}, {50, 0, 50}).empty());
  EXPECT_TRUE(log.Contains("MateScene: configs/block/City01/City01.block loaded, 64 x 64 cells"));
  // The ground's report: round the pond, and up on the terrace.
  EXPECT_TRUE(log.Contains("MateScene: path (48.5, 24.5) -> (12.5, 32.5): result 0, 10 corners"));
  EXPECT_TRUE(log.Contains("MateScene: height 0.00 at (48.5, 24.5), 2.00 at (54.5, 9.5)"));
}

TEST_F(WorldSwitch, AMissingArgumentIsTheScriptsErrorAndNothingLoads) {
  // Both callbacks are required slots, nil allowed; without them nothing is switched.
  const std::string err =
      Run(R"(LuaHelper.GetResManager():LoadScene("Scene/City01.scene", 1, "City01", "City01", 10, 10))");
  EXPECT_NE(err.find("arg 8 expect function, got no value"), std::string::npos) << err;
  for (int i = 0; i < 5; ++i) Engine::Frame(0.05f);
  EXPECT_TRUE(levelRequests.empty());
  EXPECT_FALSE(LogicManager::MateScene && LogicManager::MateScene->mateWidth != 0);
}

}  // namespace
