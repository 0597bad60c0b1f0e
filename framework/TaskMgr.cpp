/*
 * Moves tasks through two locked lists: AddTask queues them, a worker runs OnStart and appends
 * them to the done list, and ClearDone calls OnFinish on its caller's thread. A counting semaphore
 * wakes the workers. Release closes it, waits a limited time for each worker while they empty the
 * queue, then makes a last delivery.
 */
#include "framework/TaskMgr.h"

#include <chrono>
#include <system_error>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(TaskMgr, Manager, "", kGameModule, kTypeNone)

bool TaskMgr::Shared::TryRelease() {
  std::lock_guard<std::mutex> g(semLock);
  if (semCount >= kMaxQueued) return false;
  ++semCount;
  semCv.notify_one();
  return true;
}

bool TaskMgr::Shared::Wait() {
  std::unique_lock<std::mutex> l(semLock);
  // The predicate covers counts posted before the wait and spurious wakeups. Counts are taken
  // before the closed flag is considered, so queued work is still handed out after Close.
  semCv.wait(l, [&] { return semCount > 0 || semClosed; });
  if (semCount > 0) {
    --semCount;
    return true;
  }
  return false;
}

void TaskMgr::Shared::Close() {
  std::lock_guard<std::mutex> g(semLock);
  semClosed = true;
  semCv.notify_all();
}

void TaskMgr::WorkerLoop(std::shared_ptr<Shared> s, size_t index) {
  for (;;) {
    // The result is not needed: after Close a worker keeps taking tasks until the queue is empty,
    // and only then does isQuit end the loop.
    s->Wait();
    Ref<TaskBase> task;
    {
      std::lock_guard<std::mutex> g(s->waitLock);
      if (!s->wait.empty()) {
        task = std::move(s->wait.front());
        s->wait.erase(s->wait.begin());
        // Raised while waitLock is held, so AllTaskFinish cannot see the task gone from the queue
        // but not yet counted. The decrement below sits under doneLock for the same reason.
        s->workingCount.fetch_add(1);
      }
    }
    if (!task) {
      if (s->isQuit.load()) break;
      continue;
    }
    // A failing task must not take its worker down or leave the working count raised.
    try {
      task->OnStart();
    } catch (const std::exception& e) {
      task->startError_ = ExceptionText(e);
    } catch (...) {
      task->startError_ = "Exception: unknown error";
    }
    if (!task->startError_.empty()) Debug::LogError("TaskMgr: task start failed: " + task->startError_);
    {
      std::lock_guard<std::mutex> g(s->doneLock);
      s->done.push_back(std::move(task));
      s->workingCount.fetch_sub(1);
    }
  }
  std::lock_guard<std::mutex> g(s->endLock);
  s->ended[index] = true;
  s->endCv.notify_all();
}

TaskMgr::~TaskMgr() {
  // Normally Release ran from the destroy hook; this only keeps threads from outliving us.
  if (!s_->isQuit.load()) {
    s_->isQuit = true;
    s_->Close();
  }
  // Destroying a joinable std::thread would terminate the process; a detached worker goes on using
  // its own reference to the shared state.
  for (auto& w : workers)
    if (w.joinable()) w.detach();
}

void TaskMgr::Setup(int32_t count) {
  if (s_->isQuit.load()) {
    Debug::LogError("TaskMgr: Setup after Release is ignored");
    return;
  }
  if (isSetup_) {
    Debug::LogError("TaskMgr: Setup called twice; the second call is ignored");
    return;
  }
  if (count < 0) {
    Debug::LogError("TaskMgr: Setup with a negative worker count " + std::to_string(count));
    return;
  }
  isSetup_ = true;
  {
    // Sized before any thread starts, because each worker writes its own slot when it ends.
    std::lock_guard<std::mutex> g(s_->endLock);
    s_->ended.assign(static_cast<size_t>(count), false);
  }
  for (int32_t i = 0; i < count; ++i) {
    try {
      workers.emplace_back(WorkerLoop, s_, static_cast<size_t>(i));
    } catch (const std::system_error& e) {
      Debug::LogError(std::string("TaskMgr: could not start a worker: ") + e.what());
      break;
    }
  }
  workerCount_ = static_cast<int32_t>(workers.size());
}

void TaskMgr::AddTask(Ref<TaskBase> task) {
  if (s_->isQuit.load()) return;
  if (!task) {
    Debug::LogError("TaskMgr: AddTask with no task");
    return;
  }
  // Held across both steps: a worker woken by the new count waits for this lock until the task is
  // in the list. Otherwise it could find the list empty and use up the count.
  std::lock_guard<std::mutex> g(s_->waitLock);
  if (!s_->TryRelease())
    throw InvalidOperationException("TaskMgr: more than " + std::to_string(kMaxQueued) + " tasks waiting");
  s_->wait.push_back(std::move(task));
}

void TaskMgr::ClearDone() {
  if (isClearDoneIng) return;  // a finish step that calls back in: the running delivery goes on
  std::vector<Ref<TaskBase>> batch;
  {
    // Taken out first: finish steps run without the lock, so one that releases the pool
    // never blocks a worker that is about to append.
    std::lock_guard<std::mutex> g(s_->doneLock);
    batch.swap(s_->done);
  }
  if (batch.empty()) return;
  Ref<Object> keep(this);  // a finish step may destroy the pool's scene object
  isClearDoneIng = true;
  for (auto& task : batch) {
    try {
      task->OnFinish();
    } catch (const std::exception& e) {
      Debug::LogError("TaskMgr: task finish failed: " + ExceptionText(e));
    } catch (...) {
      Debug::LogError("TaskMgr: task finish failed: Exception: unknown error");
    }
  }
  isClearDoneIng = false;
}

void TaskMgr::Release() {
  if (s_->isQuit.load()) return;
  // Set before Close: a woken worker that finds no task checks this flag, and with it still false
  // would loop without blocking.
  s_->isQuit = true;
  s_->Close();
  for (size_t i = 0; i < workers.size(); ++i) {
    bool ended;
    {
      std::unique_lock<std::mutex> l(s_->endLock);
      ended = s_->endCv.wait_for(l, std::chrono::milliseconds(joinTimeoutMs), [&] { return s_->ended[i]; });
    }
    if (ended) {
      workers[i].join();
    } else {
      // Threads are never killed: this one ends when its task returns.
      Debug::LogError("TaskMgr: worker " + std::to_string(i) + " did not stop within " +
                      std::to_string(joinTimeoutMs) + " ms; it is left to end on its own");
      workers[i].detach();
    }
  }
  workers.clear();
  // Delivers tasks completed since the last update, including those finished during the waits
  // above; a Release called from a finish step skips this pass.
  if (!isClearDoneIng) ClearDone();
}

bool TaskMgr::AllTaskFinish() {
  std::lock_guard<std::mutex> w(s_->waitLock);
  std::lock_guard<std::mutex> d(s_->doneLock);
  return s_->workingCount.load() == 0 && s_->wait.empty() && s_->done.empty();
}

int32_t TaskMgr::workingCount() const { return s_->workingCount.load(); }
bool TaskMgr::isQuit() const { return s_->isQuit.load(); }

}  // namespace OvyraExtend
