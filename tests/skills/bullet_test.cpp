// Bullets: flight under constant acceleration, the per-frame target search and its block,
// bursting, the walk grid, and the pools they come from and go back to.
#include <gtest/gtest.h>

#include <memory>

#include "skills/FightUtil.h"
#include "scene/MateScene.h"
#include "net/LogicManager.h"
#include "skills/Bullet.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using Game::Skill::BlockType;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillContextPool;

class Bullets : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    BulletPool::Clear();
    BulletSkillContextPool::Clear();
    // A "BS" head searching a circle of radius 1.5 around the bullet, whose block is one
    // effect row at `hitTime` and the closing row.
    head.blockType = BlockType::BULLET_START;
    head.RangeType = 2;
    head.RangeValue3 = 1.5f;
    head.TargetCenter = 2;
    head.Block = &hit;
    hit.Next = &end;
    end.blockType = BlockType::BULLET_END;
  }
  void TearDown() override {
    BulletPool::Clear();
    BattleFixture::TearDown();
  }

  // The firing row's context, as the caster's runner hands it to the "BT" action.
  Ref<Game::Skill::SkillContext> Firing(float speedUp = 1) {
    auto share = MakeRef<PostureSkillShareContext>();
    share->SpeedUp = speedUp;
    share->StartTime = Time::time();
    auto c = SkillContextPool::Get();
    c->EIP = &head;
    c->TargetCheck = &head;
    c->SetShareContext(share.Get());
    return c;
  }
  // A bullet that records the block rows it runs, with the target of each.
  Ref<Bullet> Fire(CustomActor* caster, BulletType type, float speed, float acc, float time, float angle = 0) {
    auto b = BulletPool::Get();
    b->Setup(caster, type, Firing().Get(), caster ? caster->GetPositon() : Vector3(), speed, acc, angle, 0, 0, time);
    Record(*b);
    return b;
  }
  void Record(Bullet& b) {
    b.TakeSkillTimePointEffectCallBack = [this](Game::Skill::SkillContext*, CustomActor* t) {
      hits.push_back(t ? t->globalId() : 0);
      return 0;
    };
  }
  // Frames of 1/8 s, which add up exactly.
  static void Step() { Engine::Frame(0.125f); }
  // Frames until the bullet reports done (at most `limit`); the number of frames taken.
  int FlyOut(Bullet& b, int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (b.Update()) return i;
    }
    return -1;
  }

  SkillTimePoint head, hit, end;
  std::vector<uint32_t> hits;
};

TEST_F(Bullets, DistanceUnderConstantAcceleration) {
  struct Case {
    float speed, acc, time;
    int frames;
    float covered;
  } cases[] = {
      {10, 0, 1, 8, 10},
      {0, 4, 1, 8, 2},
      // The last frame moves only for the 0.075 s that was left.
      {10, 0, 0.95f, 8, 9.5f},
      {3, 2, 0.5f, 4, 1.75f},
  };
  auto* caster = Add(1);
  for (const auto& c : cases) {
    auto b = Fire(caster, BulletType::eNormal, c.speed, c.acc, c.time);
    EXPECT_EQ(FlyOut(*b), c.frames) << c.speed << " " << c.acc;
    EXPECT_TRUE(b->isFinish);
    EXPECT_NEAR(b->curPos.z, c.covered, 1e-4) << c.speed << " " << c.acc;
    // Without a flight effect the bullet moves its bare object along the same line.
    ASSERT_TRUE(Alive(b->go));
    EXPECT_NEAR(b->go->transform()->position().z, c.covered, 1e-4);
    b->Release();
  }
}

TEST_F(Bullets, DirectionTurnsTheCastersFacing) {
  auto* caster = Add(1);
  caster->TF->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  auto b = Fire(caster, BulletType::eNormal, 1, 0, 1, -90);
  EXPECT_NEAR(b->dir.z, 1, 1e-5);
  EXPECT_NEAR(b->dir.x, 0, 1e-5);
  b->Release();
  // Without a caster transform the world's forward is turned, and the fault is logged.
  auto lone = BulletPool::Get();
  lone->Setup(nullptr, BulletType::eNormal, Firing().Get(), Vector3(), 1, 0, 90, 0, 0, 1);
  EXPECT_NEAR(lone->dir.x, 1, 1e-5);
  EXPECT_EQ(BattleErrors(), (std::vector<std::string>{"Bullet.Setup sponser.TF is null"}));
  lone->Release();
}

TEST_F(Bullets, SetupTakesTheFiringSpeedUpAndAFreshSharedContext) {
  auto* caster = Add(1);
  auto firing = Firing(2);
  auto b = BulletPool::Get();
  b->Setup(caster, BulletType::eNormal, firing.Get(), Vector3(1, 2, 3), 5, 0, 0, 0, 7, 1);
  ASSERT_TRUE(b->skillShareContext);
  EXPECT_NE(b->skillShareContext.Get(), firing->ShareContext());
  EXPECT_FLOAT_EQ(b->skillShareContext->SpeedUp, 2);
  EXPECT_EQ(b->context->EIP, &head);
  EXPECT_EQ(b->context->GroupCheck, &head);
  EXPECT_EQ(b->exploseEffectId, 7u);
  EXPECT_EQ(b->actor, caster);
  EXPECT_TRUE(b->GetEffectCountCallBack && b->GetSkillTargetCallBack && b->CheckTargetCallBack);
  b->Release();
}

TEST_F(Bullets, ANormalBulletHitsEveryFrameItsTargetIsInside) {
  auto* caster = Add(1);
  Add(2, ActorType::eMonster, Vector3(0, 0, 3));
  auto b = Fire(caster, BulletType::eNormal, 8, 0, 0.75f);
  // At z = 2, 3 and 4 the target is within 1.5; the bullet keeps flying through it.
  EXPECT_EQ(FlyOut(*b), 6);
  EXPECT_EQ(hits, (std::vector<uint32_t>{2, 2, 2}));
  EXPECT_NEAR(b->curPos.z, 6, 1e-4);
  b->Release();
}

// A bullet spares itself the area search only when nobody the search could take stands
// near: its answer is always the search's own, wherever and however the actors were moved.
TEST_F(Bullets, TheBulletsSearchAnswersAsTheAreaSearch) {
  auto* caster = Add(1);
  // Others far off, so that the flat list is walked in whole steps as well as one by one.
  for (uint32_t k = 0; k < 6; ++k) Add(100 + k, ActorType::eMonster, Vector3(20.0f + static_cast<float>(k), 0, -20));
  auto b = Fire(caster, BulletType::eNormal, 1, 0, 5);
  auto holder = GameObject::Create("holder");
  holder->transform()->SetPosition(Vector3(0, 0, 10));
  struct Case {
    const char* what;
    uint32_t filter;
    Vector3 at;            // where the other actor stands (by its local position)
    bool parented;         // its root hangs under `holder` instead of the registry root
    bool movedAfterList;   // moved only after the registry's flat list was made
    bool found;            // what the search itself answers
  } cases[] = {
      {"nobody near", 0, Vector3(0, 0, 5), false, false, false},
      {"inside", 0, Vector3(1, 0, 0), false, false, true},
      {"on the rim", 0, Vector3(1.5f, 0, 0), false, false, true},
      {"just outside", 0, Vector3(1.5f, 0, 0.05f), false, false, false},
      {"moved in after the list was made", 0, Vector3(0, 0, 1), false, true, true},
      {"under another parent, near in the world", 0, Vector3(0, 0, -9.5f), true, false, true},
      {"the caster alone, a filter that may take it", FightFilterType::Self, Vector3(0, 0, 5), false, false, true},
  };
  uint32_t id = 10;
  for (const Case& c : cases) {
    head.Filter = c.filter;
    CustomActor* other = Add(++id);
    if (c.parented) other->TF->SetParent(holder->transform(), false);
    ActorMgr::LiveActors();
    if (c.movedAfterList) {
      other->TF->SetPosition(Vector3(0, 0, 9));
      ActorMgr::LiveActors();
    }
    other->TF->SetLocalPosition(c.at);
    b->skillShareContext->StartPos = Vector3();
    std::vector<CustomActor*> got, want;
    b->GetSkillTargetCallBack(b->context.Get(), std::nullopt, std::nullopt, got, 0);
    FightUtil::GetSkillTarget(b->context.Get(), caster, &head, want, 0, 0, Vector3());
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(!want.empty(), c.found) << c.what;
    ActorMgr::RemoveActor(other->globalId());
  }
  b->Release();
}

// In a crowd walked many entries at a step, those near the bullet's area stand at every
// place of a step: the bullet's search finds each of them, in the registry's order.
TEST_F(Bullets, TheBulletsSearchFindsTheNearWhereverTheyStandInTheList) {
  auto* caster = Add(1);
  auto b = Fire(caster, BulletType::eNormal, 1, 0, 5);
  b->skillShareContext->StartPos = Vector3();
  for (int pattern : {0b1, 0b10, 0b100, 0b1000000, 0b10000000, 0b10110101, 0b1111111111}) {
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < 27; ++k) {
      const bool near = (pattern >> (k % 10)) & 1;
      // Near ones inside the area, each at its own spot; the rest well outside it.
      const Vector3 at = near ? Vector3(0.05f * static_cast<float>(k % 10), 0, 0.03f * static_cast<float>(k))
                              : Vector3(3.0f + static_cast<float>(k), 0, -4.0f);
      ids.push_back(200 + k);
      Add(200 + k, ActorType::eMonster, at);
    }
    std::vector<CustomActor*> got, want;
    b->GetSkillTargetCallBack(b->context.Get(), std::nullopt, std::nullopt, got, 0);
    FightUtil::GetSkillTarget(b->context.Get(), caster, &head, want, 0, 0, Vector3());
    EXPECT_EQ(got, want) << pattern;
    size_t expected = 0;
    for (uint32_t k = 0; k < 27; ++k) expected += (pattern >> (k % 10)) & 1;
    EXPECT_EQ(got.size(), expected) << pattern;
    for (uint32_t id : ids) ActorMgr::RemoveActor(id);
  }
  b->Release();
}

TEST_F(Bullets, AnExplodingBulletBurstsOnItsFirstHitAndFinishesItsBlock) {
  auto* caster = Add(1);
  Add(2, ActorType::eMonster, Vector3(0, 0, 2));
  hit.Time = 0.35f;  // the hit row runs a while after the burst
  auto b = Fire(caster, BulletType::eExplose, 8, 0, 5);
  Step();
  EXPECT_FALSE(b->Update());  // z = 1: within 1.5 of the target
  EXPECT_TRUE(b->isFinish);
  const float burstZ = b->curPos.z;
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(b->PendingCount(), 1u);
  int frames = FlyOut(*b);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(hits, (std::vector<uint32_t>{2}));
  // Finished bullets neither move nor search again.
  EXPECT_FLOAT_EQ(b->curPos.z, burstZ);
  // Explosion effect 0: nothing was played, nothing logged.
  EXPECT_TRUE(BattleErrors().empty());
  b->Release();
}

TEST_F(Bullets, LeavingTheWalkGridFinishes) {
  LogicManager::MateScene = OvyraTest::LoadGrid(OvyraTest::FlatPlan(8, 8));
  ASSERT_TRUE(LogicManager::MateScene);
  auto* caster = Add(1, ActorType::eMonster, Vector3(4.5f, 0, 4.5f));
  auto b = Fire(caster, BulletType::eNormal, 8, 0, 10);
  // z = 5.5, 6.5, 7.5 are on the 8 x 8 grid; 8.5 is not.
  EXPECT_EQ(FlyOut(*b), 4);
  EXPECT_GT(b->time, 0);
  b->Release();
}

TEST_F(Bullets, TheBattleModuleReleasesFinishedBulletsBackToThePool) {
  auto* caster = Add(1);
  BattleModule& battle = *caster->battleModule;
  auto firing = Firing();
  battle.AddBullet(BulletType::eNormal, firing.Get(), Vector3(), 10, 0, 0, 0, 0, 0.3f);
  ASSERT_EQ(battle.GetBullets().size(), 1u);
  Bullet* first = battle.GetBullets()[0].Get();
  for (int i = 0; i < 10 && !battle.GetBullets().empty(); ++i) {
    Frame();
    battle.UpdateBattle();
  }
  EXPECT_TRUE(battle.GetBullets().empty());
  EXPECT_EQ(BulletPool::pool().Count(), 1);
  // The next shot is served the same bullet, clean.
  battle.AddBullet(BulletType::eExplose, firing.Get(), Vector3(0, 1, 0), 4, 0, 0, 0, 0, 2);
  ASSERT_EQ(battle.GetBullets().size(), 1u);
  Bullet* again = battle.GetBullets()[0].Get();
  EXPECT_EQ(again, first);
  EXPECT_FALSE(again->isFinish);
  EXPECT_EQ(again->type, BulletType::eExplose);
  EXPECT_FLOAT_EQ(again->time, 2);
  EXPECT_FLOAT_EQ(again->curPos.y, 1);
  EXPECT_EQ(again->PendingCount(), 0u);
  EXPECT_EQ(BulletPool::pool().Count(), 0);
  // Destroying the module releases what is still flying.
  battle.OnDestroy();
  EXPECT_TRUE(battle.GetBullets().empty());
  EXPECT_EQ(BulletPool::pool().Count(), 1);
}

TEST_F(Bullets, PoolsKeepAtMostTheirLimit) {
  std::vector<Ref<Bullet>> many;
  for (int i = 0; i < 12; ++i) many.push_back(BulletPool::Get());
  for (auto& b : many) BulletPool::Put(b);
  EXPECT_EQ(BulletPool::pool().Count(), 10);
  BulletPool::Clear();
  EXPECT_EQ(BulletPool::pool().Count(), 0);
  EXPECT_TRUE(BulletPool::Get());  // an empty pool allocates
}

TEST_F(Bullets, ReleaseGivesBackTheRunnersPendingContexts) {
  auto* caster = Add(1);
  Add(2, ActorType::eMonster, Vector3(0, 0, 1));
  hit.Time = 10;  // never due during the test
  auto b = Fire(caster, BulletType::eNormal, 1, 0, 5);
  Step();
  b->Update();
  ASSERT_EQ(b->PendingCount(), 1u);
  const int before = SkillContextPool::Count();
  b->Release();
  EXPECT_EQ(b->PendingCount(), 0u);
  EXPECT_EQ(SkillContextPool::Count(), before + 1);
  EXPECT_FALSE(b->TakeSkillTimePointEffectCallBack);
  EXPECT_FALSE(b->context);
  EXPECT_FALSE(b->go);
}

}  // namespace
