// The auto-fight target of a given name: the nearest actor of that name in reach that the
// local player may attack. Each case files a monster or two and names the one expected.
#include <functional>
#include <vector>

#include "actor_fixture.h"
#include "actors/ActorItor.h"
#include "skills/BattleModule.h"

namespace {

using namespace actor_fixture;

class NamedTarget : public HuntingFixture {
 protected:
  Monster* At(uint32_t id, float x, const char* name) {
    Monster* m = Make(id);
    m->SetPosition(Vector3(x, 1, 0));
    m->actorName = name;
    m->SetCampId(CampDefine::Monster);
    return m;
  }
};

TEST_F(NamedTarget, NearestOfTheNameThatMayBeAttacked) {
  struct Case {
    const char* what;
    // Files the monsters (ids from 30) and sets them up; answers the id expected.
    std::function<uint32_t()> make;
  };
  const std::vector<Case> cases = {
      {"nearest of the name",
       [this] {
         At(30, 6, "Bear");
         At(31, 3, "Bear");
         return 31u;
       }},
      {"a nearer actor of another name is passed over",
       [this] {
         At(30, 6, "Bear");
         At(31, 1, "Wolf");
         return 30u;
       }},
      {"a nearer dead one is passed over",
       [this] {
         At(30, 6, "Bear");
         At(31, 2, "Bear")->battleModule->IsDie = true;
         return 30u;
       }},
      {"a nearer forbidden monster is passed over",
       [this] {
         At(30, 6, "Bear");
         Monster* m = At(31, 2, "Bear");
         m->configId = 9;
         local->AddForbitAckMonId(9);
         return 30u;
       }},
      {"out of reach is never taken",
       [this] {
         At(30, 10.01f, "Bear");
         return 0u;
       }},
      {"the edge of reach is taken",
       [this] {
         At(30, 10, "Bear");
         return 30u;
       }},
      {"of two at one distance the first filed",
       [this] {
         At(30, 4, "Bear");
         At(31, -4, "Bear");
         return 30u;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t want = c.make();
    // Kind 2 would skip monsters: with a name the kind is not applied.
    CustomActor* got = ActorItor::GetSkillTargetByName("Bear", 2);
    EXPECT_EQ(got ? got->globalId() : 0u, want);
    EXPECT_TRUE(ActorItor::actorsForEach.empty());
    for (uint32_t id : {30u, 31u}) ActorMgr::RemoveActor(id);
    local->ClearForbitAckMonId();
  }
}

TEST_F(NamedTarget, NoLocalPlayerNoTarget) {
  At(30, 2, "Bear");
  Ref<LocalPlayer> keep = ActorMgr::localPlayer;
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(ActorItor::GetSkillTargetByName("Bear", 0), nullptr);
  ActorMgr::localPlayer = keep;
  CustomActor* got = ActorItor::GetSkillTargetByName("Bear", 0);
  EXPECT_EQ(got ? got->globalId() : 0u, 30u);
}

}  // namespace
