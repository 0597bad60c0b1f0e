// The engine's multicast event: removal by identity (the last matching entry) and
// invocation over a snapshot of its listeners.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Event.h"

namespace {

using OvyraEngine::Event;

TEST(EventTest, RemovesByIdentityTheLastMatchingEntry) {
  Event<int> e;
  std::string log;
  int ownerA = 0, ownerB = 0;
  e.Add(&ownerA, [&](int v) { log += "a" + std::to_string(v); });
  e.Add(&ownerB, [&](int v) { log += "b" + std::to_string(v); });
  e.Add(&ownerA, [&](int v) { log += "A" + std::to_string(v); });
  auto plain = e.Add([&](int v) { log += "p" + std::to_string(v); });
  e(1);
  EXPECT_EQ(log, "a1b1A1p1");
  EXPECT_TRUE(e.Remove(&ownerA));  // the later of A's two
  EXPECT_TRUE(e.Remove(plain));
  EXPECT_FALSE(e.Remove(plain));
  EXPECT_FALSE(e.Remove(static_cast<const void*>(nullptr)));
  log.clear();
  e(2);
  EXPECT_EQ(log, "a2b2");
  EXPECT_EQ(e.Count(), 2u);
  EXPECT_EQ(e.Add(nullptr), 0u);  // an empty handler is not added
  EXPECT_EQ(e.Count(), 2u);
}

TEST(EventTest, ListenersChangedDuringAnInvocationCountFromTheNextOne) {
  Event<> e;
  std::string log;
  int self = 0;
  e.Add(&self, [&] {
    log += "first ";
    e.Remove(&self);
    e.Add([&] { log += "added "; });
  });
  e.Add([&] { log += "second "; });
  e();
  EXPECT_EQ(log, "first second ");
  log.clear();
  e();
  EXPECT_EQ(log, "second added ");
}

}  // namespace
