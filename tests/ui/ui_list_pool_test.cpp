// The mesh widgets' object and list pools, and line records.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "ui/UIListPool.h"

namespace ui_list_pool_test {

using namespace OvyraExtend;

// Counts how often the pool's two callbacks ran on it.
struct Item {
  int gets = 0, releases = 0;
};

TEST(UIObjectPoolTest, CountsAndLastReleasedFirst) {
  UIObjectPool<Item> pool([](Item* i) { ++i->gets; }, [](Item* i) { ++i->releases; });
  Item* a = pool.Get();
  Item* b = pool.Get();
  EXPECT_EQ(pool.countAll, 2);
  EXPECT_EQ(pool.countActive(), 2);
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(pool.countInactive(), 2);
  EXPECT_EQ(pool.countActive(), 0);
  // The pool is a stack: b was released last and comes out first.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  // Both came from the stack, so no third object was made.
  EXPECT_EQ(pool.countAll, 2);
  EXPECT_EQ(a->gets, 2);
  EXPECT_EQ(a->releases, 1);
  // Everything taken is handed back before the pool goes out of scope.
  pool.Release(a);
  pool.Release(b);
}

TEST(UIObjectPoolTest, AReleaseTwiceIsLoggedAndStackedOnce) {
  OvyraTest::LogCapture log;
  // Without callbacks the pool works the same way.
  UIObjectPool<Item> pool;
  Item* a = pool.Get();
  pool.Release(a);
  pool.Release(a);
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{"Internal error. Trying to destroy object that is already released to pool."});
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(pool.Get(), a);
  Item* b = pool.Get();
  EXPECT_NE(b, a);  // a new one: it was stacked once
  EXPECT_EQ(pool.countAll, 2);
  pool.Release(a);
  pool.Release(b);
}

TEST(UIListPoolTest, ListsComeBackEmpty) {
  std::vector<int>* l = UIListPool<int>::Get();
  l->assign({1, 2, 3});
  UIListPool<int>::Release(l);
  std::vector<int>* again = UIListPool<int>::Get();
  // The pool is shared by the whole process, so the same pointer comes back only because nothing
  // else takes an int list in between.
  EXPECT_EQ(again, l);
  EXPECT_TRUE(again->empty());
  UIListPool<int>::Release(again);
}

TEST(LineTest, SixVerticesPerCharacter) {
  struct Case {
    // The start is already a vertex index; only the length is in characters. The end is inclusive,
    // start + 6 * length - 1: 0 + 24 - 1 = 23. An empty line therefore ends one before its start,
    // at 29 for 30.
    int start, length, end, count;
  } cases[] = {{0, 4, 23, 24}, {24, 1, 29, 6}, {30, 0, 29, 0}};
  for (const Case& c : cases) {
    Line l(c.start, c.length);
    EXPECT_EQ(l.StartVertexIndex(), c.start);
    EXPECT_EQ(l.EndVertexIndex(), c.end);
    EXPECT_EQ(l.VertexCount(), c.count);
  }
}

}  // namespace ui_list_pool_test
