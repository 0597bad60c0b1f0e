// ci: threaded
// The gate simulator's hop and leap commands (29, 31) make another player jump; the local
// player's own are not taken from the server.
#include <gtest/gtest.h>

#include "actors/Player.h"
#include "skills/AttrDataProvider.h"
#include "tests/skills/battle_gate_fixture.h"

namespace {

using namespace battle_fixture;
using namespace OvyraExtend::Game::Network;

class GateJumps : public GateBattleFixture {
 protected:
  void SetUp() override {
    GateBattleFixture::SetUp();
    AttrDataProvider::JumpConfig cfg;
    cfg.nJumpSpeed = 500;
    cfg.nBigJumpSpeed = 1000;
    AttrDataProvider::JumpCfg = cfg;
  }
};

TEST_F(GateJumps, AnotherPlayerHopsAndLeaps) {
  AddLocal(1);
  auto* hopper = Add<Player>(3, ActorType::ePlayer);
  hopper->model = GameObject::Create("model");
  hopper->model->transform()->SetParent(hopper->TF, false);
  auto* leaper = Add<Player>(4, ActorType::ePlayer);
  Frame();
  std::string why;
  // Units ×100: a hop from (1, 1) to (4, 5), a leap to (12, 0, 1) (height from the ground).
  ASSERT_TRUE(gate.ApplyScript("send battle eJump actor=3 startX=100 startZ=100 endX=400 endZ=500\n"
                               "send battle eBigJump actor=4 endX=1200 endY=0 endZ=100 clip=2\n"
                               "send battle eJump actor=1 startX=0 startZ=0 endX=300 endZ=400\n",
                               &why))
      << why;
  conn.Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected));
  ASSERT_EQ(Deliver(3), 3u);
  EXPECT_TRUE(hopper->IsJumping());
  EXPECT_TRUE(hopper->jumpModelMove);
  EXPECT_NEAR(hopper->fJumpT, 0.5f, 1e-4);  // 5 units at 5 units/s
  EXPECT_TRUE(leaper->IsJumping());
  EXPECT_TRUE(leaper->FlyModelFollowPos());
  EXPECT_NEAR(leaper->jumpMoveDestPos.x, 12, 1e-4);
  EXPECT_FALSE(ActorMgr::localPlayer->IsJumping());
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_FALSE(hopper->IsJumping());
  EXPECT_FALSE(leaper->IsJumping());
  EXPECT_NEAR(leaper->GetPositon().x, 12, 1e-3);
}

}  // namespace
