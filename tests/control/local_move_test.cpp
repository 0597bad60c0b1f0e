// The local player's jumps, stick moves, taps, following and target tip on the two-area
// scene; script calls go to recording globals.
#include <cmath>

#include "app/LuaManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "engine/Application.h"
#include "control/ActorController.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Time.h"
#include "script_bridge/KorvalithObject.h"
#include "skills/AttrDataProvider.h"
#include "tests/control/path_fixture.h"

using namespace path_fixture;

namespace {

using Reason = LocalPlayer::PathReasonValue;

// Drives the local player by hand-called steps or by engine frames, then reads the outcome from
// three places: the player's own fields, the packet codes gathered in battle and sent, and the
// text of the script calls. A live Lua state stands behind the script calls, with its globals
// replaced by recorders that are emptied on each read. The helpers set up what a step reacts to,
// such as facing, stick or a leader; most tests then call the step directly, so its return value
// can be checked too.
class Moves : public PathWorld {
 protected:
  void SetUp() override {
    PathWorld::SetUp();
    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    Korvalith::KorvalithObject::init(L);
    // Each stub appends its name and arguments to calls. Counting with select('#') keeps nil
    // arguments in the text, and callsText empties the list, so a read covers just the calls since
    // the one before.
    ASSERT_EQ(luaL_dostring(L, R"lua(
      calls = {}
      for _, name in ipairs({"QueryFollowPlayer", "QueryFollowActor", "OnBeginFollowSetSpeed", "CloseCommonPanel",
                             "LoadingGoToScene"}) do
        _G[name] = function(...)
          local parts = {}
          for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
          calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
        end
      end
      function callsText() local t = table.concat(calls, ";"); calls = {}; return t end)lua"),
              0);
    hud = me->GetActorController();
    ASSERT_TRUE(hud);
    Face(Vector3(0, 0, 1));
  }
  void TearDown() override {
    // The checks let teardown run after a setup that stopped early. The state is disposed before
    // its manager is removed and before the path world goes.
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    lua = nullptr;
    PathWorld::TearDown();
  }
  // Reads and clears the recorded calls, joined by semicolons. The text is copied before
  // lua_settop, because the pointer from lua_tostring is good only while its string is on the
  // stack.
  std::string Calls() {
    luaL_dostring(L, "return callsText()");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }
  void Face(Vector3 d) { me->TF->SetRotation(Quaternion::LookRotation(d)); }
  // Stores the direction first, then reports the stick as held. Nothing is checked until the test
  // runs enterMoveStatement.
  void Stick(Vector3 v) {
    hud->JoyDesMovePos = v;
    hud->SkillFire(Control::eJoyMove, true);
  }
  // Returns a raw pointer while the local Ref ends here, so callers depend on the registration in
  // ActorMgr and must drop the pointer once the actor is removed. EXPECT is used since ASSERT
  // needs a function returning void.
  Player* Leader(uint32_t id, const std::string& name, Vector3 at, float speed) {
    Ref<Player> p = MakeRef<Player>();
    EXPECT_TRUE(p->Init(ActorType::ePlayer, id, 1, 0));
    p->SetName(name);
    p->Speed(speed);
    ActorMgr::AddActor(p.Get());
    p->SetPosition(at);
    return p.Get();
  }

  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  // Borrowed from lua->luaState; not usable once TearDown has disposed that state.
  lua_State* L = nullptr;
  ActorController* hud = nullptr;
};

// ----- jumps -----

TEST_F(Moves, SelfJumpIsRefusedAtAWallAndWithinItsCoolDown) {
  // The fourth value, 5, is the cool-down in seconds that the last check finds in JumpCD.
  AttrDataProvider::JumpCfg = AttrDataProvider::JumpConfig{4, 2, 1200, 5, 1500};
  // The obstacle starts one unit ahead.
  me->SetPosition(Vector3(5, 0, 4));
  Face(Vector3(1, 0, 0));
  // A running path is set up first, to show that even a refused jump drops it. The refusal sends
  // no battle packet and leaves JumpCD at 0, so it costs no cool-down.
  ASSERT_EQ(Go(3, 15), Result::eSucess);
  EXPECT_FALSE(me->SelfJump());
  EXPECT_FALSE(me->UnderPathing());
  EXPECT_TRUE(battle.empty());
  EXPECT_EQ(me->JumpCD, 0);
  // In the open the hop goes and sets the cool-down.
  me->SetPosition(Vector3(2, 0, 2));
  Face(Vector3(0, 0, 1));
  ASSERT_TRUE(me->SelfJump());
  EXPECT_EQ(battle, std::vector<uint8_t>{4});
  EXPECT_NEAR(me->JumpCD, Time::time() + 5, 1e-3);
}

TEST_F(Moves, APressWithinTheCoolDownIsRefused) {
  AttrDataProvider::JumpCfg = AttrDataProvider::JumpConfig{4, 2, 1200, 5, 1500};
  // JumpCD is a point in time, not a remaining duration: half a second ahead refuses, a hundredth
  // of a second past allows. No frame runs in between, so the clock does not move.
  me->JumpCD = Time::time() + 0.5f;
  EXPECT_FALSE(me->SelfJump());
  me->JumpCD = Time::time() - 0.01f;
  EXPECT_TRUE(me->SelfJump());
}

TEST_F(Moves, SelfJumpRefusalsByState) {
  AttrDataProvider::JumpCfg = AttrDataProvider::JumpConfig{4, 1, 1200, 0, 15};
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  } cases[] = {
      {"cannot move", [&] { me->battleModule->AddState(BattleState::eCanNotMove); },
       [&] { me->battleModule->RemoveState(BattleState::eCanNotMove); }},
      {"cannot skill-move", [&] { me->battleModule->AddState(BattleState::eCanNotSkillMove); },
       [&] { me->battleModule->RemoveState(BattleState::eCanNotSkillMove); }},
      {"control disabled", [&] { me->SetControlEnabled(false); }, [&] { me->SetControlEnabled(true); }},
  };
  // Each state is undone before the next is set, so every refusal has one cause. The empty battle
  // list afterwards shows that none of them sent a packet.
  for (const Case& c : cases) {
    c.set();
    EXPECT_FALSE(me->SelfJump()) << c.what;
    c.undo();
  }
  EXPECT_TRUE(battle.empty());
}

TEST_F(Moves, BigJumpUnderAMoveLimitDoesNothingAndEachLegIsReported) {
  JumpTrigger();
  const auto& t = ActorMgr::sceneTriggers->front().info;
  me->SetPosition(Vector3(16, 0, 16));
  // With both half sizes at 5 the limit is active, and the leap must not even begin: no
  // eCanNotMove and no packet. Setting 0 and 0 below lifts it, and the same call goes through.
  me->SetPlayerMoveLimit(5, 5);
  me->BigJump(t.destPos, t.tJumpUpIndex, t.posSize);
  EXPECT_FALSE(me->battleModule->GetState(BattleState::eCanNotMove));
  EXPECT_TRUE(battle.empty());
  me->SetPlayerMoveLimit(0, 0);
  me->BigJump(t.destPos, t.tJumpUpIndex, t.posSize);
  EXPECT_TRUE(me->battleModule->GetState(BattleState::eCanNotMove));
  // A leap holds eCanNotMove until landing, so a path asked for in the air is turned down with
  // eActorLimit.
  EXPECT_EQ(Go(30, 10), Result::eActorLimit);
  for (int i = 0; i < 100 && me->battleModule->GetState(BattleState::eCanNotMove); ++i) Engine::Frame(0.05f);
  EXPECT_FALSE(me->battleModule->GetState(BattleState::eCanNotMove));
  // Code 5 is sent once per leg, and this trigger's leap has two legs, ending near x 26.
  EXPECT_EQ(std::count(battle.begin(), battle.end(), 5), 2);
  EXPECT_FALSE(me->bigJumpEffect);
  EXPECT_NEAR(me->GetPositon().x, 26, 0.1);
}

TEST_F(Moves, APathThroughTheJumpTriggerLeapsLandsAndWalksOn) {
  JumpTrigger();
  int arrived = 0;
  // The callback belongs to the whole trip: it must survive the leap and fire once at (30, 10),
  // not at the trigger. The loop allows 600 frames of 0.05 s, or 30 s.
  ASSERT_EQ(Go(30, 10, [&] { ++arrived; }), Result::eSucess);
  // The registry's trigger check starts the leap when the walk enters the trigger.
  for (int i = 0; i < 600 && arrived == 0; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(std::count(battle.begin(), battle.end(), 5), 2);
  EXPECT_NEAR(me->GetPositon().x, 30, 0.05);
  EXPECT_NEAR(me->GetPositon().z, 10, 0.05);
}

// ----- stick and taps -----

TEST_F(Moves, TheStickMovesBeyondItsDeadZone) {
  // This stick has a squared length of about 0.21 and counts as at rest; 0.5, squared 0.25, moves.
  // enterMoveStatement returns true in both cases, so IsMoving has to tell them apart.
  Stick(Vector3(0, 0, std::sqrt(0.21f)));
  EXPECT_TRUE(me->enterMoveStatement(true));
  EXPECT_FALSE(me->IsMoving());
  Stick(Vector3(0, 0, 0.5f));
  ASSERT_EQ(Go(14, 4), Result::eSucess);
  me->skillTargetId = 33;
  ASSERT_NE(me->skillModule(), nullptr);
  me->skillModule()->pendingSkillId = 1001;
  EXPECT_TRUE(me->enterMoveStatement(true));
  EXPECT_TRUE(me->IsMoving());
  EXPECT_FALSE(me->UnderPathing());  // the stick drops the path
  EXPECT_EQ(me->skillTargetId, 0u);
  EXPECT_EQ(me->skillModule()->pendingSkillId, 0u);  // and the pending skill
  // The destination scales with the deflection: from z 2, a stick of 0.5 times 5 gives 4.5.
  EXPECT_NEAR(me->destdoJoyMove.z, 2 + 0.5f * 5, 1e-3);
}

TEST_F(Moves, AHeldStickReaimsOnlyBeyondThirtyDegrees) {
  Stick(Vector3(0, 0, 1));
  ASSERT_TRUE(me->enterMoveStatement(true));
  ASSERT_TRUE(me->IsMoving());
  Face(Vector3(0, 0, 1));
  // Counted after the first move has been sent, so only packets caused by re-aiming show up: none
  // at 29 degrees, one at 31.
  const size_t before = sent.size();
  auto turned = [](float deg) { return Quaternion::AngleAxis(deg, Vector3::up()) * Vector3(0, 0, 1); };
  Stick(turned(29));
  me->enterMoveStatement(true);
  EXPECT_EQ(sent.size(), before);
  Stick(turned(31));
  me->enterMoveStatement(true);
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back(), 2);  // change path
}

TEST_F(Moves, AgainstAWallAt45DegreesTheSideProbesFindTheWayAlong) {
  // The walkable edge right of the obstacle, found by a ray from inside.
  NavPoint edge;
  ASSERT_TRUE(NavMesh::RaycastWorld({12, 0, 6}, {8, 0, 6}, edge));
  const float h = std::sqrt(0.5f);
  // Into the wall at 45 degrees toward +z and toward -z: the way along is 50 degrees off, on
  // a different side for each.
  for (const Vector3 m : {Vector3(-h, 0, h), Vector3(-h, 0, -h)}) {
    // Ends the walk of the previous direction, so both start standing at the wall's edge.
    me->StopMove(true);
    me->SetPosition(Vector3(edge.x, 0, 6));
    const Vector3 from = me->GetPositon();
    me->doJoyMove(from, m, false);
    ASSERT_TRUE(me->IsMoving()) << m.z;
    const Vector3 to = me->_targetPoint;
    // Progress has to be along the wall: more than 1.5 in z, to the side the stick leans, and with
    // x no more than 0.05 into the wall.
    EXPECT_GT(std::fabs(to.z - from.z), 1.5f) << m.z;
    EXPECT_EQ(to.z > from.z, m.z > 0) << m.z;
    EXPECT_GE(to.x, from.x - 0.05f) << m.z;
  }
}

TEST_F(Moves, ATapWalksToTheGroundButNotOntoAnActor) {
  Ref<GameObject> cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform()->SetPosition(Vector3(14, 30, 4));
  // Looking straight down needs an explicit up vector, as the default one would be parallel to the
  // view. The screen centre then falls on (14, 4).
  cam->transform()->SetRotation(Quaternion::LookRotation(Vector3(0, -1, 0), Vector3(0, 0, 1)));
  Ref<GameObject> ground = GameObject::Create("ground");
  Ref<BoxCollider> box = ground->AddComponent<BoxCollider>();
  box->size = Vector3(100, 0.1f, 100);
  const Vector2 centre(static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2);

  Ref<GameObject> actor = GameObject::Create("npc");
  actor->SetTag("Actor");
  Ref<BoxCollider> body = actor->AddComponent<BoxCollider>();
  body->size = Vector3(2, 2, 2);
  actor->transform()->SetPosition(Vector3(14, 1, 4));
  // A tap only stores InputWaitAction; processWaitAction resolves it. Here the actor's box lies
  // between camera and ground, so the action yields false and no path.
  me->MoveByTouch(centre);
  ASSERT_TRUE(me->InputWaitAction);
  EXPECT_FALSE(me->processWaitAction());
  EXPECT_FALSE(me->UnderPathing());

  // Removed at once, since no frame runs before the second tap at the same spot.
  GameObject::DestroyImmediate(actor.Get());
  me->MoveByTouch(centre);
  EXPECT_TRUE(me->processWaitAction());
  EXPECT_TRUE(me->UnderPathing());
  EXPECT_NEAR(me->pathTargetPos.x, 14, 0.05);
  EXPECT_NEAR(me->pathTargetPos.z, 4, 0.05);
}

// ----- following -----

TEST_F(Moves, FollowingAtThreeTakesTheLeadersTarget) {
  Monster* target = Make(40);
  Player* leader = Leader(20, "Lead", Vector3(5, 0, 2), 5);
  leader->SetRemoteTargetId(40);
  me->SetFollowPlayer(std::string("Lead"), 1);
  // The leader stands exactly 3 away, from (2, 2) to (5, 2), which still counts as close. Taking
  // the target also clears it on the leader, so it is taken once.
  EXPECT_TRUE(me->processFollowPlayer());
  EXPECT_EQ(me->skillTargetId, target->globalId());
  EXPECT_EQ(leader->remoteTargetId, 0u);
  // Farther away the leader is walked after, without taking anything.
  leader->SetPosition(Vector3(14, 0, 16));
  leader->SetRemoteTargetId(40);
  EXPECT_FALSE(me->processFollowPlayer());
  EXPECT_TRUE(me->UnderPathing());
  EXPECT_FLOAT_EQ(me->pathTolerance, LocalPlayer::FollowPlayerDist);
  EXPECT_EQ(leader->remoteTargetId, 40u);
}

TEST_F(Moves, AFasterLeaderIsRepathedEveryStepASlowerOneOnceASecond) {
  struct Case {
    float leaderSpeed;
    int repaths;  // over 10 frames of 0.25 s, the leader moving every frame
  } cases[] = {{6, 10}, {4, 2}};
  uint32_t id = 20;
  for (const Case& c : cases) {
    me->SetPosition(Vector3(2, 0, 2));
    Player* leader = Leader(id++, "Lead", Vector3(14, 0, 16), c.leaderSpeed);
    me->SetFollowPlayer(std::string("Lead"), 1);
    // Starts the one-second wait now. Ten frames of 0.25 s make 2.5 s, which leaves room for two
    // repaths behind the slower leader.
    me->lastFollowPlayerTime = Time::time();
    int repaths = 0;
    // The player's own update stays out; the steps are taken by hand.
    me->stop = true;
    for (int i = 0; i < 10; ++i) {
      const float z = 16 - 0.2f * static_cast<float>(i + 1);
      leader->SetPosition(Vector3(14, 0, z));
      Engine::Frame(0.25f);
      // Dropping the path first means UnderPathing can only be true if this very step made a new
      // one. The leader's z differs every frame, so a matching target confirms it.
      me->StopPathing();
      me->processFollowPlayer();
      repaths += std::fabs(me->pathTargetPos.z - z) < 1e-4f && me->UnderPathing() ? 1 : 0;
    }
    me->stop = false;
    EXPECT_EQ(repaths, c.repaths) << c.leaderSpeed;
    me->SetFollowPlayer(std::nullopt, 0);
    me->StopPathing();
    // Both leaders share a name, so the old one must be gone before the next case looks it up.
    ActorMgr::RemoveActor(leader->globalId(), true);
    Engine::Frame(0.05f);
  }
}

TEST_F(Moves, AnUnseenLeaderIsAskedForAtMostEveryOneAndAHalfSeconds) {
  me->SetFollowPlayer(std::string("Far"), 3);
  // Sixteen frames of 0.25 s make 4 s, enough for two waits of 1.5 s but not three.
  for (int i = 0; i < 16; ++i) {
    Engine::Frame(0.25f);
    me->processFollowPlayer();
  }
  EXPECT_EQ(Calls(), "QueryFollowPlayer(Far,3);QueryFollowPlayer(Far,3)");
  // The answer sends the player toward the reported place.
  me->SetFollowPlayPos(kScene, 14, 16);
  me->processFollowPlayer();
  EXPECT_TRUE(me->UnderPathing());
  // The reported place is used up once the path to it has begun.
  EXPECT_EQ(me->followPlayerSceneId, 0u);
}

TEST_F(Moves, AnEscortCloseByAsksForItsSpeedAndFartherTheNormalOneOnce) {
  Monster* escort = Make(50);
  escort->Speed(6);
  // Exactly 5 away from the player at (2, 2) counts as close; 5.01 below does not. The step runs
  // twice there, and the cleared modifyFollowSpeed keeps the second run from asking again.
  escort->SetPosition(Vector3(7, 0, 2));
  me->SetFollowActor(escort->globalId());
  me->processFollowMoveSpeed();
  EXPECT_EQ(Calls(), "OnBeginFollowSetSpeed(590)");
  EXPECT_TRUE(me->modifyFollowSpeed);
  escort->SetPosition(Vector3(7.01f, 0, 2));
  me->processFollowMoveSpeed();
  me->processFollowMoveSpeed();
  EXPECT_EQ(Calls(), "OnBeginFollowSetSpeed()");
  EXPECT_FALSE(me->modifyFollowSpeed);
  // Following a player ends following the actor.
  me->SetFollowPlayer(std::string("Lead"), 1);
  EXPECT_EQ(me->followActorGlobalId, 0u);
}

// ----- target tip -----

TEST_F(Moves, TargetTipPointsAtItsFirstCornerAndTurnsTowardTheNext) {
  me->SetTargetTip(14, 4, false);
  ASSERT_TRUE(me->targetTipRoot);
  ASSERT_FALSE(me->targetTipPoint.empty());
  const Vector3 first = me->targetTipPoint.front();
  Engine::Frame(0.05f);
  // Height is dropped on both sides, as the arrow turns only on the ground plane.
  const Vector3 want = Vector3(first.x, 0, first.z) - me->GetPositon();
  EXPECT_LT(Vector3::Angle(me->targetTipRoot->transform()->forward(), Vector3(want.x, 0, want.z)), 0.5f);
  EXPECT_FALSE(me->targetTipRootDirInit);
  // A new tip starts from the identity again and points at once, without turning.
  me->SetTargetTip(3, 15, false);
  EXPECT_EQ(me->targetTipRoot->transform()->rotation(), Quaternion::identity());
  EXPECT_TRUE(me->targetTipRootDirInit);
  Engine::Frame(0.05f);
  // The direction from (2, 2) to (3, 15) is (1, 13).
  EXPECT_LT(Vector3::Angle(me->targetTipRoot->transform()->forward(), Vector3(1, 0, 13)), 0.5f);
  // A target of (0, 0) means no tip: the instance and its points go.
  me->SetTargetTip(0, 0, false);
  EXPECT_TRUE(me->targetTipRoot);  // kept for the next tip
  EXPECT_FALSE(me->targetTipInstance);
  EXPECT_TRUE(me->targetTipPoint.empty());
}

TEST_F(Moves, TargetTipTurnRateAndSnap) {
  me->SetTargetTip(2, 15, true);
  Engine::Frame(0.05f);
  Transform* root = me->targetTipRoot->transform();
  root->SetRotation(Quaternion::identity());
  me->targetTipRootDir = Vector3(1, 0, 0);
  me->targetTipRootRotating = true;
  // Puts off the next path check, which could replace the point set by hand. That point lies
  // straight along +x from the player, so the wanted direction stays (1, 0, 0).
  me->nextCheckTargetTipTime = 1e9f;
  me->targetTipPoint = {Vector3(12, 0, 2)};
  Engine::Frame(0.05f);
  const float left = Quaternion::Angle(root->rotation(), Quaternion::LookRotation(Vector3(1, 0, 0)));
  // Each frame closes a share of 0.05 times 7, or 0.35, of the remaining angle: 90 degrees becomes
  // 58.5.
  EXPECT_NEAR(left, 90 * (1 - 0.05f * 7), 1.0f);
  for (int i = 0; i < 200; ++i) Engine::Frame(0.05f);
  EXPECT_LT(Quaternion::Angle(root->rotation(), Quaternion::LookRotation(Vector3(1, 0, 0))), 1e-3f);
}

TEST_F(Moves, TargetTipGoesWithinOneUnlessKeptAndPointsStraightWithoutAPath) {
  struct Case {
    bool keep;
    bool stays;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    me->SetPosition(Vector3(2, 0, 2));
    // About 0.71 from the player, inside the distance of one at which a tip is dropped unless keep
    // is set. A zero targetTip.x is read as no tip.
    me->SetTargetTip(2.5f, 2.5f, c.keep);
    Engine::Frame(0.05f);
    EXPECT_EQ(!Util::IsZero(me->targetTip.x), c.stays) << c.keep;
    me->SetTargetTip(0, 0, false);
  }
  // Off every finder's ground (the blocked gap) the arrow points at the place itself.
  me->SetTargetTip(20, 5, false);
  ASSERT_EQ(me->targetTipPoint.size(), 1u);
  EXPECT_EQ(me->targetTipPoint[0], Vector3(20, 0, 5));
}

}  // namespace
