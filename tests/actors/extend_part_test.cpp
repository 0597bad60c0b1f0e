// Extension parts through the shared model cache, their hanging rules, and footprint slots.
#include "actors/ActorExtendPart.h"
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

// The id is padded to five digits, so 5 gives Props/Prefabs/Character/Other/00005.prefab. The
// string must equal the key the part requests, since the tests use it both to finish a load and to
// look up its cache entry.
std::string OtherAb(int id) {
  char b[64];
  snprintf(b, sizeof b, "Props/Prefabs/Character/Other/%05d.prefab", id);
  return b;
}

class ExtendParts : public ActorFixture {
 protected:
  // The local Ref ends with the call, so the raw pointer is usable only while something else, here
  // the registration with ActorMgr, holds the player.
  Player* Owner(bool withBone = true) {
    Ref<Player> p = MakeRef<Player>();
    p->Init(ActorType::ePlayer, 50, 1, 0);
    ActorMgr::AddActor(p.Get());
    Ref<GameObject> m = GameObject::Create("model");
    m->transform()->SetParent(p->TF, false);
    // Leaving the bone out gives a model in which a search for effect1 finds nothing.
    if (withBone) {
      Ref<GameObject> bone = GameObject::Create("effect1");
      bone->transform()->SetParent(m->transform(), false);
    }
    p->model = m;
    return p.Get();
  }
  Ref<ActorExtendPart> Part(Player* owner, bool noFind) {
    Ref<ActorExtendPart> part = MakeRef<ActorExtendPart>(CommonModelType::Other, noFind);
    part->Init(owner, nullptr);
    part->SetParentBone("effect1");
    return part;
  }
  // A part with no instance and an instance with no parent both give an empty string, so a
  // comparison with a real name fails instead of dereferencing null.
  static std::string ParentName(ActorExtendPart* p) {
    Transform* t = p->gameObject ? p->gameObject->transform()->parent() : nullptr;
    return t ? t->gameObject()->name() : "";
  }
};

TEST_F(ExtendParts, OnlyTheNewestRequestIsShown) {
  Player* owner = Owner();
  Ref<ActorExtendPart> part = Part(owner, false);
  part->SetModelId(5);
  part->SetModelId(7);
  // The outdated request keeps its reference until its load arrives; the count drops to 0 only
  // after that arrival is turned down.
  EXPECT_EQ(mgr->GetModelCache(OtherAb(5))->RefCount, 1);
  Finish(OtherAb(5), kPlain);
  Frame();
  EXPECT_FALSE(part->gameObject);
  EXPECT_EQ(mgr->GetModelCache(OtherAb(5))->RefCount, 0);
  Finish(OtherAb(7), kPlain);
  Frame();
  ASSERT_TRUE(part->gameObject);
  EXPECT_EQ(part->nUnloadModelId, 7);
  EXPECT_TRUE(part->gameObject->activeSelf());
  EXPECT_EQ(ParentName(part.Get()), "effect1");

  // Id 0 gives the shown instance back at once.
  part->SetModelId(0);
  EXPECT_FALSE(part->gameObject);
  EXPECT_EQ(mgr->GetModelCache(OtherAb(7))->RefCount, 0);
  // A count of 0 does not discard the instance: it waits in the free list of its cache entry.
  EXPECT_EQ(mgr->GetModelCache(OtherAb(7))->Frees->Count(), 1);
}

TEST_F(ExtendParts, HangingRules) {
  struct Case {
    bool noFind, riding, bone;
    std::string parent;
  } cases[] = {
      {true, false, true, "CustomActor"},   // sword aura on foot: the root
      {true, true, true, "effect1"},        // sword aura riding: the bone
      {false, false, true, "effect1"},      // hidden weapon finds its bone
      {false, false, false, "CustomActor"}, // no such bone: the root
  };
  for (const Case& c : cases) {
    ActorMgr::ResetAll();
    mgr = ActorMgr::Instance();
    pending.clear();
    // The hook is set again on the manager fetched after the reset, so this case's requests land
    // in the emptied pending list.
    mgr->loadAsset = [this](const std::string& ab, const std::string& asset,
                            std::function<void(const ResourceManager::Objects&)> done) {
      pending.push_back({ab, asset, std::move(done)});
    };
    Player* owner = Owner(c.bone);
    Ref<ActorExtendPart> part = Part(owner, c.noFind);
    // Position and riding state are set before the model is requested, so both are known when the
    // instance arrives and gets its parent.
    part->SetInitPos(Vector3(0.1f, 0.2f, 0.3f));
    part->SetShowMountPos(c.riding);
    part->SetModelId(3);
    Finish(OtherAb(3), kPlain);
    Frame();
    ASSERT_TRUE(part->gameObject);
    EXPECT_EQ(ParentName(part.Get()), c.parent) << c.noFind << c.riding << c.bone;
    // The local position is the same under the root and under the bone.
    EXPECT_NEAR(Vector3::Distance(part->gameObject->transform()->localPosition(), Vector3(0.1f, 0.2f, 0.3f)), 0, 1e-6);
    part->SetModelVisible(false);
    EXPECT_FALSE(part->gameObject->activeSelf());
    part->OnDestroy();
  }
}

TEST_F(ExtendParts, ArrivalAfterDestroyIsDeclined) {
  Player* owner = Owner();
  Ref<ActorExtendPart> part = Part(owner, false);
  part->SetModelId(4);
  // The load is still pending here, so its later arrival must give the reference back without
  // showing an instance.
  part->OnDestroy();
  EXPECT_TRUE(part->IsDestroyed());
  Finish(OtherAb(4), kPlain);
  Frame();
  EXPECT_FALSE(part->gameObject);
  EXPECT_EQ(mgr->GetModelCache(OtherAb(4))->RefCount, 0);
}

TEST_F(ExtendParts, AFailedLoadLeavesTheShownPartAndAReport) {
  Player* owner = Owner();
  Ref<ActorExtendPart> part = Part(owner, false);
  part->SetModelId(3);
  Finish(OtherAb(3), kPlain);
  Frame();
  ASSERT_TRUE(part->gameObject);
  Ref<GameObject> shown = part->gameObject;
  part->SetModelId(6);
  // A null asset stands for the failed load.
  Finish(OtherAb(6), nullptr);
  Frame();
  EXPECT_EQ(part->gameObject, shown);
  // The id stays that of the shown model 3 and does not move to the failed request 6.
  EXPECT_EQ(part->nUnloadModelId, 3);
  EXPECT_FALSE(errors.empty());
}

TEST_F(ExtendParts, FootprintSlotsBeyondTheCountStayZero) {
  ActorFootPrint f;
  f.StartTime = {0.2f, 0.7f, 0.9f, 0.95f};
  f.EffectId = {1, 2, 3, 4};
  // With a count of 2, slots 0 and 1 keep their values and slots 2 and 3 are cleared in both
  // arrays.
  f.SetFootCount(2);
  EXPECT_EQ(f.FootCount, 2);
  EXPECT_EQ(f.StartTime[1], 0.7f);
  EXPECT_EQ(f.StartTime[2], 0);
  EXPECT_EQ(f.StartTime[3], 0);
  EXPECT_EQ(f.EffectId[2], 0u);
  EXPECT_EQ(f.EffectId[3], 0u);
  f.SetFootCount(9);
  EXPECT_EQ(f.FootCount, ActorFootPrint::MaxFootCount);
  // Exactly one error shows that the count of 9 was reported when it was cut to the maximum, and
  // that the valid count of 2 was not.
  EXPECT_EQ(errors.size(), 1u);
  ActorFootPrint fresh;
  for (uint32_t i = 0; i < ActorFootPrint::MaxFootCount; ++i) EXPECT_EQ(fresh.EffectId[i], 0u);
}

}  // namespace
