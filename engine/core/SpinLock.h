#pragma once
// A lock for a few instructions of work, such as a weak handle's count check: taking it is
// one atomic exchange and giving it back a plain release store, where a mutex costs two
// atomic operations and two library calls. A waiter spins briefly, then yields.
#include <atomic>
#include <thread>

namespace OvyraEngine {

class SpinLock {
 public:
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire)) {
      for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins)
        if (spins >= 64) std::this_thread::yield();
    }
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

}  // namespace OvyraEngine
