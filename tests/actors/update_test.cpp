// The per-frame update: selection marker, delayed objects, the fly-back follow and the
// state queries.
#include "engine/Time.h"
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

// Replaces the marker effect with a flag, so marker tests need no effect manager or tables. One
// jumping flag answers both jump queries, which lets a test enter a jump without launching one.
class MarkedMonster : public Monster {
 public:
  bool marker = false;
  bool jumping = false;
  void createSelectedEffect() override { marker = true; }
  void destorySelectedEffect() override { marker = false; }
  bool FlyModelFollowPos() override { return jumping; }
  bool IsJumping() override { return jumping; }
};

class Updates : public ActorFixture {
 protected:
  // Returns a raw pointer although the local reference ends here; the actor stays alive because it
  // was filed with ActorMgr.
  MarkedMonster* Marked(uint32_t id) {
    Ref<MarkedMonster> m = MakeRef<MarkedMonster>();
    m->Init(ActorType::eMonster, id, 1, 0);
    ActorMgr::AddActor(m.Get());
    return m.Get();
  }
  // A fly-back model one unit behind the actor, hung under the fly root.
  static void GiveFlyBack(CustomActor* a) {
    a->flyBackData = std::make_unique<FlyBackData>();
    a->flyBackData->PosZ = -1;
    Ref<GameObject> fly = GameObject::Create("fly");
    // False keeps the local position unchanged under the fly root. The tests set local positions
    // and read world ones, so they rely on the root adding no offset.
    fly->transform()->SetParent(CustomActor::FlyRootTf(), false);
    a->flyBackModel = fly;
    a->flyBackModelTf = fly->transform();
  }
};

TEST_F(Updates, SelectedTargetLosesItsMarkerWhenHiddenOrDead) {
  MarkedMonster* a = Marked(5);
  ActorMgr::SelectedTarget = 5;
  Frame();
  EXPECT_TRUE(a->marker);
  a->SetVisible(false);
  // Written again after each visibility change, so the frame meets a selected actor whatever
  // SetVisible did to the selection. Before the death check it is left alone.
  ActorMgr::SelectedTarget = 5;
  Frame();
  EXPECT_FALSE(a->marker);
  a->SetVisible(true);
  ActorMgr::SelectedTarget = 5;
  Frame();
  EXPECT_TRUE(a->marker);
  a->battleModule->IsDie = true;
  Frame();
  EXPECT_FALSE(a->marker);
}

// The 0.15 s object outlives the first frame and goes in the second, while the 5 s one must stay
// in the list untouched.
TEST_F(Updates, OnlyTheDueDelayedObjectGoes) {
  Monster* a = Make(1);
  Ref<GameObject> soon = GameObject::Create("soon"), later = GameObject::Create("later");
  a->AddDelayDestroy(soon.Get(), 0.15f);
  a->AddDelayDestroy(later.Get(), 5.0f);
  Frame();
  EXPECT_TRUE(Alive(soon));
  Frame();
  EXPECT_FALSE(Alive(soon));
  EXPECT_TRUE(Alive(later));
  ASSERT_EQ(a->delayDestroyObjects.size(), 1u);
  EXPECT_EQ(a->delayDestroyObjects[0].Object, later);
  // One destroyed elsewhere leaves the list at its time without harm.
  EngineObject::Destroy(later.Get());
  // A time of 0 is already past, so the next frame handles this entry, whose object no longer
  // exists, and must still remove it.
  a->delayDestroyObjects[0].DestroyTime = 0;
  Frame();
  EXPECT_TRUE(a->delayDestroyObjects.empty());
}

// Three phases by distance: 0.005 off the goal is closed at once; one unit off first starts a rest
// in which the model stays put; after the rest it eases toward the goal.
TEST_F(Updates, FlyBackModelSnapsRestsThenEases) {
  MarkedMonster* a = Marked(1);
  GiveFlyBack(a);
  Vector3 goal = a->FlyBackPosition();
  a->flyBackModelTf->SetLocalPosition(goal + Vector3(0.005f, 0, 0));
  Frame();
  EXPECT_NEAR(Vector3::Distance(a->flyBackModelTf->position(), goal), 0, 1e-6);

  Vector3 away = goal + Vector3(1, 0, 0);
  a->flyBackModelTf->SetLocalPosition(away);
  Frame();  // the rest starts
  // Non-zero while the model rests or eases, and 0 once it has arrived. It keeps the moment the
  // rest began, so it must not change during the easing.
  float rest = a->flyUpdateCheckTime;
  EXPECT_GT(rest, 0);
  Engine::Frame(0.15f);
  EXPECT_NEAR(Vector3::Distance(a->flyBackModelTf->position(), away), 0, 1e-6);
  Engine::Frame(0.1f);  // 0.25 s after the rest began: one smoothing step
  float v = 0;
  // The expected value is a single step from zero velocity with a smooth time of 0.6 and this
  // frame's 0.1 s. It matches only if no easing ran at 0.15 s, so the rest ends between 0.15 and
  // 0.25 s.
  float want = Mathf::SmoothDamp(away.x, goal.x, v, 0.6f, std::numeric_limits<float>::infinity(), 0.1f);
  EXPECT_NEAR(a->flyBackModelTf->position().x, want, 1e-4);
  EXPECT_LT(a->flyBackModelTf->position().x, away.x);
  EXPECT_EQ(a->flyUpdateCheckTime, rest);
  // The limit of 200 frames keeps the test from hanging if the model never arrives.
  for (int i = 0; i < 200 && a->flyUpdateCheckTime != 0; ++i) Frame();
  EXPECT_EQ(a->flyUpdateCheckTime, 0);
  EXPECT_NEAR(Vector3::Distance(a->flyBackModelTf->position(), goal), 0, 1e-6);

  // During a jump the model is at its goal every frame.
  a->jumping = true;
  for (int i = 0; i < 3; ++i) {
    // One unit away would start a rest outside a jump; here the same frame has to bring the model
    // back.
    a->flyBackModelTf->SetLocalPosition(goal + Vector3(0, 0, 1));
    Frame();
    EXPECT_NEAR(Vector3::Distance(a->flyBackModelTf->position(), goal), 0, 1e-6);
  }
}

// Death, a jump, the cannot-move state, or a posture with flag 0 each block movement alone. A
// posture with flag 1 allows moving while still counting as an attack, so the two answers are
// independent.
TEST_F(Updates, CanMoveAndAttackingFollowTheBattleModule) {
  MarkedMonster* a = Marked(1);
  BattleModule* b = a->battleModule.Get();
  Frame();
  auto posture = [](uint8_t flag) {
    SkillPostureLevel p;
    p.Time = 1;
    p.Flag = flag;
    p.ActionId = 1;
    return p;
  };
  struct Case {
    bool dead, jumping, cantMove;
    std::optional<SkillPostureLevel> posture;
    int waiting;  // postures queued with none playing
    bool canMove, attacking;
  } cases[] = {
      {false, false, false, std::nullopt, 0, true, false},
      {true, false, false, std::nullopt, 0, false, false},
      {false, true, false, std::nullopt, 0, false, false},
      {false, false, true, std::nullopt, 0, false, false},
      {false, false, false, posture(0), 0, false, true},
      {false, false, false, posture(1), 0, true, true},
      {false, false, false, std::nullopt, 2, false, true},
  };
  for (const Case& c : cases) {
    b->IsDie = c.dead;
    a->jumping = c.jumping;
    // All cases share one battle module, so the previous case's attack and states are cleared
    // before the next is set up.
    b->StopAttack();
    b->ClearState();
    if (c.cantMove) b->AddState(BattleState::eCanNotMove);
    if (c.posture) b->StartAttack(*c.posture, Vector3(), 0, 1);
    if (c.waiting) {
      // Starts two postures and then breaks the one playing. What is still queued counts as
      // attacking and blocks movement, so the gap between two postures doesn't free the actor.
      b->StartAttack(std::vector<SkillPostureLevel>(static_cast<size_t>(c.waiting), posture(0)), Vector3(), 0, 1);
      b->BreakPosture();
    }
    EXPECT_EQ(a->CanMove(), c.canMove) << c.dead << c.jumping << c.cantMove << c.waiting;
    EXPECT_EQ(a->IsAttacking(), c.attacking);
    EXPECT_EQ(a->IsDead(), c.dead);
  }
}

// Membership comes in three ways: being the local player's id, being owned by it, or having it as
// GroupId. The fourth actor has none of these.
TEST_F(Updates, LocalPlayerGroupAndDescriptions) {
  ActorMgr::localPlayerId = 100;
  Monster* self = Make(100);
  Monster* pet = Make(2);
  pet->UpdateActorDesc(CustomActor::DescType::eOwnerGlobalId, 100);
  Monster* grouped = Make(3);
  grouped->GroupId = 100;
  Monster* other = Make(4);
  other->ownGlobalId = 7;
  // Type 2 is not the owner description, so the 100 must not reach ownGlobalId, which stays 7 and
  // keeps the actor outside the group.
  other->UpdateActorDesc(static_cast<CustomActor::DescType>(2), 100);
  EXPECT_TRUE(self->IsLocalPlayerGroup());
  EXPECT_TRUE(pet->IsLocalPlayerGroup());
  EXPECT_TRUE(grouped->IsLocalPlayerGroup());
  EXPECT_FALSE(other->IsLocalPlayerGroup());
  EXPECT_EQ(other->ownGlobalId, 7u);
  EXPECT_EQ(self->GetEffectQualityLevel(), QualityLevels::None);
  EXPECT_EQ(other->GetEffectQualityLevel(), QualityLevels::Low);
}

}  // namespace
