#pragma once
// Staged routines: C++20 coroutines owned by a host behaviour. The first step runs inside
// StartCoroutine; later steps resume in the frame driver's routine phase.
//
//   Routine Fade(float s) { co_await WaitForSeconds(s); co_await NextFrame(); }
//   host->StartCoroutine(Fade(1));
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

class Coroutine;
class ScriptBehaviour;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Coroutine* owner = nullptr;             // the started routine this frame belongs to
    std::coroutine_handle<> continuation;   // the routine awaiting this one, if nested
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }

  // co_await a routine: runs it nested; the awaiting routine goes on when it ends.
  struct NestedAwaiter;
  NestedAwaiter operator co_await() &&;

 private:
  friend class Coroutine;
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct Routine::NestedAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.h_ || child.h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume();
};
inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// What a suspended routine waits for.
struct RoutineWait {
  enum Kind { kNone, kNextFrame, kScaledSeconds, kRealSeconds, kCondition, kEndOfFrame };
  Kind kind = kNone;
  int frame = 0;       // frame count when it suspended
  double until = 0;    // time to reach for the two timed kinds
  std::function<bool()> done;
};

// The handle of a started routine (what StartCoroutine gives back).
class Coroutine final : public Object {
  OVYRA_TYPE(Coroutine)
 public:
  bool IsDone() const { return finished_; }
  ScriptBehaviour* host() const { return host_; }
  // Stops it; from inside its own step it stops at the next suspension.
  void Stop();

 private:
  friend class Routine;
  friend class ScriptBehaviour;
  friend class World;
  friend struct WaitAccess;
  Coroutine(ScriptBehaviour* host, Routine r) : host_(host), root_(std::move(r)) {
    root_.h_.promise().owner = this;
    leaf_ = root_.h_;
  }
  void Resume();
  bool Ready() const;
  void Finish();

  ScriptBehaviour* host_;
  Routine root_;
  std::coroutine_handle<> leaf_;  // innermost suspended frame
  RoutineWait wait_;
  bool finished_ = false;
  bool running_ = false;
  bool stopRequested_ = false;
};

struct WaitAccess {
  static void Suspend(Routine::Handle h, RoutineWait w);
};

// A wait handed over as a value (by scripts, through the bridge): seconds of game time,
// seconds of real time, or the end of the frame. co_await gives the matching wait.
class YieldInstruction final : public Object {
  OVYRA_TYPE(YieldInstruction)
 public:
  enum class Kind { ScaledSeconds, RealSeconds, EndOfFrame };
  YieldInstruction(Kind k, float s) : kind(k), seconds(s) {}
  Kind kind;
  float seconds;
};

// co_await NextFrame(): resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Seconds of game time: stands still while the time scale is 0.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// After the late updates of this frame.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Until a condition holds; checked once per frame.
struct WaitUntil {
  std::function<bool()> cond;
  explicit WaitUntil(std::function<bool()> c) : cond(std::move(c)) {}
  bool await_ready() const { return cond(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> cond;
  explicit WaitWhile(std::function<bool()> c) : cond(std::move(c)) {}
  bool await_ready() const { return !cond(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Anything held by Ref that reports IsDone(): load operations, other started routines.
template <class T>
concept DoneReporting = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

template <DoneReporting T>
WaitUntil operator co_await(const Ref<T>& op) {
  Ref<T> held = op;
  return WaitUntil([held] { return !held || held->IsDone(); });
}

}  // namespace OvyraEngine
