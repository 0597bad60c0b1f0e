// The crowd-battle mini-game: start, cells, waves, fights, goals, triggers, states and
// failures, on a field without models.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Collider.h"
#include "engine/Input.h"
#include "tests/control/mini_human_fixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace mini_fixture;
using Camp = MiniHumanCampType;

class MiniHumanGame : public MiniFixture {};

// A key is x index times 1000 plus z index, each the coordinate over the size, truncated: 3.2 /
// 0.5 gives 6 and 1.7 / 0.5 gives 3, so 6003. A refused position still writes a clamped key: z 500
// gives index 1000, cut to 999, and with x index 2 that is 2999. A NaN counts as index 0, and size
// 0 writes key 0.
TEST(MiniHumanCells, KeysAndNeighboursStayInRange) {
  struct Case {
    float x, z, size;
    bool ok;
    uint32_t key;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : std::vector<Case>{
           {3.2f, 1.7f, 0.5f, true, 6003},
           {-0.3f, 1.7f, 0.5f, true, 3},      // the quotient -0.6 truncates to 0
           {-0.6f, 1.7f, 0.5f, false, 3},     // a quotient of -1 would alias another cell
           {1.0f, 500.0f, 0.5f, false, 2999},  // z index 1000
           {1.0f, 499.9f, 0.5f, true, 2999},
           {nan, 1.0f, 0.5f, false, 2},
           {1e30f, 1.0f, 0.5f, false, MiniHumanControl::kMaxXCells * 1000 + 2},
           {1.0f, 1.0f, 0.0f, false, 0},
       }) {
    // A start value that no case expects shows that the key is written on refusal too.
    uint32_t key = 12345;
    EXPECT_EQ(MiniHumanControl::TryPosKey(Vector3(c.x, 0, c.z), c.size, key), c.ok) << c.x << "," << c.z;
    EXPECT_EQ(key, c.key) << c.x << "," << c.z;
  }
  uint32_t out = 0;
  // Plain arithmetic would slip into another x row: 6000 - 1 is 5999, the last z cell of x 5, and
  // 6999 + 1 is 7000, the first of x 7. The offsets are x first, then z.
  EXPECT_FALSE(MiniHumanControl::NeighbourKey(6000, 0, -1, out));  // left of z index 0
  EXPECT_FALSE(MiniHumanControl::NeighbourKey(6999, 0, 1, out));   // right of z index 999
  EXPECT_FALSE(MiniHumanControl::NeighbourKey(3, -1, 0, out));
  ASSERT_TRUE(MiniHumanControl::NeighbourKey(6003, 1, 0, out));
  EXPECT_EQ(out, 7003u);
  ASSERT_TRUE(MiniHumanControl::NeighbourKey(6003, 0, -1, out));
  EXPECT_EQ(out, 6002u);
}

TEST_F(MiniHumanGame, StartSetsUpBothCampsAndReportsInit) {
  Start();
  ASSERT_TRUE(ctl);
  EXPECT_TRUE(ctl->bStart);
  EXPECT_TRUE(ctl->bPlaying);
  EXPECT_EQ(Calls(), (std::vector<std::string>{C(Call::eInit, Camp::eNone, 0, 0, 0)}));
  MiniHumanCamp& our = *ctl->ourCamp;
  MiniHumanCamp& enemy = *ctl->enemyCamp;
  // Guns at x 10 and 40: the player's soldiers go toward +x.
  EXPECT_EQ(our.nKeyCheckDir, 1);
  EXPECT_FLOAT_EQ(our.nSpeed, 1);
  EXPECT_EQ(enemy.nKeyCheckDir, -1);
  EXPECT_FLOAT_EQ(enemy.nSpeed, -1);
  // No ground under the areas: height 15.
  EXPECT_FLOAT_EQ(our.initPaoPos.y, 15);
  EXPECT_FLOAT_EQ(MiniHumanControl::nSceneHeight, 15);
  // The lane's z range is the area's centre 5 less and plus its half length 5.
  EXPECT_FLOAT_EQ(MiniHumanControl::halfZMin, 0);
  EXPECT_FLOAT_EQ(MiniHumanControl::halfZMax, 10);
  // The turning point lies 2.5 before the enemy's gun at 40, seen from the player's side; with
  // swapped guns it is 10 + 2.5.
  EXPECT_FLOAT_EQ(our.nMovePointX, 37.5f);
  EXPECT_FLOAT_EQ(our.vSucessPos.x, 40);
  EXPECT_FLOAT_EQ(enemy.nSucessX, 10);
  EXPECT_FLOAT_EQ(our.nOffSetVector.x, 0.8f);  // direction x tank height 2 x 0.4
  ASSERT_TRUE(our.humanTank);
  EXPECT_EQ(our.humanTank->gameObject->layer(), Human::kLayer);
  EXPECT_EQ(our.humanTank->TF->parent(), root->transform());
  EXPECT_FALSE(our.bAttackState);
  EXPECT_TRUE(enemy.bAttackState);
}

// The root is moved and turned after the start, and the soldier must still report and hold the
// world point it was given. A position taken relative to a shifted root would miss it.
TEST_F(MiniHumanGame, SoldiersStandWhereTheyArePutWhateverTheRoot) {
  Start();
  Hold();
  struct Case {
    Vector3 rootPos;
    float rootYaw;
  };
  for (const Case& c : {Case{Vector3(100, 2, -3), 0}, Case{Vector3(1, 0, 0), 30}}) {
    root->transform()->SetPosition(c.rootPos);
    root->transform()->SetRotation(Quaternion::Euler(0, c.rootYaw, 0));
    Human* h = Put(Camp::eOur, Vector3(20.1f, 15, 5.1f));
    EXPECT_NEAR((h->Pos() - Vector3(20.1f, 15, 5.1f)).magnitude(), 0, 1e-4) << c.rootYaw;
    EXPECT_NEAR((h->TF->position() - Vector3(20.1f, 15, 5.1f)).magnitude(), 0, 1e-4) << c.rootYaw;
  }
}

TEST_F(MiniHumanGame, SwappedGunsSwapTheDirections) {
  // Only the scene's list is emptied. The new areas take ids 3 and 4, so the entries of 1 and 2
  // remain in the table unused.
  scenes.sceneAreas.Get(kScene)->areas.clear();
  AddArea(3, 8, 40, 5);
  AddArea(4, 2, 10, 5);
  Start();
  ASSERT_TRUE(ctl->bStart);
  EXPECT_EQ(ctl->ourCamp->nKeyCheckDir, -1);
  EXPECT_FLOAT_EQ(ctl->ourCamp->nSpeed, -1);
  EXPECT_EQ(ctl->enemyCamp->nKeyCheckDir, 1);
  EXPECT_FLOAT_EQ(ctl->ourCamp->nMovePointX, 12.5f);
}

TEST_F(MiniHumanGame, GroundUnderTheAreaSetsTheHeight) {
  Ref<GameObject> ground = GameObject::Create("ground");
  ground->SetLayer(8);
  ground->transform()->SetPosition(Vector3(10, 1.5f, 5));
  // The box is 1 high around y 1.5, so its top is at 2.0 and the gun stands 0.05 above it. In x it
  // covers 0 to 20 and does not reach the enemy area, which begins at 35.
  ground->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
  Start();
  EXPECT_NEAR(ctl->ourCamp->initPaoPos.y, 2.05f, 1e-4);
  // The enemy area has none; it is set up last and so gives the shared height.
  EXPECT_FLOAT_EQ(ctl->enemyCamp->initPaoPos.y, 15);
  EXPECT_FLOAT_EQ(MiniHumanControl::nSceneHeight, 15);
}

TEST_F(MiniHumanGame, AStartThatCannotWorkIsRefusedWithAnError) {
  struct Case {
    const char* what;
    std::function<void(MiniFixture&, Args&)> prepare;
  };
  for (const Case& c : std::vector<Case>{
           {"no root", [](MiniFixture& f, Args&) { EngineObject::DestroyImmediate(f.root.Get()); }},
           {"size 0", [](MiniFixture&, Args& a) { a.size = 0; }},
           {"no enemy area", [](MiniFixture& f, Args&) { f.scenes.sceneAreas.Get(kScene)->areas.pop_back(); }},
       }) {
    // The test framework has already called SetUp once and will call TearDown at the end, so each
    // case first closes the old field and leaves a new one open.
    TearDown();
    SetUp();
    Args a;
    OvyraTest::LogCapture log;
    c.prepare(*this, a);
    Start(a);
    // Without a root ctl is null; in the other cases a controller may exist but must not be
    // started.
    EXPECT_FALSE(ctl && ctl->bStart) << c.what;
    EXPECT_TRUE(Calls().empty()) << c.what;
    EXPECT_FALSE(log.Errors().empty()) << c.what;
  }
}

TEST_F(MiniHumanGame, WithoutAResultFunctionTheGameRunsSilently) {
  Args a;
  a.callback = false;
  a.enemyCD = 0.1f;
  Start(a);
  for (int i = 0; i < 10; ++i) Engine::Frame(0.1f);
  EXPECT_TRUE(ctl->bStart);
  EXPECT_GT(Count(Camp::eEnemy) + ctl->_waitAddHumans.size(), 0u);
}

// Waves of 3 fall due at 2 s and 4 s and come one soldier a frame: about 2.0, 2.1, 2.2, then 4.0,
// 4.1, 4.2. The next would be at 6 s, after the loop.
TEST_F(MiniHumanGame, EnemyWavesComeOneSoldierAFrameWithGrowingCharge) {
  Start();
  ClearCalls();
  const float start = Time::time();
  std::vector<float> spawnTimes;
  size_t seen = 0;
  // 4.35 lies between two frame times, so rounding in the summed 0.1 steps cannot change the
  // number of frames.
  while (Time::time() < start + 4.35f) {
    Engine::Frame(0.1f);
    // Waiting and admitted soldiers are added up; within these few seconds none reaches a goal or
    // a foe, so the sum only grows.
    size_t n = Count(Camp::eEnemy) + ctl->_waitAddHumans.size();
    for (; seen < n; ++seen) spawnTimes.push_back(Time::time() - start);
  }
  ASSERT_EQ(spawnTimes.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(spawnTimes[i], 2.0f + 0.1f * static_cast<float>(i), 0.051f);
    EXPECT_NEAR(spawnTimes[i + 3], 4.0f + 0.1f * static_cast<float>(i), 0.101f);
  }
  std::vector<std::string> want;
  // The charge goes up by one with each soldier and carries on over the wave's end, from 1 to 6.
  for (int c = 1; c <= 6; ++c) want.push_back(C(Call::eXuli, Camp::eEnemy, 0, 0, c));
  EXPECT_EQ(Calls(), want);
  EXPECT_EQ(Count(Camp::eOur), 0u);  // the player's camp waits for the stick
}

// Big soldiers need a charge of 7: a wave of 7 reaches it, a wave of 3 does not. The long
// intervals allow one player wave and no enemy wave within the test.
TEST_F(MiniHumanGame, TheStickSpawnsAndItsReleaseLaunchesACharge) {
  struct Case {
    uint16_t wave;
    bool big;
  };
  for (const Case& c : {Case{7, true}, Case{3, false}}) {
    TearDown();
    SetUp();
    Args a;
    a.myNum = c.wave;
    a.myCD = 100;
    a.enemyCD = 1000;
    Start(a);
    for (int i = 0; i < 3; ++i) Engine::Frame(0.1f);
    EXPECT_EQ(Count(Camp::eOur), 0u);
    Input::InjectTouches({Touch{0, Vector2(100, 100), Vector2(), 0, 1, TouchPhase::Began}});
    // At one soldier a frame, 12 frames are enough for the larger wave of 7.
    for (int i = 0; i < 12; ++i) Engine::Frame(0.1f);
    EXPECT_EQ(ctl->ourCamp->nCreateBigHumanValue, c.wave);
    ClearCalls();
    Input::InjectTouches({Touch{0, Vector2(100, 100), Vector2(), 0, 1, TouchPhase::Ended}});
    Engine::Frame(0.1f);
    Input::InjectTouches({});
    Engine::Frame(0.1f);
    EXPECT_FALSE(ctl->ourCamp->bAttackState);
    size_t bigs = 0, all = 0;
    for (auto* m : {&ctl->_dictHumans, &ctl->_waitAddHumans})
      for (auto& [id, h] : *m)
        if (h->eCampType == Camp::eOur) {
          ++all;
          // The big soldier is told apart by its score of 10, the bigScore in Args; soldiers of
          // the wave do not have that score.
          bigs += h->humanScore == 10;
        }
    EXPECT_EQ(bigs, c.big ? 1u : 0u) << c.wave;
    EXPECT_EQ(all, c.wave + (c.big ? 1u : 0u));
    // A launch uses up the charge and reports 0. A charge that is too small is kept, and the
    // script hears nothing.
    EXPECT_EQ(ctl->ourCamp->nCreateBigHumanValue, c.big ? 0u : c.wave);
    EXPECT_EQ(Calls(), c.big ? std::vector<std::string>{C(Call::eXuli, Camp::eOur, 0, 0, 0)} : std::vector<std::string>{});
  }
}

// The stronger soldier loses the weaker one's score and goes on: 3 against 1 leaves 2, 1 against 3
// leaves the enemy 2. Equal ones both fight and die with their live scores untouched. A dead
// enemy's score is added to the enemy camp's nAddScore, while its hit count stays 0.
TEST_F(MiniHumanGame, FightsLeaveTheStrongerWeakenedAndTheLoserDies) {
  struct Case {
    uint16_t our, enemy;
    bool ourFights, enemyFights;
    uint16_t ourLeft, enemyLeft;
    int64_t enemyScore;  // enemy camp's score taken after the fight
  };
  for (const Case& c : std::vector<Case>{
           {3, 1, false, true, 2, 1, 1},
           {10, 1, false, true, 9, 1, 1},
           {1, 3, true, false, 1, 2, 0},
           {2, 2, true, true, 2, 2, 2},
       }) {
    TearDown();
    SetUp();
    Start();
    Hold();
    ClearCalls();
    Human* our = Put(Camp::eOur, Vector3(20.1f, 15, 5.1f), c.our);
    // 20.1 and 20.6 lie in x cells 40 and 41 of the same z row, and the camps walk toward each
    // other, so the two are face to face at once.
    Human* enemy = Put(Camp::eEnemy, Vector3(20.6f, 15, 5.1f), c.enemy);
    // Without these the soldiers could be gone once the controller removes them, and the checks
    // below would read freed objects.
    Ref<Human> keepOur(our), keepEnemy(enemy);
    Steps(1);
    EXPECT_EQ(our->_bMarkBattle, c.ourFights) << c.our << "v" << c.enemy;
    EXPECT_EQ(enemy->_bMarkBattle, c.enemyFights);
    EXPECT_EQ(our->humanLiveScore, c.ourLeft);
    EXPECT_EQ(enemy->humanLiveScore, c.enemyLeft);
    EXPECT_NEAR(our->Scale(), static_cast<float>(c.ourLeft) / c.our, 1e-3);
    EXPECT_EQ(ctl->enemyCamp->nAddScore, c.enemyScore);
    EXPECT_EQ(ctl->enemyCamp->nHurtCount, 0u);
    if (c.enemyScore) {
      // The values after the camp are its score against it so far and the hits it has left, still
      // 3 because a fight is no hit.
      EXPECT_EQ(Calls(), (std::vector<std::string>{C(Call::eHurt, Camp::eEnemy, c.enemyScore, 3, 0)}));
    } else {
      EXPECT_TRUE(Calls().empty());
    }
    // A fighter gives up its cell at once; it attacks, dies and is removed.
    if (c.enemyFights) {
      EXPECT_FALSE(ctl->_posDicHumans.count(enemy->nLastPosKey));
    }
    const float x = our->Pos().x;
    // 15 steps are 1.5 s, time for the attack, the death and the removal.
    Steps(15);
    EXPECT_EQ(ctl->_dictHumans.count(enemy->globalId), c.enemyFights ? 0u : 1u);
    EXPECT_EQ(ctl->_dictHumans.count(our->globalId), c.ourFights ? 0u : 1u);
    if (!c.ourFights) {
      EXPECT_GT(our->Pos().x, x + 0.5f);  // the winner walks on
    }
    if (c.enemyFights) {
      EXPECT_TRUE(enemy->IsDestroyed());
    }
  }
}

// A soldier whose way is blocked by its own camp tries left, toward -z, then right, and otherwise
// stands. At z 0.05 it is in z cell 0 and has no left; with a comrade at z 0.55, in cell 1, the
// right is taken too.
TEST_F(MiniHumanGame, BlockedSoldiersSideStepAndOneCampNeverFightsItself) {
  struct Case {
    float z;
    bool rightHeld;
    int side;  // -1 left, +1 right, 0 stands
  };
  for (const Case& c : {Case{5.1f, false, -1}, Case{0.05f, false, 1}, Case{0.05f, true, 0}}) {
    TearDown();
    SetUp();
    Start();
    Hold();
    Human* a = Put(Camp::eOur, Vector3(20.1f, 15, c.z));
    Put(Camp::eOur, Vector3(20.6f, 15, c.z));
    if (c.rightHeld) Put(Camp::eOur, Vector3(20.1f, 15, c.z + 0.5f));
    const Vector3 before = a->Pos();
    Steps(1);
    const Vector3 after = a->Pos();
    // The side step replaces the advance, so x must not change in that step.
    EXPECT_FLOAT_EQ(after.x, before.x) << c.z;
    if (c.side < 0) {
      EXPECT_LT(after.z, before.z);
    }
    if (c.side > 0) {
      EXPECT_GT(after.z, before.z);
    }
    if (c.side == 0) {
      EXPECT_FLOAT_EQ(after.z, before.z);
    }
    for (auto& [id, h] : ctl->_dictHumans) EXPECT_FALSE(h->_bMarkBattle);
  }
  // Two enemy soldiers one behind the other never fight.
  TearDown();
  SetUp();
  Start();
  Hold();
  ClearCalls();
  // The enemy walks toward -x, so the soldier at 19.6 stands right in front of this one, and the
  // third is beside it.
  Put(Camp::eEnemy, Vector3(20.1f, 15, 5.1f));
  Put(Camp::eEnemy, Vector3(19.6f, 15, 5.1f));
  Put(Camp::eEnemy, Vector3(20.1f, 15, 5.6f));
  Steps(10);
  EXPECT_EQ(ctl->_dictHumans.size(), 3u);
  for (auto& [id, h] : ctl->_dictHumans) EXPECT_FALSE(h->_bMarkBattle);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MiniHumanGame, AloneBoxesBlockTheLane) {
  Start();
  Hold();
  // The two lists pair by index, centre and half length, and are replaced after the start because
  // the start fills them. This box covers x 20.5 to 21.5 over the whole lane.
  MiniHumanControl::posBlock = {Vector3(21, 11, 5)};
  MiniHumanControl::halflen = {Vector3(0.5f, 11, 5)};
  EXPECT_TRUE(MiniHumanControl::CheckIsBlock(Vector3(20.6f, 0, 5)));
  EXPECT_FALSE(MiniHumanControl::CheckIsBlock(Vector3(20.5f, 0, 5)));  // strictly inside only
  // Points outside z 0 to 10 count as blocked as well, with no box near them.
  EXPECT_TRUE(MiniHumanControl::CheckIsBlock(Vector3(10, 0, 10.01f)));
  EXPECT_TRUE(MiniHumanControl::CheckIsBlock(Vector3(10, 0, -0.01f)));
  // 0.05 before the box, so without the block five steps of 0.1 s would carry it inside.
  Human* h = Put(Camp::eOur, Vector3(20.45f, 15, 5.1f));
  Steps(5);
  EXPECT_LE(h->Pos().x, 20.5f);
}

// fail is 3. Each arrival adds 1 to the score against the player's camp and takes one of its
// remaining hits: 1 and 2, 2 and 1, 3 and 0. The third also sends the end call, after which the
// fourth soldier must not report anything.
TEST_F(MiniHumanGame, HitsCountDownToTheFallThatIsReportedOnce) {
  Start();
  Hold();
  ClearCalls();
  Ref<Human> tank = ctl->ourCamp->humanTank;
  // Enemy soldiers already past the finish line at x 10; the fourth lands after the fall.
  for (float z : {1.1f, 3.1f, 6.1f, 8.1f}) Put(Camp::eEnemy, Vector3(9.98f, 15, z));
  Steps(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         C(Call::eHurt, Camp::eOur, 1, 2, 0), C(Call::eHurt, Camp::eOur, 2, 1, 0),
                         C(Call::eHurt, Camp::eOur, 3, 0, 0), C(Call::eEnd, Camp::eOur, 3, 3, 0)}));
  EXPECT_FALSE(ctl->bStart);
  EXPECT_TRUE(ctl->_dictHumans.empty());
  EXPECT_EQ(tank->currentAction, CustomActor::ActionType::Die);
}

TEST_F(MiniHumanGame, ASoldierReachingItsGoalInANewCellFreesIt) {
  Start();
  Hold();
  // 9.52 / 0.5 gives x cell 19, and a step of more than 0.02 takes it below 9.5 into cell 18; z
  // 5.1 gives 10, hence 18010. The goal is reached in the same step, so the cell to free is the
  // new one; an entry left behind would go on blocking others.
  Human* h = Put(Camp::eEnemy, Vector3(9.52f, 15, 5.1f));
  Ref<Human> keep(h);
  Steps(1);
  EXPECT_TRUE(h->bSucess);
  EXPECT_EQ(h->nLastPosKey, 18010u);  // it moved into x cell 18
  EXPECT_TRUE(ctl->_posDicHumans.empty());
  EXPECT_TRUE(ctl->_dictHumans.empty());
}

TEST_F(MiniHumanGame, PlayerSoldiersTurnForTheGunAndHurtTheEnemy) {
  Start();
  Hold();
  ClearCalls();
  // x 38 is past the turning point 37.5, so the soldier no longer walks straight on but heads for
  // the gun, away from its row at z 1.
  Human* h = Put(Camp::eOur, Vector3(38, 15, 1));
  Ref<Human> keep(h);
  EXPECT_TRUE(h->CanAttackPoint());
  Steps(40);
  EXPECT_TRUE(h->bSucess);
  EXPECT_TRUE(ctl->_dictHumans.empty());
  EXPECT_EQ(Calls(), (std::vector<std::string>{C(Call::eHurt, Camp::eEnemy, 1, 2, 0)}));
}

// A clone trigger rests for a second after firing, whoever enters, and a soldier fires the same
// trigger once. Type 5 takes its count from the second value, and text that is no number makes
// none; types 3 and 1 make 3 here.
TEST_F(MiniHumanGame, TriggersCloneOncePerSecondAndOncePerSoldier) {
  struct Case {
    const char* data;
    size_t clones;
  };
  for (const Case& c : {Case{"5;0;4", 4}, Case{"5;0;x", 0}, Case{"3;a", 3}, Case{"1", 3}}) {
    TearDown();
    SetUp();
    AddTrigger(7, 20, 5, 4, 10, c.data);
    Start();
    Hold();
    // The trigger covers x 18 to 22, so both soldiers cross its edge in the first step, and the
    // first one placed gets it.
    Human* first = Put(Camp::eOur, Vector3(17.95f, 15, 2.1f));
    Human* second = Put(Camp::eOur, Vector3(17.95f, 15, 7.1f));
    Steps(1);
    EXPECT_EQ(first->nLastTriggerId, 7) << c.data;
    EXPECT_EQ(second->nLastTriggerId, 0) << c.data;  // within the second after the first
    const size_t after = ctl->_dictHumans.size() + ctl->_waitAddHumans.size();
    EXPECT_EQ(after, 2 + c.clones) << c.data;
    std::vector<int> sides;
    for (auto* m : {&ctl->_dictHumans, &ctl->_waitAddHumans})
      for (auto& [id, h] : *m)
        if (h.Get() != first && h.Get() != second) {
          sides.push_back(h->nSetPosCheckDir);
          // Clones carry the trigger's id from the start. Otherwise those born inside it would
          // fire it again and multiply.
          EXPECT_EQ(h->nLastTriggerId, 7);
        }
    if (c.clones == 4) {
      EXPECT_EQ(sides, (std::vector<int>{1, -1, 1, -1}));
    }
    // Still inside: the first never fires again; the second fires once the second is over.
    Steps(12);
    // 12 more steps of 0.1 s end the rest of one second while the second soldier is still inside.
    // With 4 clones a time that makes 2 + 8 = 10.
    EXPECT_EQ(second->nLastTriggerId, 7) << c.data;
    EXPECT_EQ(ctl->_dictHumans.size() + ctl->_waitAddHumans.size(), 2 + 2 * c.clones) << c.data;
  }
}

TEST_F(MiniHumanGame, AFailingFrameEndsTheGameWithAnError) {
  AddTrigger(7, 20, 5, 4, 10, "5;4");  // a clone trigger with one value only
  Start();
  // Hold is not used, because bPlaying must stay on: the failure has to occur within the
  // controller's own frame, which ends the game, reports it for no camp and clears both maps.
  ctl->enemyCamp->bAttackState = false;
  ClearCalls();
  Put(Camp::eOur, Vector3(17.95f, 15, 2.1f));
  OvyraTest::LogCapture log;
  for (int i = 0; i < 3; ++i) Engine::Frame(0.1f);
  EXPECT_FALSE(ctl->bStart);
  EXPECT_EQ(Calls(), (std::vector<std::string>{C(Call::eEnd, Camp::eNone, 0, 0, 0)}));
  EXPECT_FALSE(log.Errors().empty());
  EXPECT_TRUE(ctl->_dictHumans.empty());
  EXPECT_TRUE(ctl->_posDicHumans.empty());
}

TEST_F(MiniHumanGame, AFullFieldAdmitsNoClones) {
  AddTrigger(7, 30, 5, 1, 10, "5;0;4");
  Start();
  Hold();
  for (int x = 0; x < 6; ++x)
    for (int z = 0; z < 18; ++z)
      Put(Camp::eEnemy, Vector3(22.1f + static_cast<float>(x), 15, 0.3f + 0.5f * static_cast<float>(z)));
  // One step takes it over the trigger's edge at 29.5. The enemies begin at 27.1 or less and walk
  // away from it, so only this soldier can ask for clones.
  Put(Camp::eOur, Vector3(29.45f, 15, 5.1f));
  OvyraTest::LogCapture log(false);
  const size_t before = ctl->_dictHumans.size();
  ASSERT_GT(before, MiniHumanControl::kMaxHumans);
  Steps(1);
  EXPECT_EQ(ctl->_dictHumans.size() + ctl->_waitAddHumans.size(), before);
  EXPECT_TRUE(log.Contains("humanNum:" + std::to_string(before)));
}

TEST_F(MiniHumanGame, ClonesFindRoomBesideOrBehind) {
  Start();
  Hold();
  // Free spot: stays, then steps back by speed x size.
  Human* h = Put(Camp::eOur, Vector3(20.1f, 15, 5.1f));
  h->nSetPosCheckDir = 1;
  h->UpMove();
  // 20.1 less speed 1 times size 0.5 is 19.6, against the walking direction.
  EXPECT_NEAR(h->Pos().x, 19.6f, 1e-4);
  EXPECT_NEAR(h->Pos().z, 5.1f, 1e-4);
  // At the lane's upper edge the aside candidate toward +z is blocked.
  Human* e = Put(Camp::eOur, Vector3(20.1f, 15, 9.9f));
  e->nSetPosCheckDir = 1;
  // The box covers x 20.0 to 20.2 and z 9.8 to 10.0, just the soldier's own spot. One cell aside
  // would be z 10.4, beyond the lane's end at 10.
  MiniHumanControl::posBlock = {Vector3(20.1f, 11, 9.9f)};
  MiniHumanControl::halflen = {Vector3(0.1f, 11, 0.1f)};
  e->UpMove();
  EXPECT_NEAR(e->Pos().x, 19.6f, 1e-4);  // own spot blocked, +z off the lane; behind is free
  EXPECT_NEAR(e->Pos().z, 9.9f, 1e-4);
}

TEST_F(MiniHumanGame, TheGunSlidesOnlyInsideItsBox) {
  Start();
  ctl->OnJoyStickMove(0, Vector2(0, 2));
  EXPECT_FLOAT_EQ(ctl->ourCamp->initPaoPos.z, 7);
  EXPECT_FLOAT_EQ(ctl->ourCamp->humanTank->Pos().z, 7);
  ctl->OnJoyStickMove(0, Vector2(0, 3));  // would reach z 10, the box's edge
  // A move that would reach the edge is dropped as a whole, not cut short, so z stays 7 and the
  // next move counts from there: 7 - 6 = 1.
  EXPECT_FLOAT_EQ(ctl->ourCamp->initPaoPos.z, 7);
  ctl->OnJoyStickMove(0, Vector2(0, -6));
  EXPECT_FLOAT_EQ(ctl->ourCamp->initPaoPos.z, 1);
  // The camera's turn applies: a quarter turn about y makes the stick's x the lane's -z.
  root->transform()->Find("Main Camera")->SetRotation(Quaternion::Euler(0, 90, 0));
  ctl->oCamera = GameObject::Find("UISceneRoot/Main Camera");
  // After the quarter turn, x -2 on the stick becomes +2 in z, from 1 to 3.
  ctl->OnJoyStickMove(0, Vector2(-2, 0));
  EXPECT_NEAR(ctl->ourCamp->initPaoPos.z, 3, 1e-4);
}

// State 1 destroys, 2 replays, 4 pauses and 5 resumes; 3, 0 and 9 must change nothing in a running
// game.
TEST_F(MiniHumanGame, StatesPauseResumeDestroyAndReplay) {
  Args a;
  a.enemyCD = 0.2f;
  Start(a);
  for (int i = 0; i < 6; ++i) Engine::Frame(0.1f);
  const size_t n = ctl->_dictHumans.size() + ctl->_waitAddHumans.size();
  ASSERT_GT(n, 0u);
  MiniHumanControl::SetMiniHumanGameState(3);
  MiniHumanControl::SetMiniHumanGameState(0);
  MiniHumanControl::SetMiniHumanGameState(9);
  EXPECT_TRUE(ctl->bStart);
  EXPECT_EQ(ctl->_dictHumans.size() + ctl->_waitAddHumans.size(), n);
  MiniHumanControl::SetMiniHumanGameState(4);
  EXPECT_FALSE(ctl->bPlaying);
  const float x = ctl->_dictHumans.begin()->second->Pos().x;
  for (int i = 0; i < 5; ++i) Engine::Frame(0.1f);
  EXPECT_FLOAT_EQ(ctl->_dictHumans.begin()->second->Pos().x, x);
  MiniHumanControl::SetMiniHumanGameState(5);
  Engine::Frame(0.1f);
  EXPECT_NE(ctl->_dictHumans.begin()->second->Pos().x, x);

  // This Ref keeps the tank readable after the camp has let go of it, so that its destroyed flag
  // can be checked.
  Ref<Human> tank = ctl->enemyCamp->humanTank;
  MiniHumanControl::SetMiniHumanGameState(1);
  EXPECT_FALSE(ctl->bStart);
  EXPECT_TRUE(ctl->_dictHumans.empty());
  EXPECT_TRUE(ctl->_waitAddHumans.empty());
  EXPECT_FALSE(ctl->enemyCamp->humanTank);
  EXPECT_TRUE(tank->IsDestroyed());

  // Replay brings the tanks back, zeroes the counters and spawns again.
  ctl->enemyCamp->nHurtCount = 3;
  ctl->enemyCamp->nAddScore = 5;
  MiniHumanControl::SetMiniHumanGameState(2);
  EXPECT_TRUE(ctl->bStart);
  ASSERT_TRUE(ctl->enemyCamp->humanTank);
  EXPECT_TRUE(ctl->ourCamp->humanTank);
  EXPECT_EQ(ctl->enemyCamp->nHurtCount, 0u);
  EXPECT_EQ(ctl->enemyCamp->nAddScore, 0u);
  for (int i = 0; i < 5; ++i) Engine::Frame(0.1f);
  EXPECT_GT(Count(Camp::eEnemy) + ctl->_waitAddHumans.size(), 0u);
}

TEST_F(MiniHumanGame, AFallAndAReplayRestartTheGame) {
  Start();
  ctl->enemyCamp->bAttackState = false;
  // Three arrivals use up the limit of 3. Engine::Frame drives them through the running game, as
  // Hold was not called.
  for (float z : {1.1f, 3.1f, 6.1f}) Put(Camp::eEnemy, Vector3(9.98f, 15, z));
  Engine::Frame(0.1f);
  EXPECT_FALSE(ctl->bStart);
  MiniHumanControl::SetMiniHumanGameState(2);
  EXPECT_TRUE(ctl->bStart);
  EXPECT_EQ(ctl->ourCamp->nHurtCount, 0u);
  // Only the enemy tank is set back to idle.
  EXPECT_EQ(ctl->ourCamp->humanTank->currentAction, CustomActor::ActionType::Die);
}

// Called by the script from within a result call, so the game is torn down while its own code is
// still on the call stack. The 0 tells the script engine that no values are returned.
int DestroyFromScript(lua_State*) {
  MiniHumanControl::SetMiniHumanGameState(1);
  return 0;
}

TEST_F(MiniHumanGame, AScriptEndingTheGameFromItsCallbackIsSafe) {
  lua_pushcfunction(host->L(), &DestroyFromScript);
  lua_setglobal(host->L(), "DestroyGame");
  // The new OnResult is defined before Start, which fetches the function by name.
  Lua("function OnResult(t) calls[#calls + 1] = tostring(t) if t == 1 then DestroyGame() end end");
  Start();
  ctl->enemyCamp->bAttackState = false;
  // More soldiers than the limit needs, so some are still unhandled when the script ends the game;
  // the rest of the frame then meets empty maps and camps without tanks.
  for (float z : {1.1f, 3.1f, 6.1f, 8.1f}) Put(Camp::eEnemy, Vector3(9.98f, 15, z));
  Put(Camp::eOur, Vector3(20.1f, 15, 5.1f));
  Engine::Frame(0.1f);
  EXPECT_FALSE(ctl->bStart);
  EXPECT_TRUE(ctl->_dictHumans.empty());
  EXPECT_FALSE(ctl->ourCamp->humanTank);
  EXPECT_FALSE(ctl->enemyCamp->humanTank);
}

TEST_F(MiniHumanGame, MissingMonsterRowsSpawnNothing) {
  Start();
  Hold();
  OvyraTest::LogCapture log;
  // The row is looked up before anything is added, so a missing one leaves the field and the
  // waiting map empty and only logs the id.
  ctl->ourCamp->CreateHuman(kNoRow, 1);
  EXPECT_TRUE(ctl->_dictHumans.empty());
  EXPECT_TRUE(ctl->_waitAddHumans.empty());
  EXPECT_TRUE(log.Contains(" mon configId:99 not found"));
}

TEST_F(MiniHumanGame, DestroyingTheControllerTearsDownCampsAndTriggers) {
  AddTrigger(7, 20, 5, 4, 10, "3");
  Start();
  Hold();
  Human* h = Put(Camp::eOur, Vector3(20.1f, 15, 5.1f));
  Ref<Human> keep(h), tank = ctl->ourCamp->humanTank;
  // ctl still holds the destroyed controller, so its fields can be read below: the camps are gone,
  // the trigger list remains but is empty, and the static root pointer is null.
  EngineObject::DestroyImmediate(ctl.Get());
  EXPECT_TRUE(h->IsDestroyed());
  EXPECT_TRUE(tank->IsDestroyed());
  EXPECT_FALSE(ctl->ourCamp);
  ASSERT_TRUE(ctl->sceneTriggers);
  EXPECT_TRUE(ctl->sceneTriggers->empty());
  EXPECT_EQ(ctl->lastTriggerId, -1);
  EXPECT_EQ(MiniHumanControl::miniHumanRoot, nullptr);
}

TEST_F(MiniHumanGame, ANewGameOnTheSameControllerStartsAfresh) {
  Start();
  ctl->ourCamp->nHurtCount = 2;
  Put(Camp::eEnemy, Vector3(30, 15, 5.1f));
  Ref<Human> oldTank = ctl->ourCamp->humanTank;
  Ref<MiniHumanControl> first = ctl;
  // The second start finds the controller on the same root and reuses it, so it must itself drop
  // the old tank, the soldiers and the hit count.
  Start();
  EXPECT_EQ(ctl.Get(), first.Get());
  EXPECT_TRUE(oldTank->IsDestroyed());
  EXPECT_TRUE(ctl->ourCamp->humanTank);
  EXPECT_EQ(ctl->ourCamp->nHurtCount, 0u);
  EXPECT_TRUE(ctl->_dictHumans.empty());
}

}  // namespace
