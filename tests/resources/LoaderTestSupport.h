#pragma once
// Shared by the loader tests: error-log capture and bounded frame stepping.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace LoaderTest {

// Collects the error-level log lines while it lives.
class ErrorLog {
 public:
  ErrorLog() {
    OvyraEngine::Debug::SetEcho(false);
    id_ = OvyraEngine::Debug::AddLogHandler([this](const std::string& m, const std::string&, OvyraEngine::LogType t) {
      if (t != OvyraEngine::LogType::Error) return;
      std::lock_guard lk(mu_);
      lines_.push_back(m);
    });
  }
  ~ErrorLog() { OvyraEngine::Debug::RemoveLogHandler(id_); }
  int Containing(const std::string& part) {
    std::lock_guard lk(mu_);
    int n = 0;
    for (auto& l : lines_) n += l.find(part) != std::string::npos;
    return n;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
  uint64_t id_ = 0;
};

// Steps frames until pred holds, running check after each frame; bounded by real time.
template <class Pred, class Check>
bool FrameUntil(Pred pred, Check check, int ms = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    OvyraEngine::Engine::Frame(0.016f);
    check();
    std::this_thread::yield();
  }
  return true;
}
template <class Pred>
bool FrameUntil(Pred pred, int ms = 20000) {
  return FrameUntil(pred, [] {}, ms);
}

}  // namespace LoaderTest
