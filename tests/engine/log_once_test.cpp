// The "log once" sets: once per key until the process state is reset, and the per-second form.
#include "engine/core/LogOnce.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace OvyraEngine;

// Rows sit in the World layer and the single one in Services, so one ResetAll has to empty sets in
// both layers.
LogOnce<std::string> gRows("t.log once rows", ProcessState::Layer::World);
LogOnce<> gSingle("t.log once single", ProcessState::Layer::Services);
LogPerSecond<int> gPerSecond("t.log per second", ProcessState::Layer::World);

TEST(LogOnce, EachKeyOnceUntilTheProcessStateIsReset) {
  ProcessState::ResetAll();
  EXPECT_TRUE(gRows.First("a"));
  EXPECT_TRUE(gRows.First("b"));
  EXPECT_FALSE(gRows.First("a"));
  EXPECT_TRUE(gSingle.First());
  EXPECT_FALSE(gSingle.First());
  ProcessState::ResetAll();
  EXPECT_TRUE(gRows.First("a"));
  EXPECT_TRUE(gSingle.First());
}

TEST(LogOnce, PerSecondFormAnswersOncePerKeyAndSecond) {
  ProcessState::ResetAll();
  struct Case {
    int key;
    float now;
    bool due;
  };
  // The rows run in order and build on each other: key 1 answers at 10.0, stays quiet at 10.99 and
  // answers at 11.0. Key 2 keeps its own time.
  const Case cases[] = {
      {1, 10.0f, true}, {1, 10.5f, false}, {2, 10.5f, true}, {1, 10.99f, false},
      {1, 11.0f, true}, {1, 11.5f, false}, {2, 11.6f, true}, {1, 30.0f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(gPerSecond.Due(c.key, c.now), c.due) << c.key << " at " << c.now;
  ProcessState::ResetAll();
  // Key 1 last answered at 30.0, so an answer 0.1 later shows that the reset forgot it.
  EXPECT_TRUE(gPerSecond.Due(1, 30.1f));
}

}  // namespace
