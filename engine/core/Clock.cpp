/*
 * Reads the standard steady and system clocks, and hands out the built-in clock while the
 * process-wide pointer is null.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace OvyraEngine {
namespace {
SystemClock gSystem;
std::atomic<Clock*> gCurrent{nullptr};
}  // namespace

Clock& Clock::Get() {
  Clock* c = gCurrent.load(std::memory_order_acquire);
  return c ? *c : gSystem;
}

// Release pairs with the acquire in Get, so a thread that sees c sees it constructed.
void Clock::Set(Clock* c) { gCurrent.store(c, std::memory_order_release); }

int64_t SystemClock::MonotonicNs() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t SystemClock::UnixMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace OvyraEngine
