// ci: threaded
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/TaskMgr.h"
#include "engine/Engine.h"
#include "engine/core/ProcessState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

// Waits for worker threads, never longer than the bound.
template <class P>
bool SpinUntil(P pred, std::chrono::milliseconds bound = std::chrono::milliseconds(10000)) {
  return OvyraTest::WaitUntil(pred, bound);
}

// A latch that only opens: there is no way to close it, so a Pass that comes after Open returns at
// once, and each hold needs its own Gate.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> g(m_);
    open_ = true;
    cv_.notify_all();
  }
  // Bounded, so a broken pool fails the test instead of hanging it.
  bool Pass() {
    std::unique_lock<std::mutex> l(m_);
    // The predicate covers an Open that came before the wait as well as a spurious wake-up. The
    // result is false only when ten seconds pass with the gate still shut.
    return cv_.wait_for(l, std::chrono::seconds(10), [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Lets a test give either half of a task as a lambda; an empty one is skipped. Both members stay
// assignable, so a finish step that needs its own task can be set after the task exists.
struct FnTask : TaskBase {
  std::function<void()> start, finish;
  FnTask(std::function<void()> s, std::function<void()> f) : start(std::move(s)), finish(std::move(f)) {}
  void OnStart() override {
    if (start) start();
  }
  void OnFinish() override {
    if (finish) finish();
  }
};

Ref<FnTask> Task(std::function<void()> s, std::function<void()> f = {}) { return MakeRef<FnTask>(std::move(s), std::move(f)); }

// Start steps run on workers and finish steps on the main thread, so what both touch goes through
// logLock or an atomic. Plain locals in the tests are written by finish steps alone, or read once
// the worker is known to be past them.
class TaskMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    go = GameObject::Create("GameManager");
    pool = go->AddComponent<TaskMgr>();
    // SetUp runs on the same thread that later calls Engine::Frame, which makes this the id a
    // finish step has to see.
    mainId = std::this_thread::get_id();
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
  void Record(const std::string& s) {
    std::lock_guard<std::mutex> g(logLock);
    events.push_back(s);
  }
  std::vector<std::string> Events() {
    // Returns a copy taken under the lock, so the caller can compare it while a worker is still
    // recording.
    std::lock_guard<std::mutex> g(logLock);
    return events;
  }
  std::vector<std::string> Errors() {
    // Warnings are included, so a check for no entries or exactly one also catches a stray
    // warning.
    return log.Texts({LogType::Error, LogType::Assert, LogType::Warning, LogType::Exception});
  }
  // All queued tasks have left their workers.
  bool Drained() {
    return SpinUntil([&] { return pool->workingCount() == 0; });
  }

  std::mutex logLock;
  std::vector<std::string> events;
  OvyraTest::LogCapture log;
  Ref<GameObject> go;
  Ref<TaskMgr> pool;
  std::thread::id mainId;
};

TEST_F(TaskMgrTest, StartRunsOnOneWorkerAndFinishOnTheMainThreadInTheNextUpdate) {
  pool->Setup(5);
  EXPECT_EQ(pool->workerCount(), 5);
  Gate gate;
  std::atomic<int> starts{0};
  std::atomic<bool> startedOffMain{false}, started{false};
  int finishes = 0;
  bool finishOnMain = false;
  pool->AddTask(Task(
      [&] {
        started = true;
        starts++;
        startedOffMain = std::this_thread::get_id() != mainId;
        gate.Pass();
      },
      [&] {
        finishes++;
        finishOnMain = std::this_thread::get_id() == mainId;
      }));
  ASSERT_TRUE(SpinUntil([&] { return started.load(); }));
  Engine::Frame(0.016f);
  EXPECT_EQ(finishes, 0) << "no finish step while the start step runs";
  EXPECT_FALSE(pool->AllTaskFinish());
  gate.Open();
  // The two conditions together mean that the start step has left its worker while the finish step
  // still waits for an update. The next Frame therefore has exactly this task to deliver.
  ASSERT_TRUE(SpinUntil([&] { return pool->workingCount() == 0 && !pool->AllTaskFinish(); }));
  Engine::Frame(0.016f);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(finishOnMain);
  EXPECT_TRUE(startedOffMain);
  EXPECT_EQ(starts.load(), 1);
  EXPECT_TRUE(pool->AllTaskFinish());
  Engine::Frame(0.016f);
  EXPECT_EQ(finishes, 1) << "each finish step runs once";
}

TEST_F(TaskMgrTest, QueuedTasksStartInQueueOrderAndFinishInCompletionOrder) {
  // Queued before any worker exists: one worker takes them oldest first.
  pool->AddTask(Task([&] { Record("start A"); }, [&] { Record("finish A"); }));
  pool->AddTask(Task([&] { Record("start B"); }, [&] { Record("finish B"); }));
  EXPECT_FALSE(pool->AllTaskFinish());
  pool->Setup(1);
  // Two events alone are not enough: "start B" is recorded inside the start step, before the
  // worker is done with the task. Waiting for the count to reach 0 lets a single Frame deliver
  // both finish steps.
  ASSERT_TRUE(SpinUntil([&] { return Events().size() == 2 && pool->workingCount() == 0; }));
  Engine::Frame(0.016f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"start A", "start B", "finish A", "finish B"}));

  // Two workers: the first task is held back, so the second completes first.
  auto pool2 = GameObject::Create("Other")->AddComponent<TaskMgr>();
  pool2->Setup(2);
  events.clear();
  Gate gate;
  std::atomic<bool> bDone{false};
  pool2->AddTask(Task([&] { gate.Pass(); }, [&] { Record("finish slow"); }));
  pool2->AddTask(Task([&] { bDone = true; }, [&] { Record("finish fast"); }));
  // bDone turns true while the fast task is still in its start step. The count falling to 1 shows
  // that it has left its worker, with only the slow one still held, so the completion order is
  // fixed before the gate opens.
  ASSERT_TRUE(SpinUntil([&] { return bDone.load() && pool2->workingCount() == 1; }));
  gate.Open();
  ASSERT_TRUE(SpinUntil([&] { return pool2->workingCount() == 0; }));
  Engine::Frame(0.016f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"finish fast", "finish slow"}));
}

TEST_F(TaskMgrTest, AThrowingStartIsReportedAndThePoolKeepsServing) {
  pool->Setup(1);  // one worker: the second task only runs if the first did not end it
  std::string seenError;
  bool firstFinished = false, secondRan = false;
  Ref<FnTask> bad = Task([] { throw InvalidOperationException("disk gone"); });
  // Set after creation because the lambda asks the task itself for its error. It captures the
  // local by reference; a copied Ref would make the task own itself through its own closure.
  bad->finish = [&] {
    firstFinished = true;
    seenError = bad->StartError();
  };
  pool->AddTask(bad);
  pool->AddTask(Task([] {}, [&] { secondRan = true; }));
  ASSERT_TRUE(SpinUntil([&] { return pool->workingCount() == 0 && !pool->AllTaskFinish(); }));
  // The second task may complete later than the first, so its finish step can fall in a later
  // update; frames are run until it shows up.
  ASSERT_TRUE(SpinUntil([&] {
    Engine::Frame(0.016f);
    return secondRan;
  }));
  // A start step that throws does not cancel the finish step, which reads the failure from
  // StartError as type name, colon and message.
  EXPECT_TRUE(firstFinished);
  EXPECT_EQ(seenError, "InvalidOperationException: disk gone");
  EXPECT_EQ(pool->workingCount(), 0);
  EXPECT_TRUE(pool->AllTaskFinish());
  auto errs = Errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("disk gone"), std::string::npos);
}

TEST_F(TaskMgrTest, AThrowingFinishIsReportedAndTheOthersStillFinish) {
  pool->Setup(1);
  bool after = false;
  pool->AddTask(Task([] {}, [] { throw std::runtime_error("bad result"); }));
  pool->AddTask(Task([] {}, [&] { after = true; }));
  ASSERT_TRUE(SpinUntil([&] { return pool->workingCount() == 0 && !pool->AllTaskFinish(); }));
  ASSERT_TRUE(SpinUntil([&] {
    Engine::Frame(0.016f);
    return after;
  }));
  EXPECT_TRUE(pool->AllTaskFinish());
  auto errs = Errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("bad result"), std::string::npos);
}

TEST_F(TaskMgrTest, ReleaseInsideAFinishStepNeitherDeadlocksNorNests) {
  pool->Setup(2);
  pool->joinTimeoutMs = 5000;
  Gate slowGate;
  std::atomic<bool> slowStarted{false};
  std::atomic<int> quickStarted{0};
  int slowFinished = 0;
  // The slow task completes while Release waits for its worker.
  pool->AddTask(Task(
      [&] {
        slowStarted = true;
        slowGate.Pass();
      },
      [&] { slowFinished++; }));
  // With the slow task holding one of the two workers, both quick tasks go to the other one and
  // complete in queue order. The expected event order relies on that.
  ASSERT_TRUE(SpinUntil([&] { return slowStarted.load(); }));
  pool->AddTask(Task([&] { quickStarted++; },
                     [&] {
                       Record("first finish");
                       // Must come before Release, which waits for the slow worker. With the gate
                       // shut, Pass would hold for 10 s, past the 5 s join limit, and the error
                       // check below would fail.
                       slowGate.Open();
                       pool->Release();
                       Record("released");
                     }));
  pool->AddTask(Task([&] { quickStarted++; }, [&] { Record("second finish"); }));
  ASSERT_TRUE(SpinUntil([&] { return quickStarted.load() == 2 && pool->workingCount() == 1; }));

  Engine::Frame(0.016f);
  EXPECT_TRUE(pool->isQuit());
  EXPECT_TRUE(Errors().empty()) << "no worker ran into its join limit";
  EXPECT_EQ(Events(), (std::vector<std::string>{"first finish", "released", "second finish"}))
      << "the running update goes on with the rest of its entries";
  EXPECT_EQ(slowFinished, 0) << "no nested delivery inside the finish step";
  Engine::Frame(0.016f);
  EXPECT_EQ(slowFinished, 1) << "the task that completed during the join still finishes";
}

TEST_F(TaskMgrTest, ReleaseRunsWhatIsQueuedThenIgnoresEverything) {
  pool->Setup(1);
  std::atomic<int> started{0};
  int finished = 0;
  // Nothing waits for these, so Release may find tasks still queued. No Frame runs before the
  // counts are checked either, so all three finish steps must come from Release itself.
  for (int i = 0; i < 3; ++i) pool->AddTask(Task([&] { started++; }, [&] { finished++; }));
  auto t0 = std::chrono::steady_clock::now();
  pool->Release();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(started.load(), 3) << "queued tasks run before the worker ends";
  EXPECT_EQ(finished, 3) << "Release delivers what finished";
  EXPECT_TRUE(Errors().empty());

  bool late = false;
  pool->AddTask(Task([&] { late = true; }, [&] { late = true; }));
  pool->Release();
  Engine::Frame(0.016f);
  EXPECT_FALSE(late);
  EXPECT_TRUE(pool->AllTaskFinish());
  pool->Setup(2);  // a released pool is not set up again
  EXPECT_EQ(pool->workerCount(), 1);
  // One entry in total for the late AddTask, the second Release and the refused Setup.
  EXPECT_EQ(Errors().size(), 1u);
  EngineObject::DestroyImmediate(go.Get());  // the destroy hook after Release does nothing
  EXPECT_EQ(finished, 3);
}

TEST_F(TaskMgrTest, IdleWorkersStopPromptlyOnDestroy) {
  pool->Setup(5);
  int refs = pool->RefCount();
  {
    Ref<TaskMgr> extra = pool;  // dropping a reference must not stop the pool
  }
  EXPECT_FALSE(pool->isQuit());
  EXPECT_EQ(pool->RefCount(), refs);
  auto t0 = std::chrono::steady_clock::now();
  EngineObject::DestroyImmediate(go.Get());
  // The fixture's own reference keeps the component readable after its scene object is destroyed.
  EXPECT_TRUE(pool->isQuit());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TaskMgrTest, AWorkerThatDoesNotStopInTimeIsLoggedNotKilled) {
  pool->Setup(1);
  // Far below the 10 s that Pass can hold the worker, so the join limit is sure to run out first.
  pool->joinTimeoutMs = 20;
  Gate gate;
  std::atomic<bool> started{false}, returned{false};
  pool->AddTask(Task([&] {
    started = true;
    gate.Pass();
    returned = true;
  }));
  ASSERT_TRUE(SpinUntil([&] { return started.load(); }));
  pool->Release();
  auto errs = Errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("did not stop within 20 ms"), std::string::npos);
  EXPECT_FALSE(returned.load());
  // The task runs to its end after the pool has let go of it.
  gate.Open();
  // The task uses gate, started and returned by reference, so the test has to stay in scope until
  // the worker has made its last write.
  EXPECT_TRUE(SpinUntil([&] { return returned.load(); }));
  EngineObject::DestroyImmediate(go.Get());
  pool.Reset();
}

TEST_F(TaskMgrTest, AFinishStepMayDestroyThePoolsObject) {
  // A raw pointer on purpose: a Ref here would keep the pool alive through the destroy and hide
  // the case under test. It must not be used after the Frame below.
  TaskMgr* p;
  {
    auto other = GameObject::Create("Short");
    p = other->AddComponent<TaskMgr>().Get();  // held by its scene object only
  }
  p->Setup(1);
  std::atomic<int> started{0};
  bool second = false;
  p->AddTask(Task([&] { started++; }, [&] { EngineObject::DestroyImmediate(GameObject::Find("Short").Get()); }));
  p->AddTask(Task([&] { started++; }, [&] { second = true; }));
  // Both tasks must be complete before the Frame, so that the destroying finish step and the one
  // after it belong to the same delivery.
  ASSERT_TRUE(SpinUntil([&] { return started.load() == 2 && p->workingCount() == 0; }));
  Engine::Frame(0.016f);
  EXPECT_TRUE(second) << "the running delivery finishes its batch";
  EXPECT_FALSE(GameObject::Find("Short"));
}

TEST_F(TaskMgrTest, BacklogBeyondTheLimitIsRefused) {
  // With no workers nothing leaves the queue, so the loop fills it to exactly kMaxQueued and the
  // next AddTask is the first one over.
  pool->Setup(0);
  for (int i = 0; i < TaskMgr::kMaxQueued; ++i) pool->AddTask(Task([] {}));
  EXPECT_THROW(pool->AddTask(Task([] {})), InvalidOperationException);
  // A null task does not throw, even with the queue full.
  pool->AddTask(nullptr);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_FALSE(pool->AllTaskFinish());
}

}  // namespace
