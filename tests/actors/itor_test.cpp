/*
 * Runs the actor queries around the fixture's local player and checks which actors they pick. The
 * cases file players, pets or monsters at chosen distances, call a query and compare pointers, ids
 * or visibility. UpdatePlayerVisibility reads the static limits of ActorMgr and leaves the spare
 * places in LeftViewPlayer, which drops below zero when there are more players than places.
 * SetActorCompareDisCache has to run before the calls that rely on the priority of players marked
 * as initially visible.
 */
#include "actor_fixture.h"
#include "actors/ActorItor.h"

namespace {

using namespace actor_fixture;

class Itor : public HuntingFixture {
 protected:
  Monster* Mon(uint32_t id) {
    Monster* m = Make(id);
    m->SetCampId(CampDefine::Monster);
    return m;
  }
  // initVisible marks a player that sorting puts ahead of the others while it stands within the
  // distance given to SetActorCompareDisCache.
  Player* At(uint32_t id, float x, bool initVisible = false) {
    Player* p = Make<Player>(id, ActorType::ePlayer);
    p->SetPosition(Vector3(x, 1, 0));
    p->SetbInitVisible(initVisible);
    return p;
  }
};

TEST_F(Itor, ShowLimitNearestFirst) {
  std::vector<Player*> ps;
  // Distances run from 1 to 15. With 10 places the first ten are shown, and 10 - 15 leaves -5, so
  // hidden players are counted too.
  for (uint32_t i = 0; i < 15; ++i) ps.push_back(At(10 + i, 1.0f + i));
  ActorMgr::MaxViewPlayer = 10;
  ActorItor::UpdatePlayerVisibility();
  EXPECT_EQ(ActorMgr::LeftViewPlayer, -5);
  for (size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i]->IsVisible(), i < 10) << i;
  ActorMgr::MaxViewPlayer = 0;
  ActorItor::UpdatePlayerVisibility();
  EXPECT_EQ(ActorMgr::LeftViewPlayer, -15);
  for (auto* p : ps) EXPECT_FALSE(p->IsVisible());
  EXPECT_TRUE(ActorItor::actorsForEach.empty());
}

TEST_F(Itor, KeptPlayerSortsFirstAndTeamIsExempt) {
  Player* kept = At(10, 15, true);
  Player* near = At(11, 5, false);
  Player* mate = At(12, 2, false);
  local->SetTeamId(7);
  mate->SetTeamIdValue(7);
  mate->SetVisible(false);
  ActorItor::SetActorCompareDisCache(20);
  EXPECT_FLOAT_EQ(ActorItor::nSqrMagnitudeDis, 400);
  ActorMgr::MaxViewPlayer = 1;
  // At 15 the marked player is inside the cached 20 (225 against 400) and takes the single place
  // from the one at 5. The teammate uses no place: 1 - 2 gives -1.
  ActorItor::UpdatePlayerVisibility();
  EXPECT_TRUE(kept->IsVisible());
  EXPECT_FALSE(near->IsVisible());
  EXPECT_TRUE(mate->IsVisible());
  EXPECT_EQ(ActorMgr::LeftViewPlayer, -1);
}

TEST_F(Itor, HidePetSparesTheLocalGroup) {
  Player* other = At(10, 3);
  auto* theirs = Make<Pet>(20, ActorType::ePet);
  theirs->SetOwnerGlobalId(other->globalId());
  auto* mine = Make<Pet>(21, ActorType::ePet);
  mine->SetOwnerGlobalId(1);
  ActorMgr::MaxViewPlayer = 10;
  ActorMgr::bHidePet = true;
  // Shown beforehand, so the check below tells that the update leaves this pet alone while it
  // hides the other.
  mine->SetVisible(true);
  ActorItor::UpdatePlayerVisibility();
  EXPECT_FALSE(theirs->IsVisible());
  EXPECT_TRUE(mine->IsVisible());
}

TEST_F(Itor, NextTargetReachKindsAndTurns) {
  Monster* m10 = Mon(30);
  m10->SetPosition(Vector3(10, 1, 0));
  Monster* far = Mon(31);
  far->SetPosition(Vector3(10.01f, 1, 0));
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 2), m10);  // kind 2 falls back to 0
  Monster* m3 = Mon(32);
  m3->SetPosition(Vector3(3, 1, 0));
  Monster* m6 = Mon(33);
  m6->SetPosition(Vector3(0, 1, 6));
  std::vector<CustomActor*> got;
  // The turns go by distance, 3, 6, 10, and then start again at 3; the monster at 10.01 is out of
  // reach.
  for (int i = 0; i < 4; ++i) got.push_back(ActorMgr::SwitchTarget(false, 0));
  EXPECT_EQ(got, (std::vector<CustomActor*>{m3, m6, m10, m3}));
  EXPECT_EQ(ActorMgr::SelectedTarget, m3->globalId());
}

// The query walks a flat list of the registry, made again whenever the registry changes.
TEST_F(Itor, NextTargetFollowsFilingsRemovalsAndHungRoots) {
  Monster* near = Mon(30);
  near->SetPosition(Vector3(2, 1, 0));
  Monster* mid = Mon(31);
  mid->SetPosition(Vector3(5, 1, 0));
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 0), near);
  Ref<GameObject> holder = GameObject::Create("holder");
  holder->transform()->SetPosition(Vector3(20, 0, 0));
  // With false the local position (2, 1, 0) is kept and the holder's 20 is added to it. No actor
  // is filed or removed by this, so the query has to read positions afresh.
  near->TF->SetParent(holder->transform(), false);  // now 22 away in the world
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 0), mid);
  near->TF->SetParent(ActorMgr::GetRoot()->transform(), false);
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 0), near);
  ActorMgr::RemoveActor(30);
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 0), mid);
  Monster* nearer = Mon(32);
  nearer->SetPosition(Vector3(1, 1, 0));
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 0), nearer);
  EngineObject::DestroyImmediate(holder.Get());
}

TEST_F(Itor, ManyKeptPlayersSortByDistanceAmongThemselves) {
  // More than a small sort's threshold, shuffled: every kept pair must still compare one way.
  std::vector<Player*> kept, far;
  // 17 and 40 share no factor, so i * 17 % 40 gives each of 0 to 39 once: ids 100 to 139 in
  // shuffled order, 0.25 apart from 1 to 10.75.
  for (uint32_t i = 0; i < 40; ++i) kept.push_back(At(100 + (i * 17) % 40, 1.0f + static_cast<float>((i * 17) % 40) * 0.25f, true));
  for (uint32_t i = 0; i < 10; ++i) far.push_back(At(200 + i, 30.0f + static_cast<float>(i), true));
  ActorItor::SetActorCompareDisCache(20);
  std::vector<CustomActor*> order(kept.begin(), kept.end());
  order.insert(order.begin() + 7, far.begin(), far.end());
  ActorItor::SortActorsWithCenterPos(local->GetPositon(), &order);
  ASSERT_EQ(order.size(), 50u);
  for (size_t i = 1; i < 40; ++i) EXPECT_LT(order[i - 1]->GetPositon().x, order[i]->GetPositon().x) << i;
  for (size_t i = 40; i < 50; ++i) EXPECT_GE(order[i]->globalId(), 200u) << i;
  ActorMgr::MaxViewPlayer = 20;
  ActorItor::UpdatePlayerVisibility();
  // Twenty places reach from 1 to 5.75, and the next player stands at 6. The ten far ones count as
  // well: 20 - 50 gives -30.
  for (Player* p : kept) EXPECT_EQ(p->IsVisible(), p->GetPositon().x < 6.0f) << p->globalId();
  EXPECT_EQ(ActorMgr::LeftViewPlayer, -30);
}

// Actor roots hang under the registry root: once that root is moved, distances are still
// measured between world positions.
TEST_F(Itor, MovedRegistryRootStillMeasuresInTheWorld) {
  ActorMgr::GetRoot()->transform()->SetPosition(Vector3(50, 0, 0));
  local->SetPosition(Vector3(0, 1, 0));
  Monster* near = Mon(30);
  near->SetPosition(Vector3(3, 1, 0));
  Monster* far = Mon(31);
  far->SetPosition(Vector3(53, 1, 0));  // where near would stand if local positions were taken
  ASSERT_EQ(near->TF->parent(), ActorMgr::GetRoot()->transform());
  EXPECT_EQ(ActorItor::GetNextTarget(local->GetPositon(), true, 0), near);
  Player* shown = At(10, 2);
  Player* hidden = At(11, 60);  // nearer than shown in the root's own space
  ActorMgr::MaxViewPlayer = 1;
  ActorItor::UpdatePlayerVisibility();
  EXPECT_TRUE(shown->IsVisible());
  EXPECT_FALSE(hidden->IsVisible());
}

TEST_F(Itor, NamesAndTeamPoints) {
  Player* p = At(10, 4);
  p->realName = "Lin";
  p->actorName = "Lin";
  Monster* m = Mon(30);
  m->SetPosition(Vector3(2, 1, 0));
  m->actorName = "Wolf";
  EXPECT_EQ(ActorItor::GetPlayerByName("Lin"), p);
  EXPECT_EQ(ActorItor::GetPlayerByName("Nobody"), nullptr);
  EXPECT_EQ(ActorItor::GetSkillTargetByName("", 0), m);  // as GetSkillTarget: nearest
  EXPECT_EQ(ActorItor::GetSkillTargetByName("Lin", 1), p);  // the kind is not applied
  int calls = 0;
  // Without a team there are no points to report. With team 3 the one call is for player 10, so
  // the local player leaves itself out.
  local->ForEachTeamMemPoint([&](uint32_t, float, float) { ++calls; });
  EXPECT_EQ(calls, 0);
  local->SetTeamId(3);
  p->SetTeamIdValue(3);
  local->ForEachTeamMemPoint([&](uint32_t id, float x, float) {
    ++calls;
    EXPECT_EQ(id, 10u);
    EXPECT_FLOAT_EQ(x, 4);
  });
  EXPECT_EQ(calls, 1);
}

}  // namespace
