// What the three area searches find over one fixed crowd: monsters, players and pets of
// three camps, with the dead, the invincible, super-body and rigid among them, searched by a
// monster, a player and the local player with each filter. The answers are written out, so
// a faster search that finds anything else, or in another order, fails here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "actors/MonsterData.h"
#include "skills/FightUtil.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using F = FightFilterType;

class TargetSearch : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    auto* attr = DataManager::attrDataProvider;
    ASSERT_TRUE(attr);
    // Camps 1..3: each an enemy of the next, a friend of itself; 3 and 1 are at peace.
    using C = CampInfo;
    const C table[4][4] = {{C::Peace, C::Peace, C::Peace, C::Peace},
                           {C::Peace, C::Friend, C::Enemy, C::Peace},
                           {C::Peace, C::Enemy, C::Friend, C::Enemy},
                           {C::Peace, C::Peace, C::Enemy, C::Friend}};
    for (uint8_t a = 0; a < 4; ++a)
      for (uint8_t b = 0; b < 4; ++b) attr->campInfo[AttrDataProvider::GetCampKey(a, b)] = table[a][b];
    // Some monster rows are super-body or invincible.
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i & 1) rows[i].flag |= 1u << MonsterInfo::eSuperBody;
      if (i & 2) rows[i].flag |= 1u << MonsterInfo::eInvicibility;
    }
    local = AddLocal(1, Vector3(0.5f, 0, -0.5f));
    local->SetCampId(CampDefine::Player);
    // 60 actors on a jittered grid of 8 by 8 around the origin, 1.5 apart.
    for (uint32_t k = 0; k < 60; ++k) {
      const uint32_t id = 10 + k;
      const Vector3 at((static_cast<float>(k % 8) - 3.5f) * 1.5f + static_cast<float>((k * 37) % 7) * 0.1f, 0,
                       (static_cast<float>(k / 8) - 3.5f) * 1.5f - static_cast<float>((k * 53) % 5) * 0.1f);
      CustomActor* a = nullptr;
      if (k % 5 == 3) {
        auto* p = Add<Player>(id, ActorType::ePlayer, at);
        p->SetTeamIdValue(k % 2 ? 7 : 0);
        a = p;
      } else if (k % 5 == 4) {
        a = Add<Pet>(id, ActorType::ePet, at);
        a->ownGlobalId = k % 10 == 4 ? 13 : 1;  // a player's pet, or the local player's
      } else {
        auto* m = Add(id, ActorType::eMonster, at);
        const size_t row = (id % 9 == 4 ? 1 : 0) | (id % 23 == 5 ? 2 : 0);
        if (row != 0) m->monsterInfo = &rows[row];
        a = m;
      }
      a->SetCampId(static_cast<CampDefine>(1 + k % 3));
      BattleModule* b = a->battleModule.Get();
      b->SetCurrentHp(static_cast<int64_t>(100 - (k * 29) % 97), 100);
      if (k % 7 == 6) b->OnDie(0, true);
      if (k % 11 == 2) b->AddState(BattleState::eInvincible);
      if (k % 13 == 1) b->AddState(BattleState::eSuperBody);
      if (k % 17 == 3) b->AddState(BattleState::eRigidBody);
      a->TF->SetRotation(Quaternion::Euler(0, static_cast<float>(k * 41 % 360), 0));
    }
    // The casters: a monster, a player in team 7, the local player (in camp 1, it judges by the
    // player rule: of the three camps only camp 2 is its enemy).
    ActorMgr::GetActor(13)->SetCampId(CampDefine::Player);
    static_cast<Player*>(ActorMgr::GetActor(13))->SetTeamIdValue(7);
  }

 public:
  struct Case {
    uint32_t caster;
    uint8_t shape;  // 1 rectangle, 2 circle, 3 sector
    float v3, v4;
    uint32_t filter;
    uint8_t count = 0;
    float facing = 0;  // degrees about y
    float ahead = 0;   // centre offset along the caster's facing
    uint32_t target = 0;
    std::vector<uint32_t> want;
  };

 protected:
  std::vector<uint32_t> Search(const Case& c) {
    CustomActor* caster = ActorMgr::GetActor(c.caster);
    if (!caster) return {};
    caster->TF->SetRotation(Quaternion::Euler(0, c.facing, 0));
    SkillTimePoint p;
    p.RangeType = c.shape;
    p.RangeValue3 = c.v3;
    p.RangeValue4 = c.v4;
    p.RangeValue2 = c.ahead;
    p.Filter = c.filter;
    FightUtil::Targets out;
    FightUtil::GetSkillTarget(nullptr, caster, &p, out, c.count, c.target, Vector3());
    std::vector<uint32_t> ids;
    for (auto* a : out) ids.push_back(a->globalId());
    return ids;
  }

  static std::string Show(const std::vector<uint32_t>& ids) {
    std::string s = "{";
    for (uint32_t id : ids) s += (s.size() > 1 ? ", " : "") + std::to_string(id);
    return s + "}";
  }

  void ExpectEveryCase();

  Fighter<LocalPlayer>* local = nullptr;
  // Monster rows by flags: super-body (1), invincible (2), both (3).
  std::array<MonsterInfo, 4> rows{};
};

// The cases and their answers over the crowd.
std::vector<TargetSearch::Case> Cases();

void TargetSearch::ExpectEveryCase() {
  for (const Case& c : Cases())
    EXPECT_EQ(Show(Search(c)), Show(c.want)) << "caster " << c.caster << " shape " << +c.shape << " " << c.v3 << "x"
                                             << c.v4 << " filter " << c.filter << " count " << +c.count;
}

TEST_F(TargetSearch, EveryShapeFindsTheSameActorsInTheSameOrder) {
  ExpectEveryCase();
}

// Roots hung under another parent, among roots read four at a time, are searched at their
// world positions: every answer stays the same.
TEST_F(TargetSearch, RootsUnderAnotherParentAreFoundWhereTheyStand) {
  Ref<GameObject> holder = GameObject::Create("holder");
  holder->transform()->SetPosition(Vector3(2, 0, 1));
  for (uint32_t id : {11u, 18u, 23u, 26u, 35u, 44u, 50u, 62u})
    if (CustomActor* a = ActorMgr::GetActor(id)) a->TF->SetParent(holder->transform(), true);
  ExpectEveryCase();
}

// Between searches the crowd moves: a search sees each actor where it stands now, and one
// limited by a count takes the first in the registry's order, whatever their places.
TEST_F(TargetSearch, SearchesSeeTheCrowdWhereItStandsAndKeepTheRegistryOrder) {
  CustomActor* caster = ActorMgr::GetActor(10);
  const Vector3 at = caster->GetPositon();
  constexpr uint32_t Foes = F::Enemy | F::SuperBody;
  auto near = [&](uint8_t shape, uint8_t count) {
    Case c;
    c.caster = 10;
    c.shape = shape;
    c.v3 = 0.6f;
    c.v4 = 360;
    c.filter = Foes;
    c.count = count;
    return Search(c);
  };
  ActorMgr::GetActor(11)->SetPosition(Vector3(50, 0, 50));
  ActorMgr::GetActor(26)->SetPosition(Vector3(60, 0, 60));
  const std::vector<uint32_t> before = near(2, 0);
  EXPECT_EQ(before, near(3, 0));
  for (uint32_t id : before) EXPECT_NE(id, 26u);
  // 26 steps in west of the caster, 11 east of it: both found, 11 first.
  ActorMgr::GetActor(26)->SetPosition(Vector3(at.x - 0.3f, 0, at.z));
  ActorMgr::GetActor(11)->SetPosition(Vector3(at.x + 0.3f, 0, at.z));
  for (uint8_t shape : {2, 3}) {
    std::vector<uint32_t> now = near(shape, 0);
    ASSERT_GE(now.size(), 2u) << +shape;
    EXPECT_EQ(now.front(), 11u) << +shape;
    EXPECT_EQ(now[1], 26u) << +shape;
    EXPECT_EQ(near(shape, 1), std::vector<uint32_t>{11}) << +shape;
  }
  // Out again, and an actor that joins the registry inside the area is found.
  ActorMgr::GetActor(26)->SetPosition(Vector3(70, 0, 70));
  ActorMgr::GetActor(11)->SetPosition(Vector3(80, 0, 80));
  EXPECT_EQ(near(2, 0), before);
  CustomActor* late = Add(90, ActorType::eMonster, Vector3(at.x, 0, at.z + 0.2f));
  late->SetCampId(CampDefine::Player);
  std::vector<uint32_t> joined = near(2, 0);
  EXPECT_EQ(joined.size(), before.size() + 1);
  EXPECT_EQ(joined.back(), 90u);
}

std::vector<TargetSearch::Case> Cases() {
  constexpr uint32_t M = 10, P = 13, L = 1;
  constexpr uint32_t Foes = F::Enemy | F::SuperBody, All = F::Enemy | F::SuperBody | F::RigidBody;
  using Case = TargetSearch::Case;
  const Case cases[] = {
      // rectangles: half-width v3 across, half-length v4 along the facing
      {M, 1, 2, 4, Foes, 0, 0, 0, 0, {11, 18, 26}},
      {M, 1, 2, 4, F::Enemy, 0, 0, 0, 0, {26}},
      {M, 1, 3, 5, All, 0, 35, 2, 0, {11, 18, 20, 26, 27, 28, 35, 36, 38, 43}},
      {M, 1, 1.5f, 6, All | F::Death, 5, 90, 0, 0, {11, 13, 18, 21}},
      {P, 1, 2, 4, Foes, 0, 0, 0, 0, {20}},
      {P, 1, 4, 4, F::Friend | F::SuperBody, 0, 200, 0, 0, {22, 28, 31}},
      {L, 1, 3, 3, All, 0, 0, 0, 0, {38, 47, 53}},
      {L,
       1,
       6,
       6,
       F::Friend | F::SuperBody | F::Death,
       0,
       0,
       0,
       0,
       {10, 16, 22, 25, 28, 31, 37, 40, 43, 46, 52, 55, 58, 61}},
      // circles: radius v3
      {M, 2, 3, 0, Foes, 0, 0, 0, 0, {11, 18, 26}},
      {M, 2, 4, 0, F::Enemy | F::HpPercentMin, 0, 0, 0, 0, {20}},
      {M, 2, 5, 0, All, 4, 0, 0, 27, {27, 11, 18, 20}},
      {P, 2, 4, 0, Foes, 0, 0, 0, 0, {11, 20}},
      {P, 2, 5, 0, F::Friend | F::SuperBody | F::RigidBody, 0, 0, 0, 0, {22, 28, 31}},
      {P, 2, 4, 0, Foes | F::HpPercentMax, 0, 10, 2.5f, 0, {38}},
      {L, 2, 4, 0, All, 0, 0, 0, 0, {20, 32, 38, 47, 48, 53}},
      {L, 2, 9, 0, F::Self | F::Friend | F::SuperBody, 0, 0, 0, 0, {1, 10, 22, 25, 28, 31, 40, 43, 46, 52, 55, 61}},
      // sectors: radius v3, opening v4 degrees
      {M, 3, 5, 90, Foes, 0, 0, 0, 0, {18, 26, 27, 35}},
      {M, 3, 6, 200, All, 0, 300, 0, 0, {18, 26, 27, 35, 36, 42, 43}},
      {P, 3, 6, 60, Foes, 0, 15, 0, 0, {38}},
      {P, 3, 6, 120, F::Friend | F::SuperBody, 3, 330, 0, 0, {1, 10, 28}},
      {L, 3, 5, 90, All, 0, 0, 0, 0, {53, 62, 63}},
      {L, 3, 7, 360, All | F::Death, 0, 10, 0, 0, {11, 17, 18, 20, 26, 32, 33, 35, 38, 41, 47, 48, 50, 53, 62, 63, 68}},
  };
  return std::vector<TargetSearch::Case>(std::begin(cases), std::end(cases));
}

}  // namespace
