// Player jumps: the hop's closed-form arc, big-jump arcs and their chain, the clips each
// stage plays, and the arcs the server could send that have no duration.
#include <gtest/gtest.h>

#include "skills/BattleModule.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "tests/actors/player_fixture.h"
#include "tests/scene/WalkGridFixture.h"

namespace {

using namespace actor_fixture;

class Jumper : public Player {
 public:
  bool SetAction(ActionType type, int32_t param, float time, float, bool, bool) override {
    currentAction = type;
    currentActionParam = param;
    if (type == ActionType::SkillJump)
      clips.push_back(std::to_string(param) + (time > 0 ? " " + std::to_string(time).substr(0, 4) : ""));
    return true;
  }
  using Player::SetAction;
  void OnBigJump(Vector3 p) override { hooks.push_back("first " + std::to_string(int(p.x))); }
  void OnBigJumpOne(Vector3, Vector3 end, bool last, int32_t index) override {
    hooks.push_back("one " + std::to_string(int(end.x)) + (last ? " last" : "") + " clip " + std::to_string(index));
  }
  void OnBigJumpEnd() override { hooks.push_back("end"); }
  std::vector<std::string> clips, hooks;
};

class Jumps : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    AttrDataProvider::JumpConfig cfg;
    cfg.nJumpSpeed = 500;      // 5 units/s
    cfg.nBigJumpSpeed = 1000;  // 10 units/s
    AttrDataProvider::JumpCfg = cfg;
    Frame();  // the clock off zero: a start time of 0 reads as "not jumping"
  }
  Jumper* NewJumper(uint32_t id) {
    auto p = MakeRef<Jumper>();
    p->Init(ActorType::ePlayer, id, 3, 0);
    ActorMgr::AddActor(p.Get());
    p->model = GameObject::Create("model");
    p->model->transform()->SetParent(p->TF, false);
    p->modelShadow = GameObject::Create("shadow");
    p->modelShadow->transform()->SetParent(p->TF, false);
    return p.Get();
  }
  static float ModelY(Player* p) { return p->model->transform()->localPosition().y; }
};

TEST_F(Jumps, AHopRisesToItsTopAndLandsAtZero) {
  auto* p = NewJumper(1);
  p->footprintModel = GameObject::Create("footprint");
  p->SelfJump(Vector3(0, 0, 0), Vector3(3, 0, 4));  // 5 units at 5 units/s: T = 1 s
  EXPECT_TRUE(p->IsJumping());
  EXPECT_FLOAT_EQ(p->fJumpT, 0.5f);
  EXPECT_FLOAT_EQ(p->fJumpH, 9 * 0.25f);
  EXPECT_FLOAT_EQ(p->fJumpV, 9);
  EXPECT_TRUE(p->jumpModelMove);
  EXPECT_FALSE(p->footprintModel->activeSelf());
  float top = 0;
  for (int i = 0; i < 5; ++i) {
    Frame();
    top = std::max(top, ModelY(p));
  }
  EXPECT_NEAR(top, 2.25f, 1e-3);
  EXPECT_NEAR(p->modelShadow->transform()->localPosition().y, -top, 1e-3);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(p->IsJumping());
  EXPECT_FLOAT_EQ(ModelY(p), 0);
  EXPECT_FLOAT_EQ(p->modelShadow->transform()->localPosition().y, 0);
  EXPECT_TRUE(p->footprintModel->activeSelf());
  EXPECT_EQ(p->clips, (std::vector<std::string>{"1 0.50", "2 0.50", "3"}));
  // The actor itself slid to the destination meanwhile.
  EXPECT_NEAR(p->GetPositon().x, 3, 0.05f);
}

TEST_F(Jumps, BigJumpArcTiming) {
  // 10 units at 10 units/s: every arc lasts 1 s.
  struct Case {
    float fromY, toY, v0, rise, fall;
  } cases[] = {
      {0, 0.0001f, 30, 0.5f, 0.5f},             // level: 30 up, the top half-way
      {5, 0.5f, 10, 10.0f / 29, 19.0f / 29},    // lower: 10 up, the top at -v / a
      {0, 20, 30, 0.8f, 0.2f},                  // the top would come after the landing
      {0, 40, 30, 0.8f, 0.2f},                  // no top at all (a >= 0)
  };
  for (const auto& c : cases) {
    auto* p = NewJumper(1);
    p->TF->SetPosition(Vector3(0, c.fromY, 0));
    p->BigJump(10, c.toY, 0, 7);
    EXPECT_FLOAT_EQ(p->fJumpV, c.v0) << c.toY;
    EXPECT_NEAR(p->fJumpT, c.rise, 1e-4) << c.toY;
    EXPECT_NEAR(p->fJumpDownTime, c.fall, 1e-4) << c.toY;
    EXPECT_FALSE(p->jumpModelMove);
    ASSERT_FALSE(p->clips.empty());
    EXPECT_EQ(p->clips.front(), "7 " + std::to_string(p->fJumpT).substr(0, 4));
    p->StopBigJump();
    ActorMgr::RemoveActor(p->globalId(), true);
  }
}

TEST_F(Jumps, ABigJumpCarriesTheActorNotTheModel) {
  auto* p = NewJumper(1);
  p->BigJump(10, 0.0001f, 0, 1);
  EXPECT_TRUE(p->FlyModelFollowPos());
  float highest = 0;
  for (int i = 0; i < 5; ++i) {
    Frame();
    highest = std::max(highest, p->GetPositon().y);
    EXPECT_FLOAT_EQ(ModelY(p), 0);
  }
  EXPECT_GT(highest, 5);
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_FALSE(p->IsJumping());
  EXPECT_FALSE(p->FlyModelFollowPos());
  EXPECT_NEAR(p->GetPositon().x, 10, 1e-4);
  EXPECT_EQ(p->hooks, (std::vector<std::string>{"one 10 last clip 1", "end"}));
}

TEST_F(Jumps, AZeroDestinationHeightTakesTheTerrain) {
  auto plan = OvyraTest::FlatPlan(16, 16, 3);
  LogicManager::MateScene = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(LogicManager::MateScene);
  auto* p = NewJumper(1);
  p->TF->SetPosition(Vector3(1, 3, 1));
  p->BigJump(11, 0, 1, 1);
  EXPECT_NEAR(p->jumpMoveDestPos.y, 3, 1e-4);
  EXPECT_FLOAT_EQ(p->fJumpV, 30);
}

TEST_F(Jumps, AThreePointChainCallsItsHooksInOrder) {
  auto* p = NewJumper(1);
  p->BigJump({{10, 0.0001f, 0}, {20, 0.0001f, 0}, {30, 0.0001f, 0}}, {2, 4, 6}, 3);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(p->hooks, (std::vector<std::string>{"first 10", "one 10 clip 2", "one 20 clip 4", "one 30 last clip 6",
                                                "end"}));
  EXPECT_NEAR(p->GetPositon().x, 30, 1e-4);
  EXPECT_FALSE(p->IsJumping());
  EXPECT_EQ(p->clips.back(), "3");
  // A chain while a jump move runs, or without points, is ignored.
  p->BigJump({{40, 1, 0}}, {1}, 1);
  p->hooks.clear();
  p->BigJump({{50, 1, 0}}, {1}, 1);
  p->BigJump({}, {}, 0);
  EXPECT_TRUE(p->hooks.empty());
}

TEST_F(Jumps, ArcsWithoutDurationAreRefused) {
  // The server names both ends and the table both speeds: a zero distance or speed would
  // divide by zero. Such an arc is refused (logged once); a chain passes over the point.
  auto* p = NewJumper(1);
  p->SelfJump(Vector3(1, 0, 1), Vector3(1, 0, 1));
  EXPECT_FALSE(p->IsJumping());
  p->BigJump(0, 0.0001f, 0, 1);
  EXPECT_FALSE(p->IsJumping());
  EXPECT_FALSE(p->FlyModelFollowPos());
  p->BigJump({{0, 1, 0}, {10, 0.0001f, 0}}, {1, 2}, 2);
  EXPECT_EQ(p->hooks, (std::vector<std::string>{"first 0", "one 10 last clip 2"}));
  EXPECT_TRUE(std::isfinite(p->fJumpA));
  p->StopBigJump();
  AttrDataProvider::JumpCfg->nJumpSpeed = 0;
  p->SelfJump(Vector3(0, 0, 0), Vector3(3, 0, 4));
  EXPECT_FALSE(p->IsJumping());
  int refused = 0;
  for (const auto& e : errors) refused += e.rfind("refused a ", 0) == 0;
  EXPECT_EQ(refused, 2);  // one line per kind of jump
}

TEST_F(Jumps, TheFootprintStaysHiddenWhileTransformed) {
  auto* p = NewJumper(1);
  p->footprintModel = GameObject::Create("footprint");
  p->SelfJump(Vector3(0, 0, 0), Vector3(1, 0, 0));
  EXPECT_FALSE(p->footprintModel->activeSelf());
  p->bChangeModel = true;
  p->StopBigJump();
  EXPECT_FALSE(p->IsJumping());
  EXPECT_FALSE(p->footprintModel->activeSelf());
  p->bChangeModel = false;
}

}  // namespace
