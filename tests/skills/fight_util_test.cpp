// Target geometry and the rules of who a hit may reach.
#include <gtest/gtest.h>

#include <cmath>

#include "skills/FightUtil.h"
#include "net/LogicManager.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using F = FightFilterType;

// Asks for another search from inside a search's per-actor step.
class Nested : public Monster {
 public:
  // The outer search asks this for each candidate it weighs under the enemy rule. The nested call
  // runs while inner is still set, so a nested search that was let through would come back here
  // and recurse without end.
  bool CanAttack(CustomActor* target, bool check) override {
    if (inner) {
      FightUtil::Targets found{this};
      FightUtil::GetSkillTarget(nullptr, this, inner, found, 0, 0, Vector3());
      innerFound = found.size();
    }
    return Monster::CanAttack(target, check);
  }
  const SkillTimePoint* inner = nullptr;
  // Starts at a count no search in these tests can reach, so a later 0 proves that the nested
  // search was tried and came back empty.
  size_t innerFound = 99;
};

class Geometry : public BattleFixture {
 protected:
  // The meaning of v3 and v4 depends on the type. For 2, v3 is the radius; for 3, v3 is the radius
  // and v4 the full opening in degrees; for 1, they are half the width and half the length.
  static SkillTimePoint Area(uint8_t type, float v3, float v4 = 0, uint32_t filter = 0) {
    SkillTimePoint p;
    p.RangeType = type;
    p.RangeValue3 = v3;
    p.RangeValue4 = v4;
    p.Filter = filter;
    return p;
  }
  // Keeps the order of the search, because several tests check which target comes first as well as
  // who was found.
  static std::vector<uint32_t> Ids(const FightUtil::Targets& t) {
    std::vector<uint32_t> out;
    for (auto* a : t) out.push_back(a->globalId());
    return out;
  }
};

TEST_F(Geometry, CheckTargetFiltersAndSteps) {
  auto* caster = Add(1);
  auto* enemy = Add(2);
  auto* dead = Add(3);
  dead->battleModule->OnDie(0, true);
  auto* invincible = Add(4);
  invincible->battleModule->AddState(BattleState::eInvincible);
  auto* pet = Add<Pet>(5, ActorType::ePet);
  // Ties the pet to the caster by id. The Owner row of the table depends on this link.
  caster->ownGlobalId = 5;
  auto* player = Add<Player>(6, ActorType::ePlayer);
  auto* rigid = Add(7);
  rigid->battleModule->AddState(BattleState::eRigidBody);
  struct Case {
    uint32_t filter;
    CustomActor* target;
    bool want;
  } cases[] = {
      {0, enemy, false},
      {F::Enemy, enemy, true},
      {F::Friend, enemy, false},
      {F::Enemy, invincible, false},
      {F::Enemy | F::Death, invincible, false},
      {F::Enemy, dead, false},
      // The enemy rule asks CanAttack with its state check, which refuses the dead.
      {F::Enemy | F::Death, dead, false},
      {F::Self | F::Death, dead, false},
      {F::Enemy, caster, false},
      {F::Self, caster, true},
      {F::Enemy, pet, false},
      {F::Owner, pet, true},
      // Players are always super-body (kept): a filter without SuperBody never picks them.
      {F::Enemy, player, false},
      {F::Enemy | F::SuperBody, player, true},
      {F::Enemy, rigid, false},
      {F::Enemy | F::RigidBody, rigid, true},
  };
  // The message prints the filter and the target's id, which together point to the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(FightUtil::CheckTarget(c.filter, caster, c.target), c.want) << c.filter << " " << c.target->globalId();
}

// A state refuses a hit while any of its holders is left: counted adds and removes, a timed
// holder running out, and the whole set cleared.
TEST_F(Geometry, HeldStatesRefuseUntilTheirLastHolderGoes) {
  auto* caster = Add(1);
  auto* target = Add(2);
  BattleModule* b = target->battleModule.Get();
  auto takes = [&] { return FightUtil::CheckTarget(F::Enemy, caster, target); };
  // Two holders of the same state: the first removal leaves one, so the target must still refuse
  // the hit.
  b->AddState(BattleState::eInvincible);
  b->AddState(BattleState::eInvincible);
  b->RemoveState(BattleState::eInvincible);
  EXPECT_FALSE(takes());
  b->RemoveState(BattleState::eInvincible);
  EXPECT_TRUE(takes());
  // The count must not fall below zero here. If it went to -1, the next add would only bring it
  // back to 0 and the state would not hold.
  b->RemoveState(BattleState::eInvincible);  // no holder left: stays free
  b->AddState(BattleState::eInvincible);
  EXPECT_FALSE(takes());
  b->ClearState();
  EXPECT_TRUE(takes());
  // A plain enemy filter refuses a super-body target, while adding SuperBody to the filter takes
  // it. The wait of 0.6 s outlasts the 0.5 s holder, so the plain filter works again without any
  // explicit removal.
  b->SetTimeLimitState(BattleState::eSuperBody, 0.5f);
  EXPECT_FALSE(takes());
  EXPECT_TRUE(FightUtil::CheckTarget(F::Enemy | F::SuperBody, caster, target));
  Wait(0.6f);
  EXPECT_TRUE(takes());
}

TEST_F(Geometry, FilterZeroMeansEnemiesAndSelfMeansTheCaster) {
  auto* caster = Add(1);
  Add(2, ActorType::eMonster, Vector3(1, 0, 0));
  auto circle = Area(2, 5);
  EXPECT_EQ(FightUtil::GetTargetFilter(&circle), F::Enemy);
  // The same list serves both searches. The second must replace what the first left, or 2 would
  // still be in it next to 1.
  FightUtil::Targets out;
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 0, 0, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{2}));
  auto self = Area(2, 5, 0, F::Self);
  EXPECT_EQ(FightUtil::GetTargetFilter(&self), F::Self);
  FightUtil::GetSkillTarget(nullptr, caster, &self, out, 0, 0, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{1}));
}

TEST_F(Geometry, ExplicitTargetFirstAndAloneAtCountOne) {
  auto* caster = Add(1);
  Add(2, ActorType::eMonster, Vector3(1, 0, 0));
  Add(3, ActorType::eMonster, Vector3(2, 0, 0));
  auto circle = Area(2, 5);
  FightUtil::Targets out;
  // The number after the list is the most targets wanted, with 0 for no limit, and the next one is
  // the id of the explicit target. With a limit of 1, target 3 fills the only place although 2 is
  // nearer.
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 1, 3, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{3}));
  // Without a limit the explicit target leads and the rest follow. It must not be listed a second
  // time when the search meets it again.
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 0, 3, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{3, 2}));
  // Out of the area, the explicit target is not taken.
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 0, 99, Vector3());
  // No actor with id 99 is filed here, so the list is the one a search without an explicit target
  // gives.
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{2, 3}));
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 2, 0, Vector3());
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(Geometry, LowestHitPointsKeepsTheFirstOfATie) {
  auto* caster = Add(1);
  // The ids are 2, 3 and 4, at 80, 30 and 30 of 100 points. The minimum is shared by 3 and 4, and
  // the one met first stays, so a later equal share must not replace it.
  const int64_t hp[] = {80, 30, 30};
  for (uint32_t k = 0; k < 3; ++k) {
    auto* m = Add(2 + k, ActorType::eMonster, Vector3(1.0f + k, 0, 0));
    m->battleModule->SetCurrentHp(hp[k], 100);
  }
  auto low = Area(2, 9, 0, F::Enemy | F::HpPercentMin);
  FightUtil::Targets out;
  FightUtil::GetSkillTarget(nullptr, caster, &low, out, 0, 0, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{3}));
  // Like the minimum, the maximum filter narrows the result to a single target.
  auto high = Area(2, 9, 0, F::Enemy | F::HpPercentMax);
  FightUtil::GetSkillTarget(nullptr, caster, &high, out, 0, 0, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{2}));
}

TEST_F(Geometry, AreaShapes) {
  auto* caster = Add(1);
  // Angles start at +z and grow towards +x, as the caster's yaw does. For example, 44 degrees at 4
  // gives about x 2.78, z 2.88.
  auto at = [](float deg, float r) {
    const double a = deg * M_PI / 180;
    return Vector3(static_cast<float>(r * std::sin(a)), 0, static_cast<float>(r * std::cos(a)));
  };
  // An opening of 90 reaches 45 degrees to each side, hence 44 in and 46 out. Height does not
  // count: (1.4, 7, 1.4) lies 1.98 from the centre on the ground and is inside a radius of 2,
  // while (1.5, 0, 1.5) lies 2.12 away. A type with no shape, such as 9, reaches nobody.
  struct Case {
    SkillTimePoint area;
    Vector3 point;
    bool in;
  } cases[] = {
      {Area(3, 5, 90), at(44, 4), true},
      {Area(3, 5, 90), at(46, 4), false},
      {Area(3, 5, 90), at(-44, 4), true},
      {Area(3, 5, 90), at(0, 5.1f), false},
      {Area(1, 1, 3), Vector3(0.9f, 0, 2.9f), true},
      {Area(1, 1, 3), Vector3(1.1f, 0, 2.9f), false},
      {Area(1, 1, 3), Vector3(-0.9f, 0, -2.9f), true},
      {Area(1, 1, 3), Vector3(0, 0, 3.1f), false},
      {Area(2, 2), Vector3(1.4f, 7, 1.4f), true},
      {Area(2, 2), Vector3(1.5f, 0, 1.5f), false},
      {Area(9, 2), Vector3(0, 0, 0.5f), false},
  };
  auto* target = Add(2);
  for (const auto& c : cases) {
    target->TF->SetPosition(c.point);
    FightUtil::Targets out;
    FightUtil::GetSkillTarget(nullptr, caster, &c.area, out, 0, 0, Vector3());
    // The unary plus widens the 8-bit type to int, so that it prints as a number and not as a
    // character.
    EXPECT_EQ(!out.empty(), c.in) << +c.area.RangeType << " " << c.point.x << "," << c.point.z;
    // The check of a single target must give the same answer as the search, for the same area and
    // centre.
    EXPECT_EQ(FightUtil::CheckTargetInRange(caster, target, caster->GetPositon(), &c.area), c.in);
  }
}

// The searches walk a flat list of the registry: it must follow filings, removals and
// roots that leave it, and measure world positions wherever an actor's root hangs.
TEST_F(Geometry, AreaSearchSeesTheRegistryAsItIsNow) {
  auto* caster = Add(1, ActorType::eMonster, Vector3(0, 0, 30));
  SkillTimePoint circle = Area(2, 2);
  circle.TargetCenter = 1;  // around the origin, wherever the caster stands
  auto found = [&] {
    FightUtil::Targets out;
    FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 0, 0, Vector3());
    return Ids(out);
  };
  using List = std::vector<uint32_t>;
  auto* a = Add(2, ActorType::eMonster, Vector3(1, 0, 0));
  EXPECT_EQ(found(), List{2});
  Ref<GameObject> holder = GameObject::Create("holder");
  holder->transform()->SetPosition(Vector3(10, 0, 0));
  a->TF->SetParent(holder->transform(), false);  // hung by a script: (11, 0, 0) in the world
  EXPECT_EQ(found(), List{});
  // With false, the local position (1, 0, 0) is kept through both changes of parent, so under the
  // root the actor is back in reach.
  a->TF->SetParent(ActorMgr::GetRoot()->transform(), false);
  EXPECT_EQ(found(), List{2});
  // The actor now stands at (1, 0, 5), about 5.1 from the origin and outside the radius of 2,
  // though its own local position never changed.
  ActorMgr::GetRoot()->transform()->SetPosition(Vector3(0, 0, 5));  // every actor 5 along z
  EXPECT_EQ(found(), List{});
  // The root goes back first, so the actor added below at (0, 0, 1) really stands 1 from the
  // centre.
  ActorMgr::GetRoot()->transform()->SetPosition(Vector3());
  ActorMgr::RemoveActor(2);
  EXPECT_EQ(found(), List{});
  auto* b = Add(3, ActorType::eMonster, Vector3(0, 0, 1));
  EXPECT_EQ(found(), List{3});
  // Letting the root go while filed: the search asks the actor, not the gone transform.
  b->DestroyGameObject();
  // Neither answer is fixed here; the search only has to agree with the single check on the same
  // actor.
  EXPECT_EQ(found().size(), FightUtil::CheckTargetInRange(caster, b, Vector3(), &circle) ? 1u : 0u);
  EngineObject::DestroyImmediate(holder.Get());
}

// The sector search decides most points without the exact test; its answers must be the
// exact test's everywhere, edges and openings beyond 180 degrees included.
TEST_F(Geometry, SectorSearchAnswersAsTheExactTest) {
  auto* caster = Add(1);
  caster->TF->SetRotation(Quaternion::Euler(Vector3(0, 30, 0)));
  auto* target = Add(2);
  const Vector3 dir = caster->GetRotation() * Vector3::forward();
  for (float opening : {30.0f, 90.0f, 179.9f, 180.0f, 270.0f, 360.0f}) {
    const SkillTimePoint sector = Area(3, 5, opening);
    // The cosine of half the opening. At 90 it is about 0.71; at 270 it is about -0.71, so a
    // negative limit is valid and means more than a half circle.
    const double cosTheta = std::cos(static_cast<double>(opening) / 2.0 * M_PI / 180.0);
    for (int k = 0; k < 720; ++k) {
      // Rings just inside, on and just beyond the radius, and points on the edges of the opening.
      const float r = k % 3 == 0 ? 4.9999f : k % 3 == 1 ? 5.0f : 2.5f;
      // Each angle is used for three values of k, one per radius, in 240 steps of 1.5 degrees
      // around the full turn. With the caster at 30 degrees, an opening of 90 has its edges at -15
      // and 75, both on this grid. Odd k is nudged by 1e-7 radians to land a hair past the edge.
      const double a = (k / 3) * 1.5 * M_PI / 180.0 + (k % 2 ? 1e-7 : 0);
      const Vector3 p(static_cast<float>(r * std::sin(a)), 0, static_cast<float>(r * std::cos(a)));
      target->TF->SetPosition(p);
      FightUtil::Targets out;
      FightUtil::GetSkillTarget(nullptr, caster, &sector, out, 0, 0, Vector3());
      ASSERT_EQ(!out.empty(), FightUtil::TestSector(dir, Vector3(), p, 5, cosTheta))
          << opening << " at " << p.x << "," << p.z;
    }
  }
}

TEST_F(Geometry, CentreOffsetTurnsWithTheCaster) {
  auto* caster = Add(1);
  caster->TF->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
  Add(2, ActorType::eMonster, Vector3(4, 0, 0));
  auto circle = Area(2, 1);
  // Ahead is +x after the turn, so the centre is (4, 0, 0), right on the target. An offset that
  // ignored the rotation would put it at (0, 0, 4) and miss.
  circle.RangeValue2 = 4;  // 4 ahead
  FightUtil::Targets out;
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 0, 0, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{2}));
  // Centred on the cast's target position instead.
  circle.RangeValue2 = 0;
  // The last argument of the search is now the centre. The target is 0.5 from it, within the
  // radius of 1, but 4 from the caster.
  circle.TargetCenter = 1;
  FightUtil::GetSkillTarget(nullptr, caster, &circle, out, 0, 0, Vector3(4, 0, 0.5f));
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{2}));
}

TEST_F(Geometry, BoxAndPlaneTests) {
  // The box covers x 0 to 2 and z -1 to 3 around its centre (1, 0, 1). The inner point is 0.1
  // short of both far sides, and the outer one is 0.1 past the x side.
  FightUtil::LogicOrientedBox box(Vector3(1, 0, 1), Vector3(2, 0, 1), Vector3(0, 0, 3));
  EXPECT_FLOAT_EQ(box.Axis[0].z, 1);
  EXPECT_FLOAT_EQ(box.Axis[1].x, 1);
  auto v = box.GetVertices();
  EXPECT_FLOAT_EQ(v[0].x, 0);
  EXPECT_FLOAT_EQ(v[0].z, -1);
  EXPECT_FLOAT_EQ(v[3].x, 2);
  EXPECT_FLOAT_EQ(v[3].z, 3);
  EXPECT_TRUE(box.InContainer(Vector3(1.9f, 0, 2.9f)));
  EXPECT_FALSE(box.InContainer(Vector3(2.1f, 0, 1)));
  const Vector3 a(0, 0, 0), b(0, 0, 2), c(2, 0, 2), d(2, 0, 0);
  EXPECT_TRUE(FightUtil::TestTriangle(a, b, c, Vector3(0.5f, 0, 1)));
  // The triangle is the half of the square where z is at least x, so this point lies across the
  // diagonal. In the next check all corners coincide, and even the corner itself counts as
  // outside.
  EXPECT_FALSE(FightUtil::TestTriangle(a, b, c, Vector3(1.5f, 0, 0.5f)));
  EXPECT_FALSE(FightUtil::TestTriangle(a, a, a, a));
  EXPECT_TRUE(FightUtil::TestRectangle(a, b, c, d, Vector3(1, 0, 1)));
  EXPECT_FALSE(FightUtil::TestRectangle(a, b, c, d, Vector3(3, 0, 1)));
  auto* caster = Add(1);
  // On the ground this is a 3-4-5 triangle, so the distance is exactly 5: the limit is included
  // and the height of 9 ignored.
  EXPECT_TRUE(FightUtil::CheckInRange(caster, Vector3(3, 9, 4), 5));
  EXPECT_FALSE(FightUtil::CheckInRange(caster, Vector3(3, 0, 4.1f), 5));
}

TEST_F(Geometry, StraightMoveStopsBeforeABlockedCell) {
  auto plan = OvyraTest::FlatPlan(8, 8);
  plan.Block(2, 1);
  LogicManager::MateScene = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(LogicManager::MateScene);
  Vector3 end(3.2f, 5, 1.2f);
  // False tells that the end was moved. It is pulled back to x 1.5, z 0.5, short of the blocked
  // cell, while the height of 5 given by the caller is kept.
  EXPECT_FALSE(FightUtil::FixLineMovePoint(Vector3(0.2f, 0, 0.2f), end));
  EXPECT_FLOAT_EQ(end.x, 1.5f);
  EXPECT_FLOAT_EQ(end.z, 0.5f);
  EXPECT_FLOAT_EQ(end.y, 5);
  Vector3 free(3.2f, 0, 5.2f);
  EXPECT_TRUE(FightUtil::FixLineMovePoint(Vector3(0.2f, 0, 5.2f), free));
  EXPECT_FLOAT_EQ(free.x, 3.2f);
}

TEST_F(Geometry, ASearchInsideASearchIsRefused) {
  auto n = MakeRef<Nested>();
  n->Init(ActorType::eMonster, 1, 1, 0);
  ActorMgr::AddActor(n.Get());
  Add(2, ActorType::eMonster, Vector3(1, 0, 0));
  auto circle = Area(2, 5);
  n->inner = &circle;
  FightUtil::Targets out;
  // Weighing actor 2 triggers the nested search. It is refused and reported as a battle error, and
  // the outer search still delivers its own result.
  FightUtil::GetSkillTarget(nullptr, n.Get(), &circle, out, 0, 0, Vector3());
  EXPECT_EQ(Ids(out), (std::vector<uint32_t>{2}));
  EXPECT_EQ(n->innerFound, 0u);
  EXPECT_FALSE(BattleErrors().empty());
  // The state is free again once the search ended.
  n->inner = nullptr;
  FightUtil::GetSkillTarget(nullptr, n.Get(), &circle, out, 0, 0, Vector3());
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
