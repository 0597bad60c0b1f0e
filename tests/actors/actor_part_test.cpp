// A player's temporary part: it plays once the later of its two loads arrives, whichever
// that is, and after its tear-down late loads are refused and nothing is called.
#include "tests/actors/actor_fixture.h"

#include "actors/ActorPart.h"

using namespace actor_fixture;

namespace {

// Loads are queued instead of run, so a test picks which of the two arrives first, or lets them
// arrive after the tear-down.
class Parts : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ActorPart::loadBundle = [this](ResHelper*, const std::string& bundle, bool clip,
                                   ResHelper::BoolAction<ResHelper::Objects> done) {
      loads.push_back({bundle, clip, std::move(done)});
    };
    player = dynamic_cast<Player*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 7, 1, 0, 0, 0));
    ASSERT_TRUE(player);
    // A body with an animation, as an assembled look would bring it.
    body = Template::Parse("body", kBody)->Instantiate();
    // The body is handed over directly, without a load. It brings the clips "Idle" and "Run",
    // which decide below whether a part has to load its clip.
    player->onModelLoaded(body.Get(), 3);
    Frame();
    ASSERT_TRUE(player->ActorAnimation());
  }
  void TearDown() override {
    // The static hook captures this fixture, so it is cleared before the fixture goes away.
    ActorPart::loadBundle = nullptr;
    ActorFixture::TearDown();
  }
  // Finishes the first pending load of the given kind and returns the callback's answer: true when
  // the part took the object, false when it refused it. A null object is passed on as a failed
  // load.
  bool Deliver(bool clip, Ref<Object> obj) {
    for (auto it = loads.begin(); it != loads.end(); ++it)
      if (it->clip == clip) {
        // The callback is moved out and its entry erased before the call, so a load started from
        // inside it can append to loads without disturbing the running callback.
        auto done = std::move(it->done);
        loads.erase(it);
        return done(obj ? MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{obj}) : nullptr);
      }
    ADD_FAILURE() << "no pending load";
    return false;
  }
  Ref<GameObject> body;
  static Ref<Object> Prop() { return Template::Parse("fan", kPlain); }
  struct Load {
    std::string bundle;
    bool clip;
    ResHelper::BoolAction<ResHelper::Objects> done;
  };
  std::vector<Load> loads;
  Player* player = nullptr;
};

TEST_F(Parts, WithTheClipOnThePlayerItPlaysWhenThePartArrives) {
  Ref<ActorPart> part = MakeRef<ActorPart>();
  int called = 0;
  part->Init(player, "Props/Part/fan.prefab", "effect1", "Props/Animation/Spec/00101.anim", "Run", 1, 0.2f, false,
             [&] { ++called; });
  // The body already has "Run", so only the part itself is requested and its arrival alone starts
  // the play.
  ASSERT_EQ(loads.size(), 1u);  // the clip is there already
  EXPECT_FALSE(part->bPlayed);
  EXPECT_TRUE(Deliver(false, Prop()));
  EXPECT_TRUE(part->bPlayed);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(part->gameObject->transform()->parent()->gameObject()->name(), "effect1");
  EXPECT_EQ(player->currentAction, CustomActor::ActionType::Spec);
  part->OnDestroy();
}

TEST_F(Parts, WithThePartFirstItPlaysWhenTheClipArrivesAndTheClipsAreTheSpecOnes) {
  Ref<ActorPart> part = MakeRef<ActorPart>();
  int called = 0;
  part->Init(player, "Props/Part/fan.prefab", "effect1", "Props/Animation/Spec/00101.anim", "Spec_Fan", 1, 0, true,
             [&] { ++called; });
  // "Spec_Fan" is not among the body's clips, so a clip load is queued beside the part load.
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_TRUE(Deliver(false, Prop()));
  // The part has arrived but its clip has not, so nothing plays and the callback waits for the
  // second delivery.
  EXPECT_FALSE(part->bPlayed);
  EXPECT_TRUE(Deliver(true, MakeRef<AnimationClip>("Spec_Fan", 1.5f)));
  EXPECT_TRUE(part->bPlayed);
  EXPECT_EQ(called, 1);
  ASSERT_EQ(player->dynamicActionAnima.count(CustomActor::ActionType::Spec), 1u);
  EXPECT_TRUE(player->ActorAnimation()->GetClip("Spec_Fan"));
  // The tear-down takes back what the part added to the player: the clip on its animation and the
  // Spec entry in dynamicActionAnima.
  part->OnDestroy();
  EXPECT_FALSE(player->ActorAnimation()->GetClip("Spec_Fan"));
  EXPECT_FALSE(player->dynamicActionAnima.count(CustomActor::ActionType::Spec));
}

TEST_F(Parts, LateLoadsAfterTheTearDownAreRefusedAndCallNothing) {
  Ref<ActorPart> part = MakeRef<ActorPart>();
  int called = 0;
  part->Init(player, "Props/Part/fan.prefab", "effect1", "Props/Animation/Spec/00101.anim", "Spec_Fan", 1, 0, false,
             [&] { ++called; });
  // Both loads are still pending here. Their callbacks must then answer false, leave no object or
  // clip behind and not reach the caller's callback.
  part->OnDestroy();
  EXPECT_FALSE(Deliver(true, MakeRef<AnimationClip>("Spec_Fan", 1.5f)));
  EXPECT_FALSE(Deliver(false, Prop()));
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(part->gameObject);
  EXPECT_FALSE(player->ActorAnimation()->GetClip("Spec_Fan"));
  // A part without a callback plays all the same.
  Ref<ActorPart> quiet = MakeRef<ActorPart>();
  // The clip bundle "x" is never requested because "Run" is on the body, so delivering the part is
  // enough to play.
  quiet->Init(player, "Props/Part/fan.prefab", "effect1", "x", "Run", 1, 0, false, nullptr);
  EXPECT_TRUE(Deliver(false, Prop()));
  EXPECT_TRUE(quiet->bPlayed);
  quiet->OnDestroy();
}

}  // namespace
