/*
 * Unpacks files on one background thread and lets callers poll for the outcome by source path.
 * Each task sits in a map for lookup and in a queue for the worker; both share one object, so the
 * flags the worker sets are the ones IsFinish reads. Tasks may be queued before Start, but they
 * wait until the worker runs.
 */
#include "resources/ResourceUnpackThreadMgr.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "interop/Vade.h"

namespace OvyraExtend::Game::ResourceLoader {

namespace {

struct UnpackState {
  std::mutex lockObject;       // tasks and the task flags
  std::mutex lockQueueObject;  // queue; taken before lockObject
  std::condition_variable wake;
  std::atomic<bool> isQuit{false};
  std::atomic<bool> running{false};
  std::thread thread;
  std::unordered_map<std::string, std::shared_ptr<ResourceUnpackThreadMgr::TaskInfo>> tasks;
  std::deque<std::shared_ptr<ResourceUnpackThreadMgr::TaskInfo>> queue;

  ~UnpackState() {
    isQuit = true;
    wake.notify_all();
    // Destroying a std::thread that is still joinable ends the process, so the worker is joined
    // first.
    if (thread.joinable()) thread.join();
  }
};

UnpackState& S() {
  static UnpackState s;
  return s;
}

void doJob() {
  auto& s = S();
  while (!s.isQuit) {
    std::unique_lock q(s.lockQueueObject);
    if (!s.queue.empty()) {
      auto task = s.queue.front();
      s.queue.pop_front();
      const int32_t rc = Vade::Unpack(task->src, task->dst);
      // IsFinish holds only lockObject, so the result flags are written under it.
      std::lock_guard t(s.lockObject);
      task->isFinish = true;
      task->hasError = rc != 0;
    }
    // The predicate looks only at isQuit, so a new task does not shorten the wait: ten queued
    // tasks need at least nine waits, about 0.9 s. The wait also releases the queue lock.
    s.wake.wait_for(q, std::chrono::milliseconds(100), [&] { return s.isQuit.load(); });
  }
  s.running = false;
}

}  // namespace

void ResourceUnpackThreadMgr::Start() {
  auto& s = S();
  if (s.thread.joinable()) {
    if (s.running) return;
    // An ended thread stays joinable, and assigning over it would end the process.
    s.thread.join();
  }
  s.isQuit = false;
  s.running = true;
  s.thread = std::thread(doJob);
}

void ResourceUnpackThreadMgr::Release() {
  auto& s = S();
  {
    std::lock_guard q(s.lockQueueObject);
    s.isQuit = true;
  }
  s.wake.notify_all();
}

bool ResourceUnpackThreadMgr::AddTask(const std::string& src, const std::string& dst) {
  auto& s = S();
  auto task = std::make_shared<TaskInfo>(TaskInfo{src, dst, false, false});
  std::lock_guard q(s.lockQueueObject);
  {
    std::lock_guard t(s.lockObject);
    // The key is src alone, so the same src with another dst is refused too until the first result
    // has been reported.
    if (!s.tasks.emplace(src, task).second) return false;
  }
  s.queue.push_back(task);
  return true;
}

bool ResourceUnpackThreadMgr::IsFinish(const std::string& src, bool& hasError) {
  auto& s = S();
  std::lock_guard t(s.lockObject);
  auto it = s.tasks.find(src);
  if (it == s.tasks.end()) {
    hasError = true;
    return false;
  }
  if (it->second->hasError) {
    hasError = true;
    s.tasks.erase(it);
    return false;
  }
  hasError = false;
  if (it->second->isFinish) {
    s.tasks.erase(it);
    return true;
  }
  return false;
}

bool ResourceUnpackThreadMgr::IsRunning() { return S().running.load(); }

}  // namespace OvyraExtend::Game::ResourceLoader
