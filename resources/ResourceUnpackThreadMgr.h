#pragma once
// A background worker that unpacks queued files, one task per wake-up (every 100 ms).
#include <atomic>
#include <memory>
#include <string>

namespace OvyraExtend::Game::ResourceLoader {

class ResourceUnpackThreadMgr {
 public:
  struct TaskInfo {
    std::string src;
    std::string dst;
    bool isFinish = false;
    bool hasError = false;
  };

  static void Start();
  // Asks the thread to end; it does within one wake-up, also with tasks queued. Does not wait.
  static void Release();
  // Queues the unpack of src into dst; false when src already has a task.
  static bool AddTask(const std::string& src, const std::string& dst);
  // Done flag of the task of src; error set for an unknown src or a failed unpack. A finished
  // or failed task is forgotten once reported.
  static bool IsFinish(const std::string& src, bool& hasError);
  static bool IsRunning();
};

}  // namespace OvyraExtend::Game::ResourceLoader
