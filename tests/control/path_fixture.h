#pragma once
// A world scene for the local player's paths: a navigation mesh of two areas that only a jump
// bridges, a walk grid over the same ground (with a strip the mesh does not cover), and a
// local player whose raw packets are recorded by their first byte.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "skills/BattleModule.h"
#include "actors/GateData.h"
#include "native/core/PackageNames.h"
#include "net/LogicManager.h"
#include "interop/NavMesh.h"
#include "interop/Vade.h"
#include "skills/AttrDataProvider.h"
#include "scene/MateScene.h"
#include "tests/actors/actor_fixture.h"
#include "tests/scene/WalkGridFixture.h"
#include "tools/navbuild/NavMeshBuilder.h"
#include "tools/pkgbuild/PackageWriter.h"

namespace path_fixture {

using namespace actor_fixture;

constexpr int32_t kScene = 1001, kOtherScene = 1002;

// Area 1: x 0..18, z 0..20 round an obstacle at x 6..10, z 0..12. Area 2: x 24..40, z 0..20.
inline std::string BuildMesh() {
  OvyraTools::SimpleMesh m;
  OvyraTools::AddQuad(m, 0, 0, 6, 20);
  OvyraTools::AddQuad(m, 6, 12, 10, 20);
  OvyraTools::AddQuad(m, 10, 0, 18, 20);
  OvyraTools::AddQuad(m, 24, 0, 40, 20);
  OvyraTools::MirrorX(m);
  std::string pav, error;
  EXPECT_TRUE(OvyraTools::BuildPav(m, OvyraTools::NavBuildSettings{}, pav, error)) << error;
  return pav;
}

// 40 x 26 cells: the obstacle and the gap x 18..23 blocked; z 20..26 free ground the mesh lacks.
inline OvyraTools::Block::Plan GridPlan() {
  OvyraTools::Block::Plan p(40, 26);
  p.AddQuad(0, 0, 40, 26, 0, 0);
  for (uint32_t x = 6; x < 10; ++x)
    for (uint32_t z = 0; z < 12; ++z) p.Block(x, z);
  for (uint32_t x = 18; x < 24; ++x)
    for (uint32_t z = 0; z < 26; ++z) p.Block(x, z);
  return p;
}

class PathWorld : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    char tmpl[] = "/tmp/localpathXXXXXX";
    dir = mkdtemp(tmpl);
    Vade::SetCachePath(dir.string());
    ASSERT_TRUE(OvyraTools::PackageWriter::WriteFile(dir / OvyraNative::MD5Hex("configs/block/p/p.pav"), BuildMesh()));
    ASSERT_TRUE(NavMesh::LoadNav("configs/block/p/p.pav"));
    LogicManager::MateScene = OvyraTest::LoadGrid(GridPlan());
    ASSERT_TRUE(LogicManager::MateScene);
    LogicManager::sceneId = kScene;
    gates.Add(GateInfo{1, "east", 7, 1000, kScene, 12, 16, false, kOtherScene, false, 0});
    DataManager::gateDataProvider = &gates;
    CustomActor::sendRawPacket = [this](ByteBuffer& b) {
      b.SetReadPosition(0);
      sent.push_back(b.ReadByte());
    };
    BattleModule::sendRaw = [this](ByteBuffer& b) {
      b.SetReadPosition(0);
      b.ReadByte();
      battle.push_back(b.ReadByte());
    };
    ActorMgr::localPlayerId = 10;
    me = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0));
    ASSERT_TRUE(me);
    me->Speed(5);
    me->SetPosition(Vector3(2, 0, 2));
    // Time 0 reads as "never" to the jump clocks.
    Engine::Frame(0.05f);
  }
  void TearDown() override {
    me = nullptr;
    ActorMgr::sceneTriggers.reset();
    CustomActor::sendRawPacket = nullptr;
    BattleModule::sendRaw = nullptr;
    DataManager::gateDataProvider = nullptr;
    NavMesh::ReleaseNav();
    Vade::SetCachePath("");
    std::filesystem::remove_all(dir);
    ActorFixture::TearDown();
  }
  using Result = LocalPlayer::PathToResult;
  Result Go(float x, float z, LocalPlayer::PathCallBack cb = nullptr, uint8_t reason = 0, int32_t scene = kScene) {
    return me->PathTo(scene, x, z, 0, std::move(cb), false, false, false, false, false, reason,
                      LocalPlayer::PathReasonValue::eCommon);
  }
  // Frames until the path ends or the limit passes; the frames taken.
  int WalkOut(int limit = 400) {
    int n = 0;
    while (me->UnderPathing() && n < limit) {
      Engine::Frame(0.05f);
      ++n;
    }
    Engine::Frame(0.05f);
    return n;
  }
  int Count(uint8_t id) const { return static_cast<int>(std::count(sent.begin(), sent.end(), id)); }
  // Jump triggers both ways: area 1 into area 2 at (16, 16), landing at (26, 16), and back
  // from (26, 4) to (14, 4).
  void JumpTrigger() {
    // Fifteen units a second.
    AttrDataProvider::JumpCfg = AttrDataProvider::JumpConfig{4, 1, 1200, 0, 1500};
    auto jump = [](int32_t id, Vector2 at, Vector3 top, Vector3 land, int32_t from, int32_t to) {
      TriggerInfo t;
      t.nId = id;
      t.nSceneId = kScene;
      t.SetRect(at.x, at.y, 2, 2);
      t.dataType = 4;
      t.destPos = {top, land, Vector3(0, 0, 0)};
      t.posSize = 2;
      t.fromArea = from;
      t.destArea = to;
      return t;
    };
    ActorMgr::sceneTriggers.emplace();
    ActorMgr::sceneTriggers->emplace_back(jump(4, Vector2(16, 16), Vector3(21, 3, 16), Vector3(26, 0, 16), 1, 2));
    ActorMgr::sceneTriggers->emplace_back(jump(5, Vector2(26, 4), Vector3(21, 3, 4), Vector3(14, 0, 4), 2, 1));
  }

  std::filesystem::path dir;
  GateDataProvider gates;
  LocalPlayer* me = nullptr;
  std::vector<uint8_t> sent, battle;
};

}  // namespace path_fixture
