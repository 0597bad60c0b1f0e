// The actor's navigation ray over a mesh with an obstacle, built by the mesh tool's builder.
#include <filesystem>

#include "native/core/PackageNames.h"
#include "net/LogicManager.h"
#include "interop/NavMesh.h"
#include "interop/Vade.h"
#include "scene/MateScene.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/actors/actor_fixture.h"
#include "tools/navbuild/NavMeshBuilder.h"
#include "tools/pkgbuild/PackageWriter.h"

using namespace actor_fixture;
namespace fs = std::filesystem;

namespace {

using OvyraTools::AddQuad;

// A 20 x 20 floor with a square hole (the obstacle) at x 8..12, z 8..12.
std::string BuildFloor() {
  OvyraTools::SimpleMesh m;
  AddQuad(m, 0, 0, 20, 8);
  AddQuad(m, 0, 12, 20, 20);
  AddQuad(m, 0, 8, 8, 12);
  AddQuad(m, 12, 8, 20, 12);
  OvyraTools::MirrorX(m);
  std::string pav, error;
  EXPECT_TRUE(OvyraTools::BuildPav(m, OvyraTools::NavBuildSettings{}, pav, error)) << error;
  return pav;
}

class Rays : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    char tmpl[] = "/tmp/actorrayXXXXXX";
    dir = mkdtemp(tmpl);
    Vade::SetCachePath(dir.string());
    ASSERT_TRUE(OvyraTools::PackageWriter::WriteFile(dir / OvyraNative::MD5Hex("configs/block/r/r.pav"), BuildFloor()));
    ASSERT_TRUE(NavMesh::LoadNav("configs/block/r/r.pav"));
  }
  void TearDown() override {
    NavMesh::ReleaseNav();
    Vade::SetCachePath("");
    fs::remove_all(dir);
    ActorFixture::TearDown();
  }
  fs::path dir;
};

TEST_F(Rays, WalkStopsAtTheObstacleAndOffTheMeshGoesNowhere) {
  Monster* a = Make(1);
  a->SetPosition(Vector3(4, 0, 10));
  Vector3 last;
  ASSERT_TRUE(a->RayCast(a->GetPositon(), Vector3(16, 0, 10), last));
  EXPECT_GT(last.x, 6.5f);
  EXPECT_LT(last.x, 8.5f);
  EXPECT_NEAR(last.z, 10, 0.01);
  // Along the free strip the walk reaches its end.
  ASSERT_TRUE(a->RayCast(a->GetPositon(), Vector3(4, 0, 18), last));
  EXPECT_NEAR(last.z, 18, 0.01);
  EXPECT_NEAR(last.x, 4, 0.01);

  a->SetPosition(Vector3(40, 0, 40));
  EXPECT_FALSE(a->RayCast(a->GetPositon(), Vector3(4, 0, 4), last));
  // The walk that goes nowhere only turns the actor.
  a->_speed = 1;
  EXPECT_FALSE(a->StartMove(Vector3(4, 0, 4), 0, false, false, false, true));
  EXPECT_FALSE(a->IsMoving());
  EXPECT_TRUE(a->IsRotating());
}

TEST_F(Rays, TheWalkGridClipsTheRayAtAnAloneCell) {
  auto grid = OvyraTest::LoadGrid(OvyraTest::FlatPlan(20, 20));
  ASSERT_TRUE(grid);
  // Every cell but (3, 16) in alone area 1, and walking confined to it.
  std::vector<uint32_t> words(20 * 20, 1);
  words[3 + 16 * 20] = 0;
  const std::string area = OvyraTools::Block::AreaAlone(20, 20, words);
  grid->SetAreaAloneData(std::vector<uint8_t>(area.begin(), area.end()));
  grid->SetAreaAloneMaskFlagRaw(1);
  LogicManager::MateScene = grid;
  Monster* a = Make(1);
  a->SetPosition(Vector3(3.5f, 0, 4.5f));
  Vector3 last;
  ASSERT_TRUE(a->RayCast(a->GetPositon(), Vector3(3.5f, 0, 18.5f), last));
  EXPECT_EQ(last.x, 3);
  EXPECT_EQ(last.z, 15);
  a->_speed = 2;
  ASSERT_TRUE(a->StartMove(Vector3(3.5f, 0, 18.5f), 0, false, false, false, true));
  EXPECT_EQ(a->_targetPoint.z, 15);
}

}  // namespace
