// ci: threaded
// A world switch to the sample scene with the client's own scene-owner services: the walk
// grid and the area map come from the package, the parts round the arrival point are placed,
// and a same-scene switch to a new configuration reads the area map on a worker and applies
// it on the main thread.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/ProcessState.h"
#include "engine/scene/SceneManagement.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "resources/SceneSwitcher.h"
#include "interop/NavMesh.h"
#include "interop/Vade.h"
#include "scene/CustomSceneManager.h"
#include "scene/MateScene.h"
#include "tests/scene/City01Package.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "tools/pkgbuild/PackageWriter.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// The level: done after two polls, then the scene holds "Map" with room for 3 x 3 cells.
class CityLevel final : public LevelLoad {
 public:
  explicit CityLevel(std::string scene) : scene_(std::move(scene)) {}
  bool IsDone() const override { return left_ <= 0; }
  float GetProgress() const override { return IsDone() ? 1.0f : 0.5f; }
  bool Loaded() const override { return IsDone(); }
  void Step() {
    if (left_ <= 0 || --left_ > 0) return;
    SceneManagement::SceneManager::LoadScene(scene_, SceneManagement::LoadSceneMode::Single);
    auto grid = GameObject::Create("Map")->AddComponent<SceneGridInfo>();
    grid->MaxGridX = 3;
    grid->MaxGridY = 3;
  }

 private:
  std::string scene_;
  int left_ = 2;
};

class SceneSwitchGround : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    ProcessState::ResetAll();
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> words;
    OvyraTools::PackageWriter pkg;
    OvyraTest::AddCity01Ground(pkg, w, h, words);
    ASSERT_FALSE(HasFatalFailure());
    for (auto& word : words) word = 0x4;  // configuration 2: area 3 everywhere
    pkg.AddFile("configs/block/City01/2.area_alone", OvyraTools::Block::AreaAlone(w, h, words));
    pkg.Write(dir.path());
    ASSERT_EQ(Vade::SetAPKPath(dir.string()), 1);

    auto host = GameObject::Create("GameManager");
    EngineObject::DontDestroyOnLoad(host.Get());
    rm = host->AddComponent<ResourceManager>();
    streamer = host->AddComponent<CustomSceneManager>();
    streamer->loadPart = [](const std::string&, const std::string& asset, CustomSceneManager::PartResult done) {
      done(MakeRef<ObjectArray>(Template::StaticType(), std::vector<Ref<Object>>{Template::Parse(asset, "{}")}));
    };
    streamer->unloadPart = [](const std::string&) {};
    // The client's services, with the streamer of this test and a level of its own.
    SceneSwitcher::Services s = SceneSwitcher::DefaultServices(rm.Get());
    ASSERT_TRUE(s.LoadMateInfo && s.SetAreaAloneData && s.SetAreaAloneMaskFlag && s.UnloadBlocks);
    s.SetSceneName = [this](const std::optional<std::string>& n) { streamer->SetSceneName(n); };
    s.GetSceneName = [this] { return streamer->GetSceneName(); };
    s.SetPosition = [this](float x, float z) { streamer->SetPosition(x, z); };
    s.CheckNodesReady = [this](float x, float z) { return streamer->CheckNodesReady(x, z); };
    s.SceneFileName = [](int id) -> std::optional<std::string> {
      if (id == 1001) return std::string("City01");
      return std::nullopt;
    };
    s.LoadLevelAsync = [this](const std::string&, const std::string& scene, bool, SceneSwitcher::Notify) -> Ref<LevelLoad> {
      level = MakeRef<CityLevel>(scene);
      return level;
    };
    sw = std::make_unique<SceneSwitcher>(rm.Get(), std::move(s));
  }
  void TearDown() override {
    sw.reset();
    NavMesh::ReleaseNav();
    ProcessState::ResetAll();
  }
  // Frames until the switch reports, at most 600.
  bool FramesUntilDone() {
    for (int i = 0; i < 600 && done.empty(); ++i) {
      if (level) level->Step();
      Engine::Frame(0.1f);
    }
    return !done.empty();
  }

  OvyraTest::TempDir dir{"cityswitch"};
  Ref<ResourceManager> rm;
  Ref<CustomSceneManager> streamer;
  std::unique_ptr<SceneSwitcher> sw;
  Ref<CityLevel> level;
  std::vector<std::pair<bool, bool>> done;
};

TEST_F(SceneSwitchGround, WorldSwitchThenSameSceneSwitchWithANewConfiguration) {
  sw->LoadScene("scene/city01", 1, "City01", "City01", 45, 45, [this](bool ok, bool same) { done.emplace_back(ok, same); }, nullptr);
  ASSERT_TRUE(FramesUntilDone());
  EXPECT_EQ(done[0], std::make_pair(true, false));
  const auto& grid = LogicManager::MateScene;
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->mateWidth, 64u);
  EXPECT_TRUE(grid->IsBlock(25, 30, false));
  ASSERT_TRUE(grid->areaAloneInfo);
  EXPECT_EQ(sw->records().sceneConfigId, 1u);
  // The block round cell (1, 1): nine parts under "Map".
  auto map = GameObject::Find("Map");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->transform()->childCount(), 9);
  EXPECT_TRUE(streamer->CheckNodesReady(45, 45));
  EXPECT_FALSE(NavMesh::QueryPathWorld({10, 0, 10}, {50, 0, 50}).empty());

  // The same scene with configuration 2: area 3 everywhere. A flag the scripts set when the
  // switch reports survives the data that the switch applied.
  LogicManager::sceneId = 1001;
  done.clear();
  grid->SetAreaAloneMaskFlag(1);
  sw->LoadScene("scene/city01", 2, "City01", "City01", 50, 50,
                [this](bool ok, bool same) {
                  done.emplace_back(ok, same);
                  LogicManager::MateScene->SetAreaAloneMaskFlag(3);
                },
                nullptr);
  ASSERT_TRUE(FramesUntilDone());
  EXPECT_EQ(done[0], std::make_pair(true, true));
  EXPECT_EQ(sw->records().sceneConfigId, 2u);
  EXPECT_EQ(grid->areaAloneMaskFlag, 0x4u);
  EXPECT_FALSE(grid->IsBlock(10, 10, false));  // in area 3

  // Releasing the streamer frees the navigation mesh with the parts.
  streamer->Release();
  EXPECT_TRUE(NavMesh::QueryPathWorld({10, 0, 10}, {50, 0, 50}).empty());
  EXPECT_EQ(GameObject::Find("Map")->transform()->childCount(), 9);  // destroyed at the frame's end
  Engine::Frame(0.1f);
  EXPECT_EQ(GameObject::Find("Map")->transform()->childCount(), 0);
}

}  // namespace
