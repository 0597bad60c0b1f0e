/*
 * Runs staged routines one step at a time. A wait stores its condition in the owning Coroutine,
 * Ready tests it, and Resume continues the innermost suspended frame, which leaf_ tracks as nested
 * routines start and end. A nested routine is owned by the awaiter inside its parent's frame, so
 * destroying the root frame frees the whole chain.
 */
#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/Time.h"
#include "engine/core/Log.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Coroutine, Object, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(YieldInstruction, Object, "OvyraEngine", kEngineModule, kTypeNone)

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    // The parent becomes the innermost frame again and goes on at once, in the same step. A root
    // routine has no continuation, so control returns to Resume instead.
    if (p.owner) p.owner->leaf_ = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) {
  auto& cp = child.h_.promise();
  // The owner is passed down before the child's first step, since a wait inside the child finds
  // its Coroutine through it.
  cp.owner = parent.promise().owner;
  cp.continuation = parent;
  if (cp.owner) cp.owner->leaf_ = child.h_;
  return child.h_;  // the nested routine's first step runs now
}

void Routine::NestedAwaiter::await_resume() {
  // A child's error surfaces at the parent's co_await, where it can be caught; uncaught, it climbs
  // level by level to the root, and Resume logs it.
  if (child.h_ && child.h_.promise().error) std::rethrow_exception(child.h_.promise().error);
}

void WaitAccess::Suspend(Routine::Handle h, RoutineWait w) {
  Coroutine* c = h.promise().owner;
  if (!c) return;
  // The waits pass 0 as the frame; the real one is filled in here.
  w.frame = Time::frameCount();
  c->wait_ = std::move(w);
  c->leaf_ = h;
}

void NextFrame::await_suspend(Routine::Handle h) { WaitAccess::Suspend(h, {RoutineWait::kNextFrame, 0, 0, {}}); }

void WaitForSeconds::await_suspend(Routine::Handle h) {
  WaitAccess::Suspend(h, {RoutineWait::kScaledSeconds, 0, Time::timeAsDouble() + seconds, {}});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  WaitAccess::Suspend(h, {RoutineWait::kRealSeconds, 0, Time::realtimeSinceStartupAsDouble() + seconds, {}});
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) { WaitAccess::Suspend(h, {RoutineWait::kEndOfFrame, 0, 0, {}}); }

void WaitUntil::await_suspend(Routine::Handle h) { WaitAccess::Suspend(h, {RoutineWait::kCondition, 0, 0, cond}); }

void WaitWhile::await_suspend(Routine::Handle h) {
  auto c = cond;
  WaitAccess::Suspend(h, {RoutineWait::kCondition, 0, 0, [c] { return !c(); }});
}

bool Coroutine::Ready() const {
  int frame = Time::frameCount();
  switch (wait_.kind) {
    case RoutineWait::kNone:
    case RoutineWait::kEndOfFrame: return true;
    case RoutineWait::kNextFrame: return frame > wait_.frame;
    // The frame test makes even a wait of 0 seconds last until a later frame. Suspended in frame
    // 10 at time 2.0 for 0.5 seconds, it is ready in the first frame after 10 whose time is at
    // least 2.5.
    case RoutineWait::kScaledSeconds: return frame > wait_.frame && Time::timeAsDouble() >= wait_.until;
    case RoutineWait::kRealSeconds:
      return frame > wait_.frame && Time::realtimeSinceStartupAsDouble() >= wait_.until;
    case RoutineWait::kCondition:
      // A condition that throws ends the wait; the error is logged.
      try {
        return !wait_.done || wait_.done();
      } catch (const std::exception& e) {
        Debug::LogException(e);
        return true;
      }
  }
  return true;
}

void Coroutine::Resume() {
  if (finished_ || running_) return;
  // The step may drop the last outside reference to this object, whose members are still used
  // afterwards.
  Ref<Coroutine> keep(this);
  Ref<ScriptBehaviour> hostKeep(host_);  // a step may destroy its own host
  running_ = true;
  // Cleared before the step, because the step stores its next wait here.
  wait_ = {};
  std::coroutine_handle<> h = leaf_ ? leaf_ : std::coroutine_handle<>(root_.h_);
  h.resume();
  running_ = false;
  if (root_.h_.done()) {
    if (auto err = root_.h_.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      } catch (...) {
        Debug::LogError("A routine failed with an unknown exception");
      }
    }
    Finish();
  } else if (stopRequested_) {
    Finish();
  }
}

void Coroutine::Finish() {
  if (finished_) return;
  // Set first, so that a Stop or Finish call arriving from Forget or from a destructor in the
  // frames returns at once.
  finished_ = true;
  leaf_ = {};
  wait_ = {};
  ScriptBehaviour* h = host_;
  host_ = nullptr;
  Ref<Coroutine> keep(this);
  if (h) h->Forget(this);
  root_.Reset();  // frees every nested frame too
}

void Coroutine::Stop() {
  if (finished_) return;
  if (running_) {
    // A frame must not be destroyed while it is executing, so Resume does the finishing once the
    // step has suspended.
    stopRequested_ = true;
    return;
  }
  Finish();
}

}  // namespace OvyraEngine
