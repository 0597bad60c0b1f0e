// Fishing: the rod, basket and stage clips arrive in either order, stages shown without
// loading once present, the local player's steps at a clip's end, late loads and the stop.
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "tests/actors/player_scripts.h"

using namespace actor_fixture;

namespace {

using AT = CustomActor::ActionType;

// The body has no DiaoYu clips of its own, so a stage can play only after the clip bundle arrives;
// the rod hangs on the diao_yu bone under the hand.
inline const char* kFishBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Run", "length": 0.8, "wrapMode": 2}]}}],
  "children": [{"name": "hand_r", "children": [{"name": "diao_yu"}]}, {"name": "shadow"}]})";
inline const char* kRod = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "DiaoYu1", "length": 1}, {"name": "DiaoYu2", "length": 1}, {"name": "DiaoYu3", "length": 1},
    {"name": "DiaoYu4", "length": 1}, {"name": "DiaoYu5", "length": 1}]}}]})";
// role3 is the sSpeAssetBundleName the fixture gives model 3; the two must match or Deliver finds
// no pending load.
constexpr const char* kClipBundle = "Props/Art/Character/Role/Animation/role3/diaoyu";

// Bundle loads are held in loads instead of being answered, so a test picks the order of arrival;
// unloads records what the player gives back.
class Fishing : public PlayerScripts {
 protected:
  void SetUp() override {
    PlayerScripts::SetUp();
    Player::loadBundle = [this](Player*, const std::string& bundle, bool clip,
                                ResHelper::BoolAction<ResHelper::Objects> done) {
      loads.push_back({bundle, clip, std::move(done)});
    };
    Player::unloadBundle = [this](Player*, const std::string& bundle) { unloads.push_back(bundle); };
    SceneAreaData a;
    a.nId = 40;
    // The centre lies along +x from where the players stand, so a turn toward it shows as
    // GetDir().x near 1.
    a.fCenterX = 10;
    a.fCenterY = 0;
    scenes.areaDatas.Set(40, a);
  }
  void TearDown() override {
    // The hooks are static and capture this, so they must not outlive the fixture.
    Player::loadBundle = nullptr;
    Player::unloadBundle = nullptr;
    PlayerScripts::TearDown();
  }
  Player* Fisher(uint32_t id, bool local = false) {
    if (local) ActorMgr::localPlayerId = id;
    Player* p = NewPlayer(id);
    if (!p) return nullptr;
    p->sceneAreaId = 40;
    p->onModelLoaded(Template::Parse("body", kFishBody)->Instantiate().Get(), 3);
    return p;
  }
  // Hands the first pending load of the bundle what arrived (nothing: null); its answer.
  bool Deliver(const std::string& bundle, std::vector<Ref<Object>> objs) {
    for (auto it = loads.begin(); it != loads.end(); ++it)
      if (it->bundle == bundle) {
        // The callback is moved out and its entry erased before the call, because it may start new
        // loads, and growing the vector would invalidate the iterator. The first match is taken,
        // so repeated requests for one bundle are answered oldest first.
        auto done = std::move(it->done);
        loads.erase(it);
        // An empty list is passed as null, like a bundle that brought nothing. The answer is true
        // when the player accepts the load and false when it refuses it.
        return done(objs.empty() ? nullptr : MakeRef<ObjectArray>(TypeOf<Object>(), std::move(objs)));
      }
    ADD_FAILURE() << "no pending load of " << bundle;
    return false;
  }
  static std::vector<Ref<Object>> Clips() {
    std::vector<Ref<Object>> v;
    for (int s = 1; s <= 6; ++s) v.push_back(MakeRef<AnimationClip>("DiaoYu" + std::to_string(s), 1.0f));
    return v;
  }
  static std::vector<Ref<Object>> Props() {
    return {Template::Parse("yu_lou", kPlain), Template::Parse("yu_gan", kRod)};
  }
  static std::string ParentName(GameObject* o) {
    Transform* t = o ? o->transform()->parent() : nullptr;
    return t ? t->gameObject()->name() : std::string();
  }
  // Fishing at a stage with the rod and the clips in place.
  Player* Ready(uint32_t id, uint8_t stage, bool local = false) {
    Player* p = Fisher(id, local);
    p->SetPlayerState(PlayerState::eFish, stage);
    Deliver(kClipBundle, Clips());
    Deliver(Player::kDiaoYuPrefab, Props());
    return p;
  }
  struct Load {
    std::string bundle;
    bool clip;
    ResHelper::BoolAction<ResHelper::Objects> done;
  };
  std::vector<Load> loads;
  std::vector<std::string> unloads;
};

TEST_F(Fishing, OnlyTheCastTurnsTowardTheAreaCentreAndStagesPastTheLastShowNothing) {
  struct Case {
    uint8_t stage;
    size_t loads;
    bool turns;
  };
  uint32_t id = 20;
  // Stages 7 and 9 lie past the last stage, 6, and ask for nothing. Stages 1 and 2 ask for two
  // loads, the clips and the props, and only stage 1 turns the player.
  for (const Case& c : {Case{7, 0, false}, Case{9, 0, false}, Case{1, 2, true}, Case{2, 2, false}}) {
    SCOPED_TRACE(c.stage);
    loads.clear();
    Player* p = Fisher(id++);
    ASSERT_TRUE(p);
    p->SetPlayerState(PlayerState::eFish, c.stage);
    EXPECT_EQ(loads.size(), c.loads);
    EXPECT_EQ(p->GetDir().x > 0.99f, c.turns);
    EXPECT_NE(p->currentAction, AT::DiaoYu);
  }
}

TEST_F(Fishing, RodBasketAndClipsPlayWhicheverArrivesLast) {
  for (bool clipsFirst : {true, false}) {
    SCOPED_TRACE(clipsFirst);
    loads.clear();
    Player* p = Fisher(clipsFirst ? 30 : 31);
    p->SetPlayerState(PlayerState::eFish, 2);
    ASSERT_EQ(loads.size(), 2u);
    if (clipsFirst) {
      EXPECT_TRUE(Deliver(kClipBundle, Clips()));
      EXPECT_NE(p->currentAction, AT::DiaoYu);  // the rod is still on its way
      EXPECT_TRUE(Deliver(Player::kDiaoYuPrefab, Props()));
    } else {
      EXPECT_TRUE(Deliver(Player::kDiaoYuPrefab, Props()));
      EXPECT_NE(p->currentAction, AT::DiaoYu);  // the clip is still on its way
      EXPECT_TRUE(Deliver(kClipBundle, Clips()));
    }
    ASSERT_TRUE(p->yuGanObj && p->yuLouObj);
    EXPECT_EQ(ParentName(p->yuGanObj.Get()), "diao_yu");
    EXPECT_TRUE(p->yuGanObj->activeSelf());
    // The basket stands beside the player, 1 along x under TF, and does not hang on the hand as
    // the rod does.
    EXPECT_EQ(p->yuLouObj->transform()->parent(), p->TF);
    EXPECT_FLOAT_EQ(p->yuLouObj->transform()->localPosition().x, 1.0f);
    EXPECT_EQ(p->CurActionName(), "DiaoYu2");
    EXPECT_TRUE(p->yuGanObj->GetComponent<Animation>()->IsPlaying("DiaoYu2"));
    // The bundle name is remembered so that stopping can give the clips back; it is empty again
    // after the stop.
    EXPECT_EQ(p->sDiaoYuAnima, std::optional<std::string>(kClipBundle));

    // The next stage with everything present loads nothing.
    p->UpdatePlayerState(PlayerState::eFish, 3);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(p->CurActionName(), "DiaoYu3");
    EXPECT_TRUE(p->yuGanObj->GetComponent<Animation>()->IsPlaying("DiaoYu3"));
  }
}

TEST_F(Fishing, ANewModelTakesTheRodOnItsOwnBoneAndGetsTheClipsAgain) {
  Player* p = Ready(30, 2);
  Ref<GameObject> next = Template::Parse("body2", kFishBody)->Instantiate();
  // The clips were added to the old body's Animation and do not come along, while the rod object
  // is moved over; hence one new load and not two.
  p->onModelLoaded(next.Get(), 3);
  EXPECT_EQ(ParentName(p->yuGanObj.Get()), "diao_yu");
  EXPECT_EQ(p->GetAttachDiaoYu()->gameObject()->transform()->parent()->parent(), next->transform());
  ASSERT_EQ(loads.size(), 1u);  // the clips are not on the new model
  EXPECT_EQ(loads[0].bundle, kClipBundle);
  EXPECT_TRUE(Deliver(kClipBundle, Clips()));
  EXPECT_EQ(p->CurActionName(), "DiaoYu2");
}

TEST_F(Fishing, OnlyTheLocalPlayerStepsOnWhenAStageClipEnds) {
  Player* other = Ready(30, 3);
  // Ten seconds is well past the 1-second clip, so the stage clip has ended, yet another player's
  // stage stays until a state update changes it.
  other->processAction(Time::time() + 10);
  EXPECT_EQ(other->GetStateValue(), 3);
  EXPECT_EQ(other->CurActionName(), "DiaoYu3");
  EXPECT_EQ(Calls(), "");

  Player* me = Ready(31, 3, true);
  ASSERT_EQ(ActorMgr::localPlayer.Get(), me);
  me->processAction(Time::time() + 10);
  EXPECT_EQ(me->GetStateValue(), 4);
  EXPECT_EQ(me->CurActionName(), "DiaoYu4");
  EXPECT_TRUE(me->yuGanObj->GetComponent<Animation>()->IsPlaying("DiaoYu4"));
  EXPECT_EQ(Calls(), "OnFish(4)");

  me->processAction(Time::time() + 20);  // stage 4 waits for the server
  EXPECT_EQ(me->GetStateValue(), 4);
  // Stages 5 and 6 both finish the fishing: the end of the clip resets the state value to 0 and
  // reports the stop instead of a next stage.
  for (uint8_t stage : {5, 6}) {
    me->UpdatePlayerState(PlayerState::eFish, stage);
    me->processAction(Time::time() + 30);
    EXPECT_EQ(me->GetStateValue(), 0);
    EXPECT_EQ(Calls(), "OnStopFish()");
  }
}

TEST_F(Fishing, TheLocalCastStepsOnToTheStageTheScriptsChose) {
  struct Case {
    uint32_t chosen;
    uint8_t stage;
    const char* action;
  } cases[] = {{2, 2, "DiaoYu2"}, {5, 5, "DiaoYu5"},
               {257, 255, "DiaoYu1"}};  // past a byte: past the last stage, not the cast again
  uint32_t id = 31;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    auto* me = dynamic_cast<LocalPlayer*>(Ready(id++, 1, true));
    ASSERT_TRUE(me);
    // 257 is limited to 255; a plain cut to a byte would give 1 and start the cast again. No clip
    // belongs to 255, so DiaoYu1 stays the current action.
    me->nextFishAct = c.chosen;
    Calls();
    me->processAction(Time::time() + 10);
    EXPECT_EQ(me->GetStateValue(), c.stage);
    EXPECT_EQ(me->CurActionName(), c.action);
    EXPECT_EQ(Calls(), "OnFish(" + std::to_string(c.stage) + ")");
    ActorMgr::ResetAll();
  }
}

TEST_F(Fishing, StoppingGivesBackOnlyWhatWasLoaded) {
  Player* bare = Fisher(30);
  bare->SetPlayerState(PlayerState::eFish, 2);
  // Both loads are still pending here, so the stop must not unload what never arrived.
  bare->UpdatePlayerState(0, 0);
  EXPECT_TRUE(unloads.empty());  // no rod, no clips: nothing to give back
  loads.clear();

  Player* p = Ready(31, 2);
  // These references let the objects be checked after the player drops its own; they are expected
  // to be gone once a frame has run.
  Ref<GameObject> rod = p->yuGanObj, basket = p->yuLouObj;
  p->UpdatePlayerState(0, 0);
  EXPECT_EQ(unloads, (std::vector<std::string>{Player::kDiaoYuPrefab, kClipBundle}));
  EXPECT_FALSE(p->yuGanObj);
  EXPECT_FALSE(p->yuLouObj);
  EXPECT_FALSE(p->sDiaoYuAnima);
  EXPECT_FALSE(p->ActorAnimation()->GetClip("DiaoYu2"));
  EXPECT_NE(p->currentAction, AT::DiaoYu);
  Frame();
  EXPECT_FALSE(Alive(rod));
  EXPECT_FALSE(Alive(basket));
}

TEST_F(Fishing, LateLoadsChangeNothing) {
  Player* p = Fisher(30);
  p->SetPlayerState(PlayerState::eFish, 2);
  p->UpdatePlayerState(PlayerState::eFish, 3);  // asks again for stage 3
  // Nothing had arrived when stage 3 began, so it asked for both bundles again: two loads for each
  // stage, the older ones answered first.
  ASSERT_EQ(loads.size(), 4u);
  // The stage-2 loads: the clips are given back, the template is kept but makes nothing.
  EXPECT_FALSE(Deliver(kClipBundle, Clips()));
  EXPECT_TRUE(Deliver(Player::kDiaoYuPrefab, Props()));
  EXPECT_FALSE(p->yuGanObj);
  EXPECT_FALSE(p->ActorAnimation()->GetClip("DiaoYu3"));
  // A bundle that brings nothing leaves the stage unplayed.
  EXPECT_TRUE(Deliver(kClipBundle, {}));
  EXPECT_TRUE(Deliver(Player::kDiaoYuPrefab, Props()));
  EXPECT_NE(p->currentAction, AT::DiaoYu);

  // After the actor is gone both are refused.
  Player* q = Fisher(31);
  q->SetPlayerState(PlayerState::eFish, 2);
  // The pending callbacks outlive the actor, so they must notice it is gone and answer false.
  ActorMgr::RemoveActor(31, true);
  EXPECT_FALSE(Deliver(kClipBundle, Clips()));
  EXPECT_FALSE(Deliver(Player::kDiaoYuPrefab, Props()));
}

}  // namespace
