#pragma once
// Shared by the loader tests: error-log capture and bounded frame stepping.
#include <chrono>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace LoaderTest {

// Collects the error-level log lines while it lives.
class ErrorLog {
 public:
  int Containing(const std::string& part) {
    int n = 0;
    for (auto& l : log_.Errors()) n += l.find(part) != std::string::npos;
    return n;
  }

 private:
  OvyraTest::LogCapture log_;
};

// Steps frames until pred holds, running check after each frame; bounded by real time.
template <class Pred, class Check>
bool FrameUntil(Pred pred, Check check, int ms = 20000) {
  return OvyraTest::FrameUntil(pred, {.bound = std::chrono::milliseconds(ms), .afterFrame = check});
}
template <class Pred>
bool FrameUntil(Pred pred, int ms = 20000) {
  return OvyraTest::FrameUntil(pred, {.bound = std::chrono::milliseconds(ms)});
}

}  // namespace LoaderTest
