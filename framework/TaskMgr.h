#pragma once
// The task pool: worker threads for blocking work whose result is handed back to the main
// thread. OnStart runs on a worker, OnFinish in the pool's per-frame update.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/Manager.h"

namespace OvyraExtend {

class TaskBase : public OvyraEngine::Object {
 public:
  // On a worker thread, with no pool lock held.
  virtual void OnStart() = 0;
  // On the main thread. Also runs after a failed OnStart, so that whoever waits for the
  // task hears of it; StartError() then holds the failure's text.
  virtual void OnFinish() = 0;

  const std::string& StartError() const { return startError_; }

 private:
  friend class TaskMgr;
  std::string startError_;
};

class TaskMgr : public Manager {
  OVYRA_TYPE(TaskMgr)
 public:
  static constexpr int kMaxQueued = 255;         // semaphore counts outstanding at once
  static constexpr int kJoinTimeoutMs = 10000;   // per worker, at release

  ~TaskMgr() override;

  // Once; a second call and a call after Release are refused with an error.
  void Setup(int32_t count);
  // Dropped silently after Release. Throws InvalidOperationException when kMaxQueued tasks
  // are already waiting (the task is then not queued).
  void AddTask(OvyraEngine::Ref<TaskBase> task);
  // Stops the workers cooperatively and delivers what has finished. A second call does nothing.
  void Release();
  bool AllTaskFinish();

  int32_t workingCount() const;
  int32_t workerCount() const { return workerCount_; }
  bool isQuit() const;
  // How long Release waits for each worker; a worker still busy then is logged and left
  // to end on its own.
  int joinTimeoutMs = kJoinTimeoutMs;

  // The per-frame delivery of finish steps (the Update hook).
  void ClearDone();

 protected:
  void Update() override { ClearDone(); }
  void OnDestroy() override { Release(); }

 private:
  // Shared with the workers, so that a worker left running after Release never touches a
  // destroyed pool.
  struct Shared {
    std::mutex waitLock;
    std::vector<OvyraEngine::Ref<TaskBase>> wait;
    std::mutex doneLock;
    std::vector<OvyraEngine::Ref<TaskBase>> done;
    std::atomic<int32_t> workingCount{0};
    std::atomic<bool> isQuit{false};

    // jobSemaphore: one count per queued task; Close wakes every worker for good.
    std::mutex semLock;
    std::condition_variable semCv;
    int semCount = 0;
    bool semClosed = false;
    bool TryRelease();
    bool Wait();  // true for a count, false once closed and empty
    void Close();

    // Worker ends, for Release's timed joins.
    std::mutex endLock;
    std::condition_variable endCv;
    std::vector<bool> ended;
  };
  static void WorkerLoop(std::shared_ptr<Shared> s, size_t index);

  std::shared_ptr<Shared> s_ = std::make_shared<Shared>();
  std::vector<std::thread> workers;
  int32_t workerCount_ = 0;
  bool isSetup_ = false;
  bool isClearDoneIng = false;
};

}  // namespace OvyraExtend
