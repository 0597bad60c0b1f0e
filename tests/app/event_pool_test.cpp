// ci: threaded (the locked pool is filled from several threads)
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GameObjectPool.h"
#include "framework/ObjectPool.h"
#include "engine/Engine.h"
#include "engine/core/ProcessState.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend;
using namespace OvyraExtend::Game::ObjectPool;
using namespace OvyraEngine;

namespace {

// The trace is global because A and B are plain functions with no object to write to. Tests
// compare the whole vector, so a wrong order, a repeat or a missing call fails. SetUp empties it
// before each test.
std::vector<std::string> gCalls;
void A(Object*, EventArgs*) { gCalls.push_back("A"); }
void B(Object*, EventArgs*) { gCalls.push_back("B"); }

struct Listener {
  std::string name;
  // The scene id is added only when the cast succeeds. A null or different argument object leaves
  // just the name, while SceneEventArgs(1, 7, 0, 0) gives "l1:7".
  void On(Object*, EventArgs* args) {
    auto* s = dynamic_cast<SceneEventArgs*>(args);
    gCalls.push_back(name + (s ? ":" + std::to_string(s->newSceneId) : ""));
  }
};

class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the bus is created, so each test starts with a fresh bus that has no
    // handlers.
    OvyraEngine::ProcessState::ResetAll();
    gCalls.clear();
    bus = GameObject::Create("Bus")->AddComponent<EventManager>();
  }
  void TearDown() override { Engine::Reset(); }
  Ref<EventManager> bus;
};

TEST_F(EventBusTest, RegistrationOrderDuplicatesAndRemoval) {
  bus->FireEvent("Nobody");
  EXPECT_FALSE(bus->HasEvent("Nobody"));
  bus->AddEventListener("E", A);
  bus->AddEventListener("E", B);
  bus->AddEventListener("E", A);
  bus->FireEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A", "B", "A"}));
  gCalls.clear();
  // With A, B, A registered, dropping the last A leaves A, B. Dropping the first would leave B, A,
  // which the next comparison tells apart.
  bus->RemoveEventListener("E", A);  // the last registration of A goes
  bus->FireEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A", "B"}));
  bus->RemoveEventListener("E", EventHandler([](Object*, EventArgs*) {}, nullptr, 42));  // never added
  EXPECT_EQ(bus->HandlerCount("E"), 2u);
  bus->RemoveEventListener("E", A);
  bus->RemoveEventListener("E", B);
  EXPECT_FALSE(bus->HasEvent("E"));  // entry gone with its last handler
  bus->AddEventListener("E", B);
  EXPECT_EQ(bus->HandlerCount("E"), 1u);
}

// Each Bind call makes a new handler object, so the removal works only if equality rests on the
// target and the method. Both listeners share On, so the target alone separates them: after l1
// goes, the second fire adds just "l2:7".
TEST_F(EventBusTest, BoundHandlersCompareByTargetAndMethod) {
  Listener l1{"l1"}, l2{"l2"};
  bus->AddEventListener("OnSceneReady", EventHandler::Bind(&l1, &Listener::On));
  bus->AddEventListener("OnSceneReady", EventHandler::Bind(&l2, &Listener::On));
  SceneEventArgs args(1, 7, 0, 0);
  bus->FireEvent("OnSceneReady", nullptr, &args);
  bus->RemoveEventListener("OnSceneReady", EventHandler::Bind(&l1, &Listener::On));
  bus->FireEvent("OnSceneReady", nullptr, &args);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"l1:7", "l2:7", "l2:7"}));
}

TEST_F(EventBusTest, HandlerRemovedDuringDispatch) {
  // The first handler removes the second and itself: this fire still reaches both, the next neither.
  EventHandler second(B);
  EventManager* b = bus.Get();
  // This handler is identified by the target b and the key 1 given after the lambda. The removal
  // inside it builds another handler with an empty lambda and the same pair, which is enough to
  // match. It captures second by reference, so second must outlive the fires.
  EventHandler first([b, &second](Object*, EventArgs*) {
    gCalls.push_back("first");
    b->RemoveEventListener("E", second);
    b->RemoveEventListener("E", EventHandler([](Object*, EventArgs*) {}, b, 1));
  }, b, 1);
  bus->AddEventListener("E", first);
  bus->AddEventListener("E", second);
  bus->FireEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "B"}));
  gCalls.clear();
  bus->FireEvent("E");
  EXPECT_TRUE(gCalls.empty());
  EXPECT_FALSE(bus->HasEvent("E"));
}

// The throwing handler is registered first on purpose. If A came first it would be in the trace
// before the throw, and the empty trace could no longer show that dispatch stops at the error.
TEST_F(EventBusTest, HandlerErrorReachesTheCallerAndStopsTheRest) {
  bus->AddEventListener("E", EventHandler([](Object*, EventArgs*) { throw InvalidOperationException("bad"); }, nullptr, 9));
  bus->AddEventListener("E", A);
  EXPECT_THROW(bus->FireEvent("E"), InvalidOperationException);
  EXPECT_TRUE(gCalls.empty());
}

// The id lets the wrapping test check the order by number; the other tests compare the references
// themselves.
struct Item : Object {
  int id = 0;
};

TEST(PoolTest, LockedAndUnlockedQueues) {
  TSObjectPool<Item> ts(true);
  EXPECT_TRUE(ts.Get());  // empty with allocation: a new object, nothing pooled
  EXPECT_EQ(static_cast<int>(ts.Count()), 0);
  auto a = MakeRef<Item>(), b = MakeRef<Item>();
  ts.Put(a);
  ts.Put(b);
  EXPECT_EQ(ts.Get(), a);  // first in, first out
  EXPECT_EQ(ts.Get(), b);
  ts.Put(a);
  ts.Put(a);  // accepted twice, handed out twice
  EXPECT_EQ(ts.Get(), a);
  EXPECT_EQ(ts.Get(), a);
  ts.Put(nullptr);  // a null entry comes out as a fresh object
  auto fresh = ts.Get();
  EXPECT_TRUE(fresh);
  EXPECT_NE(fresh, a);
  ts.Put(a);
  ts.Clear();
  EXPECT_EQ(static_cast<int>(ts.Count()), 0);
  TSObjectPool<Item> off(false);
  EXPECT_EQ(off.Get(), nullptr);  // empty without allocation: none
  // Allocation can be switched on a live pool, and the switch also decides what a pooled null
  // turns into: a fresh object before this line, null after it. With allocation off, a null from
  // Get therefore does not prove the pool was empty; Count tells the two cases apart.
  ts.SetAllocWhenEmpty(false);
  EXPECT_EQ(ts.Get(), nullptr);
  ts.Put(nullptr);  // kept and counted, handed out as none
  EXPECT_EQ(ts.Count(), 1);
  EXPECT_EQ(ts.Get(), nullptr);

  TUSObjectPool<Item> us(false);
  EXPECT_EQ(us.Get(), nullptr);
  us.Put(b);
  EXPECT_EQ(us.Count(), 1);
  EXPECT_EQ(us.Get(), b);
  // The unlocked pool takes the same switch as a plain field, where the locked one has a setter.
  us.allocWhenEmpty = true;
  EXPECT_TRUE(us.Get());
}

// Ids 0 to 5 go in and 0 to 3 come out, which leaves two items behind a moved front. Adding ids 6
// to 39 makes 2 + 34 = 36. The drain goes on from id 4, so a slip while wrapping or growing shows
// up as a wrong id.
TEST(PoolTest, LockedQueueKeepsItsOrderWhileItWrapsAndGrows) {
  TSObjectPool<Item> ts(false);
  std::vector<Ref<Item>> items;
  for (int k = 0; k < 40; ++k) {
    items.push_back(MakeRef<Item>());
    items.back()->id = k;
  }
  // Take some out so the front moves, then put more than the array holds.
  int next = 0, put = 0;
  for (; put < 6; ++put) ts.Put(items[static_cast<size_t>(put)]);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ts.Get()->id, next++);
  for (; put < 40; ++put) ts.Put(items[static_cast<size_t>(put)]);
  EXPECT_EQ(ts.Count(), 36);
  while (ts.Count() > 0) EXPECT_EQ(ts.Get()->id, next++);
  EXPECT_EQ(next, 40);
  EXPECT_EQ(ts.Get(), nullptr);
}

TEST(PoolTest, LockedPoolAcrossThreads) {
  // Allocation must be off here, because the drain below ends on the first null and an allocating
  // pool would never give one.
  TSObjectPool<Item> q(false);
  constexpr int kPerThread = 2000;
  std::vector<std::thread> producers;
  for (int t = 0; t < 3; ++t)
    producers.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) q.Put(MakeRef<Item>());
    });
  int taken = 0;
  // All producers are joined before the drain starts. Otherwise a moment with an empty queue would
  // end the count early, with items still on their way. The full count is 3 * 2000 = 6000.
  for (auto& p : producers) p.join();
  while (q.Get()) ++taken;
  EXPECT_EQ(taken, 3 * kPerThread);
}

TEST(PoolTest, ReleasingAPooledObjectAgainIsRefused) {
  int gets = 0, releases = 0;
  // The callbacks count accepted operations only. Four releases are tried and two are refused, so
  // releases ends at 2, and a Get that throws does not raise gets.
  ObjectPool<Ref<Item>> pool([&](Ref<Item>&) { ++gets; }, [&](Ref<Item>&) { ++releases; });
  EXPECT_THROW(pool.Get(), InvalidOperationException);  // never creates
  auto x = MakeRef<Item>(), y = MakeRef<Item>();
  OvyraTest::LogCapture log;
  Debug::SetEcho(false);
  pool.Release(x);
  pool.Release(x);  // on top
  pool.Release(y);
  pool.Release(x);  // deeper in the stack: refused as well
  const std::vector<std::string> errors = log.Texts(LogType::Error);
  EXPECT_EQ(errors, (std::vector<std::string>(2, "Internal error. Trying to destroy object that is already released to pool.")));
  EXPECT_EQ(pool.countInactive(), 2);
  EXPECT_EQ(releases, 2);
  // The pool is a stack: y went in last and comes out first, the reverse of the queues above.
  EXPECT_EQ(pool.Get(), y);
  EXPECT_EQ(pool.Get(), x);
  EXPECT_EQ(gets, 2);
  EXPECT_THROW(pool.Get(), InvalidOperationException);  // x was handed out once only
}

TEST(PoolTest, GameObjectPoolNeverGrows) {
  Engine::Reset();
  Debug::SetEcho(false);
  auto tpl = GameObject::Create("Tip");
  auto root = GameObject::Create("PoolRoot");
  // Three instances are made at once under the root. The 10 passed after the 3 does not let the
  // pool grow, so the fourth request answers null and logs an error text.
  GameObjectPool pool("tips", tpl.Get(), 3, 10, root->transform());
  EXPECT_EQ(root->transform()->childCount(), 3);
  std::vector<Ref<GameObject>> out;
  for (int i = 0; i < 3; ++i) {
    out.push_back(pool.NextAvailableObject());
    ASSERT_TRUE(out.back());
    EXPECT_TRUE(out.back()->activeSelf());
  }
  OvyraTest::LogCapture log;
  EXPECT_EQ(pool.NextAvailableObject(), nullptr);
  // The pool checks the name it is given against its own. With another name the object is not
  // taken back, so AvailableCount stays 0 and the object can still be returned properly below.
  pool.ReturnObjectToPool("other", out[0].Get());
  const std::vector<std::string> logs = log.Texts();
  EXPECT_EQ(logs, (std::vector<std::string>{"No object available & cannot grow pool: tips",
                                            "Trying to add object to incorrect pool tips "}));
  EXPECT_EQ(pool.AvailableCount(), 0);
  out[0]->transform()->SetLocalPosition({1, 2, 3});
  pool.ReturnObjectToPool("tips", out[0].Get());
  EXPECT_EQ(pool.AvailableCount(), 1);
  EXPECT_FALSE(out[0]->activeSelf());
  EXPECT_EQ(out[0]->transform()->parent(), root->transform());
  EXPECT_EQ(out[0]->transform()->localPosition(), Vector3(1, 2, 3));  // local values kept
  Engine::Reset();
}

}  // namespace

namespace {
TEST(PoolTest, GameObjectPoolSkipsInstancesDestroyedWhilePooled) {
  Engine::Reset();
  Debug::SetEcho(false);
  auto tpl = GameObject::Create("Tpl");
  GameObjectPool pool("p", tpl.Get(), 2, 2, nullptr);
  auto a = pool.NextAvailableObject();
  // The object has to go back before it is destroyed, so that the pool really holds a dead entry
  // when the next request comes.
  pool.ReturnObjectToPool("p", a.Get());
  EngineObject::DestroyImmediate(a.Get());  // destroyed by someone else while pooled
  auto b = pool.NextAvailableObject();
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsAlive());
  EXPECT_NE(b, a);
  // b is the only live instance left and it is handed out. The destroyed one is skipped and not
  // replaced, so a pool of two now serves one object.
  EXPECT_EQ(pool.NextAvailableObject(), nullptr);
  Engine::Reset();
}
}  // namespace
