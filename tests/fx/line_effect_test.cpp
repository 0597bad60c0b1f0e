// Actors' line effects: lightning links between bones of two actors' bodies.
#include "engine/LineRenderer.h"
#include "fx/LightningChain.h"
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

// Two monsters, 101 with a hand bone and 102 with a chest bone, and a line table of two rows that
// attach at those bones. Line assets are queued in lineLoads until Arrive answers them, so a test
// can act on a line while it is still loading.
class LineEffects : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    saved = DataManager::lineDataProvider;
    DataManager::lineDataProvider = &lines;
    // Row 1 has displacement 4 and depth 0, row 2 displacement 2 and depth 3; the differing
    // figures show which row a line was built from.
    Line(1, 4, 0);
    Line(2, 2, 3);
    // The loader is a static that captures this fixture, so TearDown has to clear it before the
    // fixture goes.
    CustomActor::lineAssetLoader = [this](CustomActor*, const std::string& b, const std::string& a,
                                          std::function<void(GameObject*)> done) {
      lineLoads.push_back({b, a, std::move(done)});
    };
    a = Make(101);
    b = Make(102);
    Body(a, "hand");
    Body(b, "chest");
  }
  void TearDown() override {
    lineLoads.clear();
    CustomActor::lineAssetLoader = nullptr;
    DataManager::lineDataProvider = saved;
    ActorFixture::TearDown();
  }
  void Line(uint16_t id, double displacement, uint8_t count) {
    LineData d;
    d.Id = id;
    d.AssetBundleName = "line/bolt";
    d.AssetName = "Bolt";
    d.sStartAttachPosName = "bones/hand";
    d.sEndAttachPosName = "bones/chest";
    d.nDisplacement = displacement;
    d.nCount = count;
    lines.dicLineData[id] = d;
  }
  // A body with the attach point at bones/<bone>, 1 unit up.
  static Ref<GameObject> Body(CustomActor* actor, const char* bone) {
    Ref<GameObject> body = GameObject::Create("body");
    Ref<GameObject> bones = GameObject::Create("bones");
    bones->transform()->SetParent(body->transform(), false);
    Ref<GameObject> point = GameObject::Create(bone);
    point->transform()->SetParent(bones->transform(), false);
    point->transform()->SetLocalPosition(Vector3(0, 1, 0));
    // Handing the body over as a loaded model is what makes lines look up their ends again, so
    // calling Body a second time for an actor acts as a change of model.
    actor->onModelLoaded(body.Get(), 1);  // a real model id: id 0 is a monster's bare placeholder
    return body;
  }
  // Completes the oldest line load, with an asset whose root carries a material (or none).
  void Arrive(bool withMaterial = true, bool asset = true) {
    ASSERT_FALSE(lineLoads.empty());
    // Moved out and erased first, so a completion that starts another load finds the queue in
    // order.
    auto load = std::move(lineLoads.front());
    lineLoads.erase(lineLoads.begin());
    if (!asset) return load.done(nullptr);
    Ref<GameObject> tpl = GameObject::Create("Bolt");
    auto mesh = tpl->AddComponent<MeshRenderer>();
    if (withMaterial) mesh->SetSharedMaterial(Ref<Material>(new Material(nullptr)).Get());
    load.done(tpl.Get());
  }
  static std::vector<Ref<GameObject>> Named(CustomActor* actor, const char* name) {
    std::vector<Ref<GameObject>> out;
    // Looks at direct children only and skips objects that are no longer alive, so a destroyed
    // line does not count.
    for (Transform* c : actor->TF->children())
      if (c->gameObject()->name() == name && Alive(c->gameObject())) out.emplace_back(c->gameObject());
    return out;
  }
  static Ref<LightningChain> Chain(CustomActor* actor, const char* name = "line") {
    auto objs = Named(actor, name);
    // With several lines of one name this returns the first child; with none it returns null.
    return objs.empty() ? nullptr : objs.front()->GetComponent<LightningChain>();
  }
  static LineInfo Info(uint32_t lineId, uint16_t row, uint32_t dest) {
    LineInfo l;
    l.lineId = lineId;
    l.lineConfigId = row;
    l.destId = dest;
    return l;
  }

  struct LineLoad {
    std::string bundle, asset;
    std::function<void(GameObject*)> done;
  };
  LineDataProvider lines;
  LineDataProvider* saved = nullptr;
  std::vector<LineLoad> lineLoads;
  Monster* a = nullptr;
  Monster* b = nullptr;
};

TEST_F(LineEffects, ALineLinksBothBonesAndTakesItsRowsSettings) {
  a->PlayLineEffect(Info(7, 1, 102));
  Arrive();
  Ref<LightningChain> c = Chain(a);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->enabled());
  EXPECT_EQ(c->start.Get(), a->model->transform()->Find("bones/hand"));
  EXPECT_EQ(c->target.Get(), b->model->transform()->Find("bones/chest"));
  EXPECT_EQ(c->displacement, 4);
  EXPECT_EQ(c->detail, 1) << "a depth of 0";
  Frame();
  ASSERT_TRUE(c->lineRender());
  EXPECT_TRUE(c->lineRender()->sharedMaterial());
  // Depth 0 gives a detail of 1, so displacement 4 is halved to 2, 1 and 0.5. Three levels make 8
  // segments, which have 9 points.
  EXPECT_EQ(c->lineRender()->positionCount(), 9);
}

TEST_F(LineEffects, ASecondPlayOfOneIdLeavesOneLineWithTheSecondSettings) {
  a->PlayLineEffect(Info(7, 1, 102));
  Arrive();
  a->PlayLineEffect(Info(7, 2, 102));
  Arrive();
  Frame();  // the first line's object goes at the end of the frame
  ASSERT_EQ(Named(a, "line").size(), 1u);
  EXPECT_EQ(Chain(a)->displacement, 2);
  // The detail is 1 / 2^depth: depth 3 gives 1/8, as depth 0 gave 1 for the first row.
  EXPECT_EQ(Chain(a)->detail, 0.125f) << "a depth of 3";
}

TEST_F(LineEffects, RemovingALineWhileItLoadsMakesItsCompletionDoNothing) {
  a->PlayLineEffect(Info(7, 1, 102));
  // The asset is still queued here, so its completion runs for a line whose record is already
  // gone.
  a->RemoveLineEffect(7u);
  Arrive();
  Frame();
  EXPECT_TRUE(Named(a, "line").empty());
  EXPECT_TRUE(a->m_lineObjects->empty());
}

TEST_F(LineEffects, ALineWithoutTargetOrMaterialStaysDisabled) {
  struct Case {
    uint32_t dest;
    // Actor 999 does not exist, so that line has a material but no far end; 102 exists, but its
    // line's asset carries no material. Either lack alone must keep the chain off.
    bool material;
  } cases[] = {{999, true}, {102, false}};
  for (const Case& k : cases) {
    a->PlayLineEffect(Info(7, 1, k.dest));
    Arrive(k.material);
    ASSERT_TRUE(Chain(a));
    EXPECT_FALSE(Chain(a)->enabled());
  }
  // A row that does not exist makes nothing.
  a->PlayLineEffect(Info(8, 55, 102));
  // An unknown row is turned away before any load is requested, so the queue stays empty.
  EXPECT_TRUE(lineLoads.empty());
}

TEST_F(LineEffects, ALimitedLineIsGoneInTheFirstUpdateAfterItsTime) {
  for (bool arrives : {true, false}) {
    SCOPED_TRACE(arrives ? "asset arrived" : "asset still loading");
    a->PlayLineLimitTimeEffect(Info(0, 1, 102), 0.2f);
    const float start = Time::time();
    if (arrives) Arrive();
    // The object exists even while the asset is loading, so its time runs from the play and not
    // from the arrival.
    ASSERT_EQ(Named(a, "lineLimit").size(), 1u);
    for (int k = 0; k < 10 && !Named(a, "lineLimit").empty(); ++k) Frame();
    EXPECT_TRUE(Named(a, "lineLimit").empty());
    // Gone in the first update at or after its time, not earlier.
    EXPECT_GE(Time::time(), start + 0.2f - 1e-4f);
    // The time one frame earlier must still lie before the end. With steps of 0.1 and a life of
    // 0.2 only the second frame meets both checks: the first is too early, and a third would have
    // 0.2 as its previous time.
    EXPECT_LT(Time::time() - 0.1f, start + 0.2f - 1e-4f);
    EXPECT_TRUE(a->m_lineTimeLimitObjects->empty());
    if (!arrives) Arrive();  // a late asset changes nothing
    EXPECT_TRUE(Named(a, "lineLimit").empty());
  }
}

// Frames that found no limited line, then lines again: each still goes at its own time.
TEST_F(LineEffects, ALimitedLineAfterFramesWithoutOneStillEnds) {
  for (int k = 0; k < 3; ++k) Frame();
  a->PlayLineLimitTimeEffect(Info(0, 1, 102), 0.2f);
  a->PlayLineLimitTimeEffect(Info(0, 1, 102), 0.5f);
  // Answers the 0.2 s line only; the 0.5 s line goes on loading and must end at its own time all
  // the same.
  Arrive();
  ASSERT_EQ(Named(a, "lineLimit").size(), 2u);
  // Three frames bring the clock to 0.3 s after the plays: past 0.2 but short of 0.5, so one line
  // is left.
  for (int k = 0; k < 3; ++k) Frame();
  EXPECT_EQ(Named(a, "lineLimit").size(), 1u);
  // Four more frames reach 0.7 s, past the second line's end.
  for (int k = 0; k < 4; ++k) Frame();
  EXPECT_TRUE(Named(a, "lineLimit").empty());
  for (int k = 0; k < 3; ++k) Frame();
  // The list has run empty once more, so this checks that the timing starts again after a full
  // cycle and not just the first time.
  a->PlayLineLimitTimeEffect(Info(0, 1, 102), 0.2f);
  ASSERT_EQ(Named(a, "lineLimit").size(), 1u);
  for (int k = 0; k < 3; ++k) Frame();
  EXPECT_TRUE(Named(a, "lineLimit").empty());
}

TEST_F(LineEffects, EndsFollowNewBodiesAndARemovedTargetDisablesTheLine) {
  a->PlayLineEffect(Info(7, 1, 102));
  Arrive();
  Ref<LightningChain> c = Chain(a);
  Ref<GameObject> newA = Body(a, "hand");
  // No frame is stepped in between: the end is rebound during the body change itself.
  EXPECT_EQ(c->start.Get(), newA->transform()->Find("bones/hand"));
  Ref<GameObject> newB = Body(b, "chest");
  EXPECT_EQ(c->target.Get(), newB->transform()->Find("bones/chest"));
  EXPECT_TRUE(c->enabled());
  // A body without the attach point: the line waits for its end.
  Body(b, "elsewhere");
  // The chain is switched off but kept, which is why the next body with a chest turns the same
  // component on again.
  EXPECT_FALSE(c->enabled());
  Body(b, "chest");
  EXPECT_TRUE(c->enabled());
  // This removes actor b, so b must not be used after this point.
  ActorMgr::RemoveActor(102);
  EXPECT_FALSE(c->enabled());
  // Removing the line drops its subscriptions: a later body change of this actor is no call.
  a->RemoveLineEffect(7u);
  Body(a, "hand");
  // Holds whether the line's object is destroyed or merely left with its chain off.
  EXPECT_FALSE(Alive(c->gameObject()) && c->enabled());
}

}  // namespace
