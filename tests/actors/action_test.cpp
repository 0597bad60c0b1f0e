// Clip names, playing actions on body and mount, special actions and completion.
#include "engine/Time.h"
#include "tests/actors/actor_fixture.h"
#include "tests/support/Scoped.h"

using namespace actor_fixture;

namespace {

const char* kClipBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1}, {"name": "Run", "length": 1}, {"name": "Attack1", "length": 1},
    {"name": "Attack2", "length": 1}, {"name": "Attack3", "length": 1}, {"name": "Spec", "length": 1},
    {"name": "Born", "length": 1}, {"name": "Born1", "length": 1}, {"name": "Die", "length": 1.5},
    {"name": "Hurt", "length": 0.5}, {"name": "HurtBack", "length": 0.5}, {"name": "SitDown", "length": 1},
    {"name": "CollectDown", "length": 1}, {"name": "CollectLoop", "length": 1}, {"name": "RideIdle", "length": 1},
    {"name": "RideRun", "length": 1}]}}],
  "children": [{"name": "body"}, {"name": "shadow"}, {"name": "followPos"}]})";
const char* kClipMount = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "RideWalk", "length": 0.8}, {"name": "RideRun", "length": 0.6}, {"name": "RideIdle", "length": 2},
    {"name": "RideFlyIdle", "length": 2}]}}],
  "children": [{"name": "ride", "position": [0, 1, 0]}, {"name": "ride2"}, {"name": "shadow"}]})";

using AT = CustomActor::ActionType;

class CountingMonster : public Monster {
 public:
  int preloads = 0;
  std::string preloaded;
  bool SetPreLoadAction(ActionType, const std::string& name, float, float, bool, bool, float) override {
    ++preloads;
    preloaded = name;
    return true;
  }
};

class Actions : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    savedIdle = CustomActor::rideIdleActionNames;
    savedRun = CustomActor::rideRunActionNames;
    savedLoad = CustomActor::rideLoadActionNames;
    savedGlobals = std::move(DataManager::globalDataProvider);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
  }
  void TearDown() override {
    DataManager::globalDataProvider = std::move(savedGlobals);
    ActorFixture::TearDown();
  }
  std::unique_ptr<GlobalDataProvider> savedGlobals;
  Monster* Body(uint32_t id) {
    Monster* a = Make(id);
    a->setModelId(5, false);
    Finish(MonsterAb(5), kClipBody);
    Finish(MonsterAb(0), kPlain);
    Frame();
    return a;
  }
  void Mount(CustomActor* a) {
    a->SetMountId(7);
    Finish(RideAb(7), kClipMount);
    Frame();
  }
  // A long posture under way: the battle module reports a posture queued.
  static void QueueWaitingPosture(Monster* a) {
    SkillPostureLevel p;
    p.Time = 100;
    p.ActionId = 1;
    a->battleModule->StartAttack(p, Vector3(), 0, 1);
  }
  std::vector<std::string> savedIdle, savedRun, savedLoad;
};

TEST_F(Actions, ClipNamesFollowTheTable) {
  Monster* a = Make(1);
  a->m_idleName = std::string();
  a->m_runName.reset();
  struct Case {
    AT type;
    int32_t param;
    std::string want;
  } cases[] = {
      {AT::Idle, 0, "Idle"},          {AT::Idle, 8, "Idle"},         {AT::Idle, 7, "CollectLoop"},
      {AT::Idle, 3, "RideIdle"},      {AT::Run, -1, "Run"},          {AT::Run, 4, "Run"},
      {AT::Run, 2, "RideRun"},        {AT::Attack, 3, "Attack3"},    {AT::Spec, 5, "Spec"},
      {AT::Born, 1, "Born1"},         {AT::SkillJump, 2, "Jump2"},   {AT::JuQing, 4, "ju_qing4"},
      {AT::eRideWedding, 1, "RideWedding{0}"}, {AT::eRideWedding, 3, "RideIdle"},
      {AT::eRideWedding, 2, "RideRun"}, {AT::BornAction, 9, "Born"}, {AT::Die, 4, "Die"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(a->GetActionName(c.type, c.param), c.want) << static_cast<int>(c.type) << "," << c.param;
  a->m_idleName = std::string("SitLoop");
  a->m_runName = std::string("Walk");
  EXPECT_EQ(a->GetActionName(AT::Idle, 0), "SitLoop");
  EXPECT_EQ(a->GetActionName(AT::Run, 0), "Walk");
  EXPECT_EQ(a->GetActionName(AT::eRideWedding, 3), "Walk");
}

TEST_F(Actions, TypesOutsideTheTableAreRefusedAndChangeNothing) {
  Monster* a = Body(1);
  ASSERT_TRUE(a->SetAction(AT::Attack, 1, 0, 0, false, false));
  float complete = a->actionCompleteTime;
  for (int32_t bad : {18, -1, 255}) {
    errors.clear();
    EXPECT_EQ(a->GetActionName(static_cast<AT>(bad), 0), "");
    EXPECT_FALSE(a->SetAction(static_cast<AT>(bad), 0, 1, 0, false, false));
    EXPECT_FALSE(a->SetAction(static_cast<AT>(bad), std::string("Idle"), 1, 0, false, false, 0));
    EXPECT_EQ(errors.size(), 3u) << bad;
    EXPECT_EQ(a->currentAction, AT::Attack);
    EXPECT_EQ(a->currentActionName, "Attack1");
    EXPECT_EQ(a->actionCompleteTime, complete);
  }
}

TEST_F(Actions, TimeStretchesTheClipAndZeroUsesItsLength) {
  Monster* a = Body(1);
  float now = Time::time();
  ASSERT_TRUE(a->SetAction(AT::Attack, 2, 2.0f, 0, false, false));
  AnimationState* s = a->m_ActorAnimation->State("Attack2");
  EXPECT_FLOAT_EQ(s->speed, 0.5f);
  EXPECT_EQ(s->wrapMode, WrapMode::ClampForever);
  EXPECT_FLOAT_EQ(a->currentActionTime, 2.0f);
  EXPECT_FLOAT_EQ(a->actionCompleteTime, now + 2.0f);
  EXPECT_EQ(a->currentActionParam, 2);
  ASSERT_TRUE(a->SetAction(AT::Die, 0, 0, 0, false, false));
  EXPECT_FLOAT_EQ(a->currentActionTime, 0);
  EXPECT_FLOAT_EQ(a->actionCompleteTime, now + 1.5f);
  // No clip and no time: nothing is recorded.
  EXPECT_FALSE(a->SetAction(AT::Attack, 9, 0, 0, false, false));
  EXPECT_EQ(a->currentAction, AT::Die);
}

TEST_F(Actions, OneShotClipHoldsItsLastFrameAndLoopsGoOn) {
  Monster* a = Body(1);
  // A queued posture keeps the action from completing while the clip runs out.
  QueueWaitingPosture(a);
  ASSERT_TRUE(a->SetAction(AT::Attack, 1, 0, 0, false, false));
  AnimationState* s = a->m_ActorAnimation->State("Attack1");
  a->m_ActorAnimation->cullingType = AnimationCullingType::AlwaysAnimate;
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_TRUE(s->enabled);
  EXPECT_FLOAT_EQ(s->normalizedTime(), 1.0f);
  ASSERT_TRUE(a->SetAction(AT::Spec, std::string("Spec"), 0, 0, true, false, 0));
  AnimationState* loop = a->m_ActorAnimation->State("Spec");
  a->m_ActorAnimation->cullingType = AnimationCullingType::AlwaysAnimate;
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_TRUE(loop->enabled);
  EXPECT_EQ(loop->wrapMode, WrapMode::Loop);
  EXPECT_GT(loop->time, loop->length());
}

TEST_F(Actions, ShowLastFrameGivesTheFinalPoseAndNoneNeverCrossFades) {
  Monster* a = Body(1);
  ASSERT_TRUE(a->SetAction(AT::Die, std::string("Die"), 0, 0.3f, false, true, 0));
  AnimationState* die = a->m_ActorAnimation->State("Die");
  EXPECT_FLOAT_EQ(die->normalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(die->weight, 1.0f);
  EXPECT_TRUE(a->currentActionShowLastFrame);
  ASSERT_TRUE(a->SetAction(AT::None, std::string("Spec"), 0, 0.3f, false, false, 0));
  AnimationState* spec = a->m_ActorAnimation->State("Spec");
  EXPECT_FLOAT_EQ(spec->weight, 1.0f);
  EXPECT_FALSE(die->enabled);
  // Any other type fades over the asked time.
  ASSERT_TRUE(a->SetAction(AT::Attack, 1, 0, 0.3f, false, false));
  AnimationState* atk = a->m_ActorAnimation->State("Attack1");
  EXPECT_LT(atk->weight, 1.0f);
  EXPECT_TRUE(spec->enabled);
  a->m_ActorAnimation->cullingType = AnimationCullingType::AlwaysAnimate;
  Frame();
  EXPECT_NEAR(atk->weight, 1.0f / 3, 1e-4);
  EXPECT_NEAR(spec->weight, 2.0f / 3, 1e-4);
  Frame();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(atk->weight, 1.0f);
  EXPECT_FALSE(spec->enabled);
}

TEST_F(Actions, RidingAdjustsActionsAndOtherActionsDismount) {
  Monster* a = Body(1);
  Mount(a);
  ASSERT_TRUE(a->m_MountAnimation);
  ASSERT_TRUE(a->SetAction(AT::Idle, 0, 0, 0, true, false));
  EXPECT_EQ(a->currentActionName, "RideIdle");
  EXPECT_EQ(a->currentActionParam, 3);
  EXPECT_TRUE(a->m_ActorAnimation->IsPlaying("RideIdle"));
  EXPECT_TRUE(a->m_MountAnimation->IsPlaying("RideIdle"));
  // Ride idle's completion uses the mount clip's length.
  EXPECT_FLOAT_EQ(a->actionCompleteTime, Time::time() + 2.0f);

  for (AT hurt : {AT::Hurt, AT::HurtBack}) {
    EXPECT_FALSE(a->SetAction(hurt, 0, 0, 0, false, false));
    EXPECT_EQ(a->currentAction, AT::Idle);
    EXPECT_TRUE(a->m_MountAnimation);
  }
  ASSERT_TRUE(a->SetAction(AT::Run, 0, 0, 0, true, false));
  EXPECT_EQ(a->currentActionName, "RideWalk");
  EXPECT_TRUE(a->m_MountAnimation->IsPlaying("RideWalk"));

  ASSERT_TRUE(a->SetAction(AT::Attack, 1, 0, 0, false, false));
  EXPECT_TRUE(a->m_ActorAnimation->IsPlaying("Attack1"));
  EXPECT_FALSE(a->mountModel);
  EXPECT_FALSE(a->m_MountAnimation);
}

TEST_F(Actions, KingRideIdleWithoutTheClipGoesToThePreloadHook) {
  Ref<CountingMonster> ref = MakeRef<CountingMonster>();
  CountingMonster& m = *ref;
  m.Init(ActorType::eMonster, 77, 1, 0);
  Ref<GameObject> body = GameObject::Create("body");
  m.m_ActorAnimation = body->AddComponent<Animation>();
  m.m_ActorAnimation->AddClip(new AnimationClip("Idle", 1), "Idle");
  EXPECT_FALSE(m.SetAction(AT::Idle, std::string("KingRideIdle"), 0, 0, true, false, 0));
  EXPECT_EQ(m.preloads, 0);  // no clip length at all: refused before the check
  Ref<AnimationClip> king(new AnimationClip("KingRideIdle", 1.5f));
  // The mount has the clip, the body does not.
  Ref<GameObject> mount = GameObject::Create("mount");
  m.m_MountAnimation = mount->AddComponent<Animation>();
  m.m_MountAnimation->AddClip(king.Get(), "KingRideIdle");
  CustomActor::rideIdleActionNames = {"KingRideIdle"};
  CustomActor::bCheckRideIdle = CustomActor::bCheckLoadRideAction = true;
  EXPECT_FALSE(m.SetAction(AT::Idle, std::string("Idle"), 0, 0, true, false, 0));
  EXPECT_EQ(m.preloads, 1);
  EXPECT_EQ(m.preloaded, "KingRideIdle");
  EXPECT_NE(m.currentActionName, "KingRideIdle");
  // With a time the on-demand check is skipped.
  EXPECT_TRUE(m.SetAction(AT::Idle, std::string("Idle"), 1.0f, 0, true, false, 0));
  EXPECT_EQ(m.preloads, 1);
  EXPECT_EQ(m.currentActionName, "KingRideIdle");
  m.m_MountAnimation = nullptr;
  m.OnDestroy();
  m.DestroyGameObject();
  EngineObject::Destroy(body.Get());
  EngineObject::Destroy(mount.Get());
}

TEST_F(Actions, ServerSpecialActionScalesAndHoldsUntilItsLastTime) {
  Monster* a = Body(1);
  struct Case {
    uint32_t nSpeed;
    float want;
  } cases[] = {{2000, 0.5f}, {1000, 1.0f}, {500, 2.0f}, {0, 1.0f}};
  for (const Case& c : cases) {
    a->PlayerActionByName("Spec", c.nSpeed, false, 0, 250, "../../etc/passwd", "");
    EXPECT_EQ(a->currentAction, AT::Spec);
    EXPECT_FLOAT_EQ(a->currentActionTime, c.want) << c.nSpeed;
    EXPECT_FLOAT_EQ(a->m_ActorAnimation->State("Spec")->time, 0.25f);
  }
  float start = Time::time();
  a->PlayerActionByName("Spec", 1000, true, 3000, 0, "", "");
  EXPECT_FLOAT_EQ(a->actionLastTime, start + 3.0f);
  int frames = 0;
  while (a->currentAction == AT::Spec && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(a->currentAction, AT::Idle);
  EXPECT_GE(Time::time(), start + 3.0f);
  EXPECT_LE(Time::time(), start + 3.0f + 0.25f);
  // A clip the body lacks goes to the dynamic hook and leaves the action alone.
  a->PlayerActionByName("NoSuchClip", 1000, false, 0, 0, "", "");
  EXPECT_EQ(a->currentAction, AT::Idle);
}

TEST_F(Actions, CompletionRules) {
  Monster* a = Body(1);
  ASSERT_TRUE(a->SetAction(AT::Spec, std::string("Spec"), 0.5f, 0, true, false, 0));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(a->currentAction, AT::Spec);
  a->StopAction();
  Frame();
  EXPECT_EQ(a->currentAction, AT::Idle);

  a->IsRemoteRunning = true;
  ASSERT_TRUE(a->SetAction(AT::Run, 0, 0.1f, 0, true, false));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(a->currentAction, AT::Run);
  a->IsRemoteRunning = false;
  Frame();
  EXPECT_EQ(a->currentAction, AT::Idle);

  // A posture still queued holds a finished one-shot action.
  QueueWaitingPosture(a);
  ASSERT_TRUE(a->SetAction(AT::Attack, 1, 0.1f, 0, false, false));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(a->currentAction, AT::Attack);
  a->battleModule->StopAttack();
  Frame();
  EXPECT_EQ(a->currentAction, AT::Idle);

  // Dead: the death pose is taken and held; revived: idle again.
  a->battleModule->IsDie = true;
  Frame();
  EXPECT_EQ(a->currentAction, AT::Die);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(a->currentAction, AT::Die);
  a->battleModule->IsDie = false;
  Frame();
  EXPECT_EQ(a->currentAction, AT::Idle);
}

TEST_F(Actions, RideListOverridesFromTheGlobalTable) {
  struct Case {
    std::optional<std::string> text;
    std::vector<std::string> want;
  } cases[] = {
      {std::string("rideidle_rideidle2"), {"rideidle", "rideidle2"}},
      {std::string("_a__b_"), {"a", "b"}},
      {std::string("_"), savedIdle},
      {std::string(""), savedIdle},
      {std::nullopt, savedIdle},
  };
  for (const Case& c : cases) {
    CustomActor::rideIdleActionNames = savedIdle;
    CustomActor::bCheckRideIdle = false;
    auto& rows = DataManager::globalDataProvider->dicGlobalInfo;
    rows.erase("sRideIdleActionNames");
    if (c.text) rows["sRideIdleActionNames"].StringValue = *c.text;
    CustomActor::CheckRestRideIdleActionArray();
    CustomActor::CheckRestRideIdleActionArray();
    EXPECT_EQ(CustomActor::rideIdleActionNames, c.want) << c.text.value_or("<none>");
    EXPECT_TRUE(CustomActor::bCheckRideIdle);
  }
}

TEST_F(Actions, RunClipChoiceAndRefreshers) {
  Monster* a = Body(1);
  a->playRunAction();
  EXPECT_EQ(a->currentActionName, "Run");
  EXPECT_EQ(a->currentActionParam, 0);
  float complete = a->actionCompleteTime;
  a->playRunAction();  // already running with that param: nothing restarts
  EXPECT_EQ(a->actionCompleteTime, complete);
  a->SetIdleName("SitDown");
  EXPECT_EQ(a->currentAction, AT::Idle);
  EXPECT_EQ(a->currentActionName, "SitDown");
  a->SetAction(AT::Run, 0, 0, 0, true, false);
  a->SetRunName("CollectLoop");
  EXPECT_EQ(a->currentActionName, "CollectLoop");
  a->IsRemoteRunning = true;
  Frame();
  float saved = a->actionCompleteTime;
  a->RefreshAction();
  EXPECT_EQ(a->currentActionName, "CollectLoop");
  EXPECT_EQ(a->actionCompleteTime, saved);
}

}  // namespace
