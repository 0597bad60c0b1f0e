// The sample package's actor models, as the bundle sources give them, through an actor.
#include <fstream>
#include <iterator>

#include "tests/actors/actor_fixture.h"
#include "tests/support/SourceTree.h"

using namespace actor_fixture;

namespace {

// Feeds the sample package's model sources to a real actor: Source reads a file's text, Finish
// delivers it as the loaded bundle, and a Frame lets the actor take the model. Both tests check
// for empty text before they use a source.
std::string Source(const char* file) { return OvyraTest::BundleSource(file); }

using SampleModels = ActorFixture;

TEST_F(SampleModels, MonsterBodyPlaceholderAndMountServeAnActor) {
  const std::string body = Source("monster_00005.json"), placeholder = Source("monster_00000.json"),
                    mount = Source("ride_00001.json");
  ASSERT_FALSE(body.empty() || placeholder.empty() || mount.empty());
  Monster* a = Make(1);
  a->setModelId(5, false);
  // The placeholder has to arrive before body 5, or the state in between could not be seen.
  Finish(MonsterAb(0), placeholder.c_str());
  Frame();
  ASSERT_TRUE(a->model);
  EXPECT_EQ(a->modelNeedUnload, -1);  // the placeholder while the body loads
  Finish(MonsterAb(5), body.c_str());
  Frame();
  ASSERT_TRUE(a->model);
  EXPECT_EQ(a->modelNeedUnload, 5);
  for (auto& r : a->model->GetComponentsInChildren<Renderer>()) EXPECT_EQ(r->gameObject()->layer(), 13);
  EXPECT_EQ(a->charLightMaterials.size(), 1u);
  ASSERT_TRUE(a->ActorAnimation());
  // The sample body has to supply these clips; one that is absent is named in the failure.
  for (const char* clip : {"Idle", "Run", "FightRun", "Die", "Hurt", "Attack1", "Spec", "Born"})
    EXPECT_TRUE(a->HasAction(clip)) << clip;
  ASSERT_TRUE(a->FollowTransform());
  EXPECT_FLOAT_EQ(a->FollowTransform()->localPosition().y, 1.6f);
  EXPECT_TRUE(a->modelShadow);

  a->SetMountId(1);
  Finish(RideAb(1), mount.c_str());
  Frame();
  ASSERT_TRUE(a->mountModel);
  EXPECT_TRUE(a->showMount());
  // The body hangs below the mount's node named ride, so the mount source must keep that name.
  EXPECT_EQ(a->model->transform()->parent()->gameObject()->name(), "ride");
}

TEST_F(SampleModels, DissolveFlyBackAndTriggerSourcesParse) {
  for (const char* file : {"mirror_00012.json", "dissolve.json", "trigger_00301.json"}) {
    std::string json = Source(file);
    ASSERT_FALSE(json.empty()) << file;
    Ref<Template> t = Template::Parse(file, json);
    ASSERT_TRUE(t) << file;
    EXPECT_TRUE(t->Instantiate()) << file;
  }
  // An error logged on the way fails the test even where an object came out.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
