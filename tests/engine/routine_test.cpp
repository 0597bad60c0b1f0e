/*
 * Runs coroutines and timed method calls through whole engine frames and checks in which frame
 * each step happens. The routines push words into the host's list, and the tests start them,
 * advance frames and compare that list. Time comes from a manual clock that moves together with
 * the engine, so scaled waits, real waits and frame times can be worked out by hand. The same path
 * is followed for nested routines, for stopping, for failures and for a host that is destroyed or
 * deactivated while its routines still wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;

namespace {

class Host : public ScriptBehaviour {
 public:
  std::vector<std::string> steps;
  int ticks = 0;
  Host() {
    // Invoke and InvokeRepeating look a method up by its text name, so it has to be declared here;
    // an undeclared name is logged as an error and nothing is scheduled.
    DeclareMethod("Tick", [this] { ++ticks; });
  }
};

// Smallest thing a routine can wait for: co_await on a Ref to it holds the routine until IsDone()
// returns true, and the test sets the flag by hand.
struct Op : Object {
  bool done = false;
  bool IsDone() const { return done; }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // The manual clock goes in before the reset, so that anything the reset takes from the clock
    // comes from this one.
    Clock::Set(&clock);
    OvyraEngine::ProcessState::ResetAll();
    go = GameObject::Create("Host");
    host = go->AddComponent<Host>();
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    // The clock is a member of this fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    Clock::Set(nullptr);
  }
  // A frame of dt seconds, with the real clock moving by the same amount.
  void Step(float dt) {
    // The clock moves first, so a real-time wait checked inside the frame already sees the new
    // time.
    clock.AdvanceSeconds(dt);
    Engine::Frame(dt);
  }
  ManualClock clock;
  Ref<GameObject> go;
  Ref<Host> host;
};

// The first part runs inside StartCoroutine; each NextFrame then hands control back until the
// following frame. A raw host pointer is enough, since a routine ends with its host.
Routine Steps(Host* h) {
  h->steps.push_back("first");
  co_await NextFrame();
  h->steps.push_back("second");
  co_await NextFrame();
  h->steps.push_back("third");
}

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrame) {
  auto c = host->StartCoroutine(Steps(host.Get()));
  ASSERT_TRUE(c);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"first"}));
  Step(0.1f);
  EXPECT_EQ(host->steps.size(), 2u);
  EXPECT_FALSE(c->IsDone());
  Step(0.1f);
  EXPECT_EQ(host->steps.size(), 3u);
  EXPECT_TRUE(c->IsDone());
  EXPECT_EQ(host->RunningCoroutineCount(), 0u);
}

Routine Waits(Host* h, bool real) {
  if (real)
    co_await WaitForSecondsRealtime(1.0f);
  else
    co_await WaitForSeconds(1.0f);
  h->steps.push_back(real ? "real" : "scaled");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  Time::SetTimeScale(0);
  host->StartCoroutine(Waits(host.Get(), false));
  host->StartCoroutine(Waits(host.Get(), true));
  // 15 frames of 0.1 s are 1.5 s of real time but 0 s of scaled time, so only the real wait of 1 s
  // runs out.
  for (int i = 0; i < 15; ++i) Step(0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"real"}));
  Time::SetTimeScale(1);
  // Scaled time reaches 0.9 s here, still short of 1. The next step takes it to 1.05 s, with a
  // margin so that rounding of the sums cannot decide the result.
  for (int i = 0; i < 9; ++i) Step(0.1f);
  EXPECT_EQ(host->steps.size(), 1u);
  Step(0.15f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"real", "scaled"}));
}

Routine Inner(Host* h) {
  h->steps.push_back("inner-1");
  co_await NextFrame();
  h->steps.push_back("inner-2");
}
Routine Outer(Host* h) {
  h->steps.push_back("outer-1");
  // The inner routine starts at once, without a frame in between, and when it ends the outer one
  // goes on in that same frame. That is why inner-2 and outer-2 appear after a single step.
  co_await Inner(h);
  h->steps.push_back("outer-2");
  co_await NextFrame();
  h->steps.push_back("outer-3");
}

TEST_F(RoutineTest, NestedRoutineRunsToEndBeforeTheOuterGoesOn) {
  host->StartCoroutine(Outer(host.Get()));
  EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-1", "inner-1"}));
  Step(0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"outer-1", "inner-1", "inner-2", "outer-2"}));
  Step(0.1f);
  EXPECT_EQ(host->steps.back(), "outer-3");
}

Routine AwaitOp(Host* h, Ref<Op> op) {
  co_await op;
  h->steps.push_back("op done");
}
Routine AwaitOther(Host* h, Ref<Coroutine> other) {
  co_await other;
  h->steps.push_back("other done");
}

TEST_F(RoutineTest, WaitsForAnOperationAndForAnotherStartedRoutine) {
  auto op = MakeRef<Op>();
  host->StartCoroutine(AwaitOp(host.Get(), op));
  auto slow = host->StartCoroutine(Waits(host.Get(), false));
  host->StartCoroutine(AwaitOther(host.Get(), slow));
  Step(0.5f);
  EXPECT_TRUE(host->steps.empty());
  op->done = true;
  Step(0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"op done"}));
  // Scaled time is now 0.5 + 0.1 + 0.5 = 1.1 s, so the slow routine ends, and the one waiting for
  // it goes on within the same frame.
  Step(0.5f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"op done", "scaled", "other done"}));
}

TEST_F(RoutineTest, RoutineDiesWithItsHost) {
  auto c = host->StartCoroutine(Steps(host.Get()));
  EngineObject::Destroy(host.Get());
  Step(0.1f);  // the destroy lands at the end of this frame, after the step
  EXPECT_TRUE(c->IsDone());
  size_t n = host->steps.size();
  Step(0.1f);
  EXPECT_EQ(host->steps.size(), n);
  EXPECT_EQ(c->host(), nullptr);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndInactiveHostCannotStartOne) {
  auto c = host->StartCoroutine(Steps(host.Get()));
  go->SetActive(false);
  EXPECT_TRUE(c->IsDone());
  // A refused start returns null and does not run even the first part of the body, so the list
  // keeps its single entry.
  EXPECT_EQ(host->StartCoroutine(Steps(host.Get())), nullptr);
  EXPECT_EQ(host->steps.size(), 1u);
}

Routine StopsItself(Host* h) {
  h->steps.push_back("a");
  // This runs during the first part, before StartCoroutine has returned. The body still goes on to
  // its next co_await but is never resumed, and the caller gets a handle that is already done.
  h->StopAllCoroutines();
  co_await NextFrame();
  h->steps.push_back("never");
}

TEST_F(RoutineTest, StopFromInsideAndStopCoroutine) {
  auto self = host->StartCoroutine(StopsItself(host.Get()));
  EXPECT_TRUE(self->IsDone());
  auto c = host->StartCoroutine(Steps(host.Get()));
  host->StopCoroutine(c);
  Step(0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"a", "first"}));
}

Routine Throws(Host* h) {
  co_await NextFrame();
  h->steps.push_back("before");
  throw InvalidOperationException("routine failed");
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  OvyraTest::LogCapture log;
  auto c = host->StartCoroutine(Outer(host.Get()));
  auto bad = host->StartCoroutine(Throws(host.Get()));
  Step(0.1f);
  const std::vector<std::string> errs = log.Texts(LogType::Exception);
  EXPECT_TRUE(bad->IsDone());
  // The logged text is the exception's type name followed by its message.
  EXPECT_EQ(errs, (std::vector<std::string>{"InvalidOperationException: routine failed"}));
  EXPECT_FALSE(c->IsDone());  // the other routine carries on
}

Routine EndOfFrame(Host* h) {
  co_await WaitForEndOfFrame();
  h->steps.push_back("eof");
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
  struct Late : ScriptBehaviour {
    Host* h = nullptr;
    void LateUpdate() override { h->steps.push_back("late"); }
  };
  auto l = go->AddComponent<Late>();
  l->h = host.Get();
  // Runs one frame with the new component and then drops what it recorded, so the comparison below
  // covers exactly one frame.
  Step(0.1f);
  host->steps.clear();
  host->StartCoroutine(EndOfFrame(host.Get()));
  Step(0.1f);
  EXPECT_EQ(host->steps, (std::vector<std::string>{"late", "eof"}));
}

TEST_F(RoutineTest, InvokeRepeatingByNameUntilCancelled) {
  // First call after 1 s, then one each 0.5 s. The steps reach 0.75, 1.0, 1.5 and 2.0 s, giving 0,
  // 1, 2 and 3 calls. All these numbers are exact in binary, so a call falls due precisely on its
  // frame.
  host->InvokeRepeating("Tick", 1.0f, 0.5f);
  EXPECT_TRUE(host->IsInvoking("Tick"));
  Step(0.75f);
  EXPECT_EQ(host->ticks, 0);
  Step(0.25f);
  EXPECT_EQ(host->ticks, 1);
  Step(0.5f);
  Step(0.5f);
  EXPECT_EQ(host->ticks, 3);
  host->CancelInvoke("Tick");
  // Without a name the question covers every pending call of the host.
  EXPECT_FALSE(host->IsInvoking());
  Step(2.0f);
  EXPECT_EQ(host->ticks, 3);

  host->Invoke("Tick", 0.25f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(host->ticks, 4);  // once only
}

TEST_F(RoutineTest, InvokeOfUnknownMethodOrBadRateIsAnError) {
  OvyraTest::LogCapture log;
  host->Invoke("Nope", 0.1f);
  // A repeat interval of zero is refused, so this call logs the second of the two errors and
  // leaves nothing pending.
  host->InvokeRepeating("Tick", 0.1f, 0.0f);
  const int errors = log.Count(LogType::Error);
  EXPECT_EQ(errors, 2);
  EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutineTest, FrameDriverTime) {
  Time::SetTimeScale(0.5f);
  // At scale 0.5 a frame of 0.2 s counts as 0.1 s of scaled time; the unscaled and real times keep
  // the full 0.2 s.
  Step(0.2f);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.2f);
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.2f, 1e-6);
  Time::SetTimeScale(-1);  // refused
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  // The clock-measured frame takes its delta from the clock.
  clock.AdvanceSeconds(0.05);
  Engine::Frame();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.05f, 1e-5);
  Time::SetTargetFrameRate(30);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  Time::SetTargetFrameRate(-1);
}

}  // namespace

namespace {

Routine InnerThrows(Host* h) {
  h->steps.push_back("inner");
  co_await NextFrame();
  throw InvalidOperationException("inner failed");
}
Routine OuterOfThrowing(Host* h) {
  co_await InnerThrows(h);
  h->steps.push_back("outer after");  // never: the failure ends the whole chain
}
Routine DeepWait(Host* h) {
  co_await Inner(h);
  co_await WaitForSeconds(100);
}
Routine OuterOfDeep(Host* h) {
  co_await DeepWait(h);
  h->steps.push_back("never");
}

TEST_F(RoutineTest, NestedFailureEndsTheChainAndIsLoggedOnce) {
  OvyraTest::LogCapture log;
  auto c = host->StartCoroutine(OuterOfThrowing(host.Get()));
  Step(0.1f);
  const int exceptions = log.Count(LogType::Exception);
  EXPECT_TRUE(c->IsDone());
  // The failure passes from the inner routine through the outer one, yet it must be reported a
  // single time.
  EXPECT_EQ(exceptions, 1);
  EXPECT_EQ(host->steps, std::vector<std::string>{"inner"});
}

TEST_F(RoutineTest, DestroyingTheHostFreesEveryNestedFrame) {
  // Three frames deep and waiting: destruction must free them all (the sanitizer build checks).
  auto c = host->StartCoroutine(OuterOfDeep(host.Get()));
  Step(0.1f);
  EXPECT_FALSE(c->IsDone());
  EngineObject::DestroyImmediate(go.Get());
  EXPECT_TRUE(c->IsDone());
  // Longer than the 100 s wait, so a chain that had survived its host would now push "never".
  Step(200.0f);
  EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "never"), 0);
}

TEST_F(RoutineTest, ConditionWaits) {
  bool open = false;
  int n = 0;
  // The lambda takes its state as parameters instead of captures: parameters are copied into the
  // coroutine's frame, while captures stay in the lambda object, which the routine may outlive.
  auto until = [](bool* o, int* k) -> Routine {
    co_await WaitUntil([o] { return *o; });
    ++*k;
    co_await WaitWhile([o] { return *o; });
    ++*k;
  };
  host->StartCoroutine(until(&open, &n));
  Step(0.1f);
  EXPECT_EQ(n, 0);
  open = true;
  Step(0.1f);
  EXPECT_EQ(n, 1);
  // The second wait was entered while open was still true, so it holds until a frame finds the
  // flag false.
  open = false;
  Step(0.1f);
  EXPECT_EQ(n, 2);
}

Routine Frames(int frames, int* ended) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  ++*ended;
}

// Routines of one host ending in any mix of frames: the ones left are still counted,
// stopped and resumed, whatever number ended before them.
TEST_F(RoutineTest, RoutinesEndingInAnyMixLeaveTheRestRunning) {
  int ended = 0;
  std::vector<Ref<Coroutine>> started;
  // The lengths run from 1 to 5 frames in scattered order, 12 routines of each: i = 0, 1, 2, 3, 4
  // gives 1, 3, 5, 2, 4.
  for (int i = 0; i < 60; ++i) started.push_back(host->StartCoroutine(Frames(1 + (i * 7) % 5, &ended)));
  for (int frame = 1; frame <= 3; ++frame) {
    Step(0.1f);
    size_t running = 0;
    // The sum binds tighter than the comparison, so this adds 1 for each routine longer than the
    // frames run so far: 48, 36 and then 24 are left.
    for (int i = 0; i < 60; ++i) running += 1 + (i * 7) % 5 > frame;
    EXPECT_EQ(ended, 60 - static_cast<int>(running)) << frame;
    EXPECT_EQ(host->RunningCoroutineCount(), running) << frame;
  }
  host->StopCoroutine(started[4]);  // a four-frame one, still running
  EXPECT_TRUE(started[4]->IsDone());
  host->StopAllCoroutines();
  EXPECT_EQ(host->RunningCoroutineCount(), 0u);
  for (auto& c : started) EXPECT_TRUE(c->IsDone());
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(ended, 36);  // those of one to three frames; the rest never reach their end
}

TEST_F(RoutineTest, ComponentDestroyedByAnEarlierUpdateDoesNotUpdate) {
  struct Counting : ScriptBehaviour {
    int updates = 0;
    void Update() override { ++updates; }
  };
  struct Killer : ScriptBehaviour {
    Component* victim = nullptr;
    void Update() override { EngineObject::DestroyImmediate(victim); }
  };
  // Added before the victim, so its Update comes first in the frame. The test's Ref keeps the
  // destroyed component readable for the checks afterwards.
  auto killer = go->AddComponent<Killer>();
  auto victim = go->AddComponent<Counting>();
  killer->victim = victim.Get();
  Step(0.1f);
  EXPECT_EQ(victim->updates, 0);
  EXPECT_FALSE(victim->IsAlive());
}

}  // namespace
