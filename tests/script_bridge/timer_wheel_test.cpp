// The script timer wheel: step edges, cascades, repetition, deletion while firing, the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_bridge/LuaTimer.h"
#include "tests/script_bridge/BridgeFixture.h"
#include "tests/support/LogCapture.h"

namespace bridge_test {
namespace {

constexpr float kStep = 0.02f;

class TimerWheelTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    LuaTimer::reg(L);
  }
  void TearDown() override {
    LuaTimer::init();
    BridgeTest::TearDown();
  }
  // Ticks whole steps until `sn` is gone or the limit is hit; the clock then.
  int64_t RunUntilFired(int sn, int64_t limitSteps) {
    for (int64_t i = 0; i < limitSteps && LuaTimer::isLive(sn); ++i) LuaTimer::tick(kStep);
    return LuaTimer::now();
  }
  int Global(const std::string& name) {
    lua_getglobal(L, name.c_str());
    int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
  }
};

// Wheel 0 fires on the step after the deadline's slot; a cascaded timer lands back in
// wheel 0 when the finer wheel wraps, at most one step after its deadline's step.
TEST_F(TimerWheelTest, DelaysFireOnTheStepTheirDeadlineFallsIn) {
  struct Case {
    int delay;
    int64_t firesAfterMs;  // relative to the time of adding
  } cases[] = {
      {0, 20},       {1, 20},       {19, 20},      {20, 40},        {39, 40},       {40, 60},
      {5099, 5100},  {5100, 5120},  {5119, 5120},  {5120, 5140},    {6000, 6020},   {10239, 10260},
      {1310719, 1310740}, {1310720, 1310740}, {1400000, 1400020},
  };
  for (const Case& c : cases) {
    LuaTimer::init();
    int64_t start = LuaTimer::now();
    int64_t firedAt = -1;
    int sn = LuaTimer::add(c.delay, [&](int) { firedAt = LuaTimer::now(); });
    RunUntilFired(sn, c.delay / 20 + 10);
    EXPECT_EQ(firedAt - start, c.firesAfterMs) << "delay " << c.delay;
  }
}

TEST_F(TimerWheelTest, TimersNeverFireInTheTickThatAddsThem) {
  std::vector<int> order;
  int inner = 0;
  LuaTimer::add(0, [&](int) {
    order.push_back(1);
    inner = LuaTimer::add(0, [&](int) { order.push_back(2); });
  });
  LuaTimer::tick(0.0f);
  EXPECT_TRUE(order.empty());
  LuaTimer::tick(0.1f);  // five steps at once: the one added while firing waits for the next
  EXPECT_EQ(order, std::vector<int>({1}));
  LuaTimer::tick(kStep);
  EXPECT_EQ(order, std::vector<int>({1, 2}));
  EXPECT_FALSE(LuaTimer::isLive(inner));
}

TEST_F(TimerWheelTest, OneLongFrameFiresInStepOrderThenAddOrder) {
  std::vector<std::string> order;
  LuaTimer::add(45, [&](int) { order.push_back("c"); });
  LuaTimer::add(5, [&](int) { order.push_back("a"); });
  LuaTimer::add(10, [&](int) { order.push_back("b"); });
  LuaTimer::tick(0.015f);
  EXPECT_TRUE(order.empty());
  LuaTimer::tick(0.1f);
  EXPECT_EQ(order, std::vector<std::string>({"a", "b", "c"}));
  EXPECT_NEAR(LuaTimer::pileSeconds(), 0.015, 1e-6);
}

TEST_F(TimerWheelTest, ClockIsWholeMillisecondsWithoutDrift) {
  int64_t start = LuaTimer::now();
  for (int i = 0; i < 360000; ++i) LuaTimer::tick(1.0f / 60.0f);  // 100 minutes at 60 fps
  EXPECT_NEAR(static_cast<double>(LuaTimer::now() - start), 6000000.0, 1.0);
  // Bad frame times do not move the clock.
  int64_t before = LuaTimer::now();
  LuaTimer::tick(-1.0f);
  LuaTimer::tick(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(LuaTimer::now(), before);
}

TEST_F(TimerWheelTest, DeletingWhileDue) {
  std::vector<std::string> fired;
  int b = 0, c = 0;
  LuaTimer::add(0, [&](int) {
    fired.push_back("a");
    LuaTimer::del(b);
  });
  b = LuaTimer::add(0, [&](int) { fired.push_back("b"); });
  c = LuaTimer::add(100, [&](int) { fired.push_back("c"); });
  LuaTimer::tick(kStep);
  EXPECT_EQ(fired, std::vector<std::string>({"a"}));
  EXPECT_FALSE(LuaTimer::isLive(b));
  EXPECT_TRUE(LuaTimer::isLive(c));

  // Deleting everything from inside a callback stops the rest of the tick too.
  fired.clear();
  LuaTimer::add(0, [&](int) {
    fired.push_back("x");
    LuaTimer::deleteAll();
  });
  LuaTimer::add(0, [&](int) { fired.push_back("y"); });
  LuaTimer::tick(0.2f);
  EXPECT_EQ(fired, std::vector<std::string>({"x"}));
  EXPECT_EQ(LuaTimer::liveCount(), 0u);
  LuaTimer::tick(1.0f);
  EXPECT_EQ(fired, std::vector<std::string>({"x"}));
}

TEST_F(TimerWheelTest, RepeatingTimersAndSelfDeletion) {
  int count = 0;
  int sn = LuaTimer::add(0, 40, [&](int) { return ++count < 3; });
  for (int i = 0; i < 20; ++i) LuaTimer::tick(kStep);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(LuaTimer::isLive(sn));

  // Cycle 0 fires once whatever the handler answers.
  int once = 0;
  LuaTimer::add(0, 0, [&](int) { return ++once > 0; });
  for (int i = 0; i < 5; ++i) LuaTimer::tick(kStep);
  EXPECT_EQ(once, 1);

  // Deleting itself but asking to go on: dropped unfired when next due.
  int self = 0;
  int me = 0;
  me = LuaTimer::add(0, 20, [&](int id) {
    ++self;
    LuaTimer::del(id);
    return true;
  });
  for (int i = 0; i < 5; ++i) LuaTimer::tick(kStep);
  EXPECT_EQ(self, 1);
  EXPECT_FALSE(LuaTimer::isLive(me));
}

TEST_F(TimerWheelTest, IdsStartAboveZeroAndKeepIncreasingAcrossInit) {
  int a = LuaTimer::add(10, [](int) {});
  EXPECT_GE(a, 1);
  LuaTimer::init();
  int b = LuaTimer::add(10, [](int) {});
  EXPECT_GT(b, a);
  EXPECT_FALSE(LuaTimer::isLive(a));
}

TEST_F(TimerWheelTest, ScriptRepeatDecidedByLastResult) {
  ASSERT_EQ(Run(R"(
    counts = { none = 0, f = 0, t = 0, n = 0, e = 0 }
    LuaTimer.Add(0, 1, function() counts.none = counts.none + 1 end)
    LuaTimer.Add(0, 1, function() counts.f = counts.f + 1 return false end)
    LuaTimer.Add(0, 1, function() counts.n = counts.n + 1 return 1, nil end)
    LuaTimer.Add(0, 1, function() counts.t = counts.t + 1 return true end)
    LuaTimer.Add(0, 1, function() counts.e = counts.e + 1 error("boom") end)
  )"), "");
  for (int i = 0; i < 4; ++i) LuaTimer::tick(kStep);
  EXPECT_EQ(Eval("counts.none"), "4");
  EXPECT_EQ(Eval("counts.f"), "1");
  EXPECT_EQ(Eval("counts.n"), "1");  // the last result is nil
  EXPECT_EQ(Eval("counts.t"), "4");
  EXPECT_EQ(Eval("counts.e"), "4");  // a script error keeps it going, and is reported
  EXPECT_FALSE(log.Errors().empty());
  EXPECT_TRUE(Contains(log.Errors().front(), "boom"));
}

TEST_F(TimerWheelTest, ScriptCallbackGetsIdAndCanDelete) {
  ASSERT_EQ(Run(R"(
    got = {}
    local function f(id) got[#got + 1] = id end
    a = LuaTimer.Add(0, f)
    b = LuaTimer.Add(0, f)
    c = LuaTimer.Add(0, function() LuaTimer.Delete(b) end)
    d = LuaTimer.Add(0, f)
    LuaTimer.Delete(12345678)
  )"), "");
  LuaTimer::tick(kStep);
  EXPECT_EQ(Eval("#got"), "3");
  EXPECT_EQ(Eval("got[1] == a and got[2] == b and got[3] == d"), "true");
  ASSERT_EQ(Run("e = LuaTimer.Add(0, function() end) LuaTimer.Add(0, function() LuaTimer.Delete(e) end)"), "");
  EXPECT_EQ(Run("LuaTimer.DeleteAll()"), "");
  LuaTimer::tick(kStep);
  EXPECT_EQ(LuaTimer::liveCount(), 0u);
}

TEST_F(TimerWheelTest, OneScriptFunctionServesOneShotAndRepeatingTimers) {
  ASSERT_EQ(Run(R"(
    n = 0
    local function f() n = n + 1 end
    LuaTimer.Add(0, f)
    LuaTimer.Add(0, 1, f)
  )"), "");
  for (int i = 0; i < 3; ++i) LuaTimer::tick(kStep);
  EXPECT_EQ(Global("n"), 1 + 3);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(TimerWheelTest, ScriptArgumentErrors) {
  EXPECT_TRUE(Contains(Run("LuaTimer.Add(10)"), "Argument error"));
  EXPECT_TRUE(Contains(Run("LuaTimer.Add(1, 2, 3, function() end)"), "Argument error"));
  EXPECT_FALSE(Run("LuaTimer.Add('x', function() end)").empty());
  EXPECT_FALSE(Run("LuaTimer.Add(10, 'not a function')").empty());
  EXPECT_FALSE(Run("LuaTimer.Delete('x')").empty());
  EXPECT_EQ(LuaTimer::liveCount(), 0u);
}

// Delays and cycles beyond the int milliseconds a timer holds are refused: wrapped, 2^40
// would fire at once. A timer at the largest delay is scheduled and does not fire.
TEST_F(TimerWheelTest, OutOfRangeDelaysAndCyclesAreArgumentErrors) {
  struct Case {
    const char* code;
    const char* expect;
  } cases[] = {
      {"LuaTimer.Add(2^40, f)", "ArgumentOutOfRangeException: delay 1099511627776 is out of range"},
      {"LuaTimer.Add(2^31, f)", "ArgumentOutOfRangeException: delay 2147483648 is out of range"},
      {"LuaTimer.Add(-2^31 - 1, f)", "ArgumentOutOfRangeException: delay -2147483649 is out of range"},
      {"LuaTimer.Add(0/0, f)", "ArgumentOutOfRangeException: delay nan is out of range"},
      {"LuaTimer.Add(1/0, f)", "ArgumentOutOfRangeException: delay inf is out of range"},
      {"LuaTimer.Add(0, 2^40, f)", "ArgumentOutOfRangeException: cycle 1099511627776 is out of range"},
      {"LuaTimer.Add('1e12', 10, f)", "Exception: arg 1 expect number, got string"},
  };
  ASSERT_EQ(Run("fired = 0 f = function() fired = fired + 1 end"), "");
  for (const auto& c : cases) EXPECT_TRUE(Contains(Run(c.code), c.expect)) << c.code << " gave " << Run(c.code);
  EXPECT_EQ(LuaTimer::liveCount(), 0u);
  ASSERT_EQ(Run("big = LuaTimer.Add(2^31 - 1, f) LuaTimer.Add(2^31 - 1, 2^31 - 1, f)"), "");
  EXPECT_EQ(LuaTimer::liveCount(), 2u);
  // An id out of range names no timer, where a wrapped one could name a live timer.
  ASSERT_EQ(Run("LuaTimer.Delete(big + 2^32) LuaTimer.Delete(2^40)"), "");
  EXPECT_TRUE(LuaTimer::isLive(Global("big")));
  for (int i = 0; i < 10; ++i) LuaTimer::tick(1.0f);
  EXPECT_EQ(Global("fired"), 0);
}

}  // namespace
}  // namespace bridge_test
