#pragma once
// Bounded waits for tests, benchmarks and tools. Every wait ends: each gives up after a
// real-time bound and answers whether its condition came true.
//
//   ASSERT_TRUE(OvyraTest::WaitUntil([&] { return server.Count() == 2; }));   // other threads
//   ASSERT_TRUE(OvyraTest::FrameUntil([&] { return op->IsDone(); }));        // client frames
//   OvyraTest::FrameUntil(done, {.dt = 0.05f, .clock = &clock});             // manual clock too
#include <chrono>
#include <functional>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/Clock.h"

namespace OvyraTest {

inline constexpr std::chrono::milliseconds kWaitBound{20000};

// Yields until pred holds (work on other threads); false when the bound passes first.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds bound = kWaitBound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

struct Frames {
  float dt = 0.016f;                               // seconds per frame
  OvyraEngine::ManualClock* clock = nullptr;       // advanced by dt before each frame
  std::chrono::milliseconds bound = kWaitBound;    // real time
  std::chrono::microseconds pause{0};              // between frames (0: yield), for slow threads
  std::function<void()> afterFrame = nullptr;      // runs after each frame
};

// Steps client frames until pred holds; false when the bound passes first.
template <class Pred>
bool FrameUntil(Pred pred, const Frames& f = {}) {
  const auto end = std::chrono::steady_clock::now() + f.bound;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (f.clock) f.clock->AdvanceSeconds(f.dt);
    OvyraEngine::Engine::Frame(f.dt);
    if (f.afterFrame) f.afterFrame();
    if (f.pause.count() > 0)
      std::this_thread::sleep_for(f.pause);
    else
      std::this_thread::yield();
  }
  return true;
}

}  // namespace OvyraTest
