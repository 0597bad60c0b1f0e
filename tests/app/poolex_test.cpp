// ci: threaded
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/PoolEx.h"
#include "engine/Engine.h"
#include "engine/core/ProcessState.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

std::vector<std::string> gHooks;
int gNextId = 0;

struct Item : Object, IPoolExObject {
  int id = gNextId++;
  void OnCreateFromPool() override { gHooks.push_back("create " + std::to_string(id)); }
  void OnDestroyFromPool() override { gHooks.push_back("destroy " + std::to_string(id)); }
};

struct IdFilter : IPoolExBestCachedFilter<Item> {
  int want;
  explicit IdFilter(int w) : want(w) {}
  bool matchBest(Item* obj) override { return obj->id == want; }
};

class PoolExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    gHooks.clear();
    gNextId = 0;
  }
  void TearDown() override { Engine::Reset(); }
  // Moves game time forward to t (Put stamps objects with the engine's game time).
  void At(float t) { Engine::Frame(t - Time::time()); }
  Ref<Item> Make() { return MakeRef<Item>(); }
};

TEST_F(PoolExTest, IdleObjectsAreKeptThirtySecondsThenReleasedOnePerPacingStep) {
  PoolEx<Item> pool(false);
  At(1);
  pool.Put(Make());  // id 0
  pool.Update(30.9f);
  EXPECT_EQ(pool.Count(), 1) << "kept at 29.9 s";
  pool.Update(40.85f);
  EXPECT_EQ(pool.Count(), 1) << "the next check is due 10 s after the last one";
  pool.Update(40.95f);
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"destroy 0"}));

  // Ten idle objects over a reserve of 1: the surplus paces the checks, 10 / surplus s apart.
  gHooks.clear();
  At(50);
  for (int i = 0; i < 10; ++i) pool.Put(Make());  // ids 1..10
  pool.set_minReserveCount(1);                    // have 10 + 0 >= 1: nothing made
  EXPECT_EQ(pool.Count(), 10);
  struct Step {
    float now;
    int countAfter;
  };
  const Step steps[] = {
      {79.9f, 10},   // surplus 9: next check at 79.9 + 1.11; the oldest is 29.9 s idle: kept
      {80.5f, 10},   // check not yet due
      {81.1f, 9},    // due, oldest is 31.1 s idle: released; next at + 10/9
      {81.5f, 9},    // not due
      {82.3f, 8},    // surplus 8
      {100.0f, 7},   // a long gap still releases only one
      {100.1f, 7},
  };
  for (const auto& s : steps) {
    pool.Update(s.now);
    EXPECT_EQ(pool.Count(), s.countAfter) << "at " << s.now;
  }
  EXPECT_EQ(gHooks, (std::vector<std::string>{"destroy 1", "destroy 2", "destroy 3"})) << "oldest first";
}

TEST_F(PoolExTest, GetTakesTheNewestOrTheFirstMatchAndUpdateReleasesTheOldest) {
  PoolEx<Item> pool(false);
  EXPECT_FALSE(pool.Get()) << "empty, no allocation";
  At(1);
  auto a = Make(), b = Make(), c = Make();
  pool.Put(a);
  pool.Put(b);
  EXPECT_EQ(pool.Get(), b);
  pool.Put(b);
  pool.Put(c);
  IdFilter none(99), wantB(b->id);
  EXPECT_EQ(pool.Get(&wantB), b);
  EXPECT_EQ(pool.Get(&none), c) << "nothing accepted: the newest";
  pool.Put(c);
  pool.Update(40);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"destroy " + std::to_string(a->id)}));
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.Get(), c) << "taken objects get no hook call";
  EXPECT_EQ(gHooks.size(), 1u);

  pool.set_allocWhenEmpty(true);
  auto made = pool.Get(&none);
  ASSERT_TRUE(made);
  EXPECT_EQ(gHooks.back(), "create " + std::to_string(made->id));
}

TEST_F(PoolExTest, ReserveChangesMakeOrReleaseObjects) {
  struct Case {
    const char* what;
    int startReserve;
    int extraIdle;  // objects put after the start reserve was set
    int newReserve;
    int created;    // by the change
    int destroyed;  // by the change
    int countAfter;
  };
  const Case cases[] = {
      {"0 to 5 on an empty pool", 0, 0, 5, 5, 0, 5},
      {"2 to 5 with 2 idle", 2, 0, 5, 1, 0, 3},
      {"5 to 2 with 6 idle", 5, 1, 2, 0, 4, 2},
      {"Destroy with reserve 0", 0, 5, 0, 0, 0, 5},
      {"Destroy with reserve 3 and 5 idle", 3, 2, 0, 0, 5, 0},
      {"unchanged", 3, 0, 3, 0, 0, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    PoolEx<Item> pool(false);
    At(Time::time() + 1);
    pool.set_minReserveCount(k.startReserve);
    for (int i = 0; i < k.extraIdle; ++i) pool.Put(Make());
    gHooks.clear();
    if (k.newReserve == 0)
      pool.Destroy();
    else
      pool.set_minReserveCount(k.newReserve);
    int created = 0, destroyed = 0;
    for (auto& h : gHooks) (h.rfind("create", 0) == 0 ? created : destroyed)++;
    EXPECT_EQ(created, k.created);
    EXPECT_EQ(destroyed, k.destroyed);
    EXPECT_EQ(pool.Count(), k.countAfter);
    EXPECT_EQ(pool.minReserveCount(), k.newReserve);
  }

  // The 4 newest go when the reserve drops from 5 to 2 with 6 idle; the 2 oldest stay.
  PoolEx<Item> pool(false);
  gNextId = 100;
  pool.set_minReserveCount(5);  // 100..104
  pool.Put(Make());             // 105
  gHooks.clear();
  pool.set_minReserveCount(2);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"destroy 105", "destroy 104", "destroy 103", "destroy 102"}));
  EXPECT_EQ(pool.Get()->id, 101);
}

TEST_F(PoolExTest, ReserveObjectsWaitForAPutAndThenGoFirst) {
  PoolEx<Item> pool(false);
  pool.set_minReserveCount(2);
  pool.Update(1000);
  EXPECT_EQ(pool.Count(), 2) << "nothing was ever put: no check";
  pool.set_minReserveCount(1);
  EXPECT_EQ(pool.Count(), 1);
  pool.Update(2000);
  EXPECT_EQ(pool.Count(), 1);

  At(5);
  auto x = Make();
  pool.Put(x);
  gHooks.clear();
  pool.Update(6);  // surplus 1; the reserve object at the front has no keep time
  EXPECT_EQ(gHooks, (std::vector<std::string>{"destroy 0"}));
  EXPECT_EQ(pool.Get(), x);

  // Put before the first frame (game time 0) still releases the object later.
  Engine::Reset();
  PoolEx<Item> early(false);
  auto e = Make();
  early.Put(e);
  early.Update(31);
  EXPECT_EQ(early.Count(), 0);

  pool.Put(nullptr);
  pool.set_minReserveCount(-3);
  EXPECT_EQ(pool.minReserveCount(), 0);
}

}  // namespace
