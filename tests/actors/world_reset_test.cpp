// What a process reset leaves behind in the world: state kept across it must not act on
// what the reset made afresh.
#include <gtest/gtest.h>

#include "actors/LogicMessages.h"
#include "actors/Monster.h"
#include "engine/core/ProcessState.h"

namespace world_reset_test {

using namespace OvyraExtend;

TEST(WorldReset, TheLogicManagersDeathSubscriptionGoesWithTheNotice) {
  LogicMessages::World world;
  world.ConnectMonDie(nullptr, true);
  // The notice is emptied and its ids start over: the next subscriber gets the same id.
  OvyraEngine::ProcessState::ResetAll();
  int heard = 0;
  Monster::OnMonDie.Add([&](uint16_t, float, float) { ++heard; });
  world.ConnectMonDie(nullptr, false);  // drops nothing: it holds no subscription now
  Monster::OnMonDie(3, 1, 2);
  EXPECT_EQ(heard, 1);
}

}  // namespace world_reset_test
