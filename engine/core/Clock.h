#pragma once
// The one injectable source of real time. Tests install a ManualClock so that
// intervals, time-outs and budgets are checked without sleeping.
#include <atomic>
#include <cstdint>

namespace OvyraEngine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic nanoseconds from an arbitrary origin.
  virtual int64_t MonotonicNs() const = 0;
  // Wall clock, milliseconds since the Unix epoch (UTC).
  virtual int64_t UnixMs() const = 0;

  int64_t MonotonicMs() const { return MonotonicNs() / 1000000; }
  double MonotonicSeconds() const { return static_cast<double>(MonotonicNs()) * 1e-9; }

  // The process-wide clock; the system clock unless a test installed another.
  static Clock& Get();
  // Installs c (not owned; null restores the system clock).
  static void Set(Clock* c);
};

class SystemClock final : public Clock {
 public:
  int64_t MonotonicNs() const override;
  int64_t UnixMs() const override;
};

// Thread-safe steppable clock for tests.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t unixMs = 1767225600000 /* 2026-01-01 */) : unixMs_(unixMs) {}
  int64_t MonotonicNs() const override { return ns_.load(); }
  int64_t UnixMs() const override { return unixMs_.load() + ns_.load() / 1000000; }
  void AdvanceNs(int64_t ns) { ns_ += ns; }
  void AdvanceMs(int64_t ms) { ns_ += ms * 1000000; }
  void AdvanceSeconds(double s) { ns_ += static_cast<int64_t>(s * 1e9); }
  void SetUnixMs(int64_t ms) { unixMs_ = ms - ns_.load() / 1000000; }

 private:
  std::atomic<int64_t> ns_{0};
  std::atomic<int64_t> unixMs_;
};

// Elapsed real time on the process clock, so budgets measured with it step in tests.
class Stopwatch {
 public:
  void Start() {
    start_ = Clock::Get().MonotonicNs();
    running_ = true;
  }
  void Stop() {
    if (running_) elapsed_ += Clock::Get().MonotonicNs() - start_;
    running_ = false;
  }
  void Reset() {
    elapsed_ = 0;
    running_ = false;
  }
  void Restart() {
    Reset();
    Start();
  }
  bool IsRunning() const { return running_; }
  int64_t ElapsedNs() const { return elapsed_ + (running_ ? Clock::Get().MonotonicNs() - start_ : 0); }
  // Whole milliseconds.
  int64_t ElapsedMilliseconds() const { return ElapsedNs() / 1000000; }

 private:
  int64_t start_ = 0;
  int64_t elapsed_ = 0;
  bool running_ = false;
};

// Installs a clock for a scope.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& c) { Clock::Set(&c); }
  ~ScopedClock() { Clock::Set(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace OvyraEngine
